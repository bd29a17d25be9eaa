#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

#include <array>
#include <string>

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

// The star-rating panel of the start screen and the adventure map. A rating above the settings'
// threshold leads to the store page, any other to a feedback e-mail; not now puts the prompt off.
class RatingWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Widgets/RatingWidget";
    static constexpr int STAR_COUNT = 5;
    static constexpr float SHOW_BUTTON_DELAY = 1.5f;
    static constexpr int DEFAULT_REVIEW_THRESHOLD = 2;

    // Set in the template.
    std::array<Engine::Ref<Engine::Text>, STAR_COUNT> m_stars;
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::GameObject> m_confirmButton;
    Engine::Ref<Engine::Text> m_confirmText;
    Engine::Ref<Engine::GameObject> m_actionLaterButton;

    void Show();
    void Hide();
    bool IsShown() const;
    // Star number (1 for the first).
    void OnStarPressed(int number);
    void OnConfirmPressed();
    void OnNotNowPressed();

    int GetRating() const { return m_rating; }
    bool IsRated() const { return m_rated; }
    static int ReviewThreshold();
    static std::string FeedbackEmailLink();

private:
    Engine::Routine ShowFeedbackButtons();
    void SetText(const Engine::Ref<Engine::Text>& text, const char* key);

    Engine::RoutineHandle m_showButtons;
    int m_rating = 0;
    bool m_rated = false;
};
