#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engagement/FacebookHelper.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace Core::Facebook {

class RankingWidget;

// One row of the friends' leaderboard.
class RankingCell : public Utils::BaseBehaviour {
public:
    void Configure(const FBLeaderboardData::Data& data, int rank, RankingWidget* owner);

    Engine::Ref<Engine::Text> m_nameField;
    Engine::Ref<Engine::Text> m_score;
    Engine::Ref<Engine::Image> m_profilePic;
    Engine::Ref<Engine::GameObject> m_bg;
    Engine::Ref<Engine::GameObject> m_crown;
};

// The friends' leaderboard panel: the friends' scores from the social network, one row each, with
// their profile pictures through the remote image cache.
class RankingWidget : public Utils::RequestBaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Popups/RankingWidget";
    static constexpr float ROW_HEIGHT = 150.0f;

    void FetchData();
    void OnBackClicked();
    // Fills the rows from a decoded answer; rows past the list are hidden.
    void ShowLeaderboard(const FBLeaderboardData& leaderboard);

    const std::vector<Engine::Ref<RankingCell>>& Cells() const { return m_cells; }
    // The cancel key of this panel's picture downloads.
    const std::string& ImageKey() const;

    Engine::Ref<Engine::RectTransform> m_scrollTransform;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnBack();
    RankingCell* MakeRow(int index);

    std::vector<Engine::Ref<RankingCell>> m_cells;
    mutable std::string m_imageKey;
};

} // namespace Core::Facebook

// The leaderboard panel's template: a card with the rows' list and a back button.
class RankingWidgetTemplate {
public:
    static void Register();

    RankingWidgetTemplate() = delete;
};
