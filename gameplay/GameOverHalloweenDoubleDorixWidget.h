#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engine/Ref.h"
#include "settings/CompetitionsServer.h"

#include <memory>

namespace Engine {
class Button;
class GameObject;
class Text;
} // namespace Engine

// The game-over offer of the seasonal team competition: the game's lines summed to ten count a
// second time for the player's side, for a rewarded video.
class GameOverHalloweenDoubleDorixWidget : public Core::Utils::RequestBaseBehaviour,
                                           public CompetitionsServer::IDelegate {
public:
    static constexpr const char* VIDEO_LOCATION = "seasonal_double_dorix";
    static constexpr const char* DOUBLE_POINTS_TOP = "GameOverHalloweenDoubleDorixWidget.DoublePointsTop";
    static constexpr const char* DOUBLE_POINTS_BOTTOM =
        "GameOverHalloweenDoubleDorixWidget.DoublePointsBottom";
    static constexpr const char* DOUBLE_POINTS_TOP_SUCCESS =
        "GameOverHalloweenDoubleDorixWidget.DoublePointsTopSuccess";
    static constexpr const char* DOUBLE_POINTS_BOTTOM_SUCCESS =
        "GameOverHalloweenDoubleDorixWidget.DoublePointsBottomSuccess";

    void Configure(int dorix);
    // The widget's button.
    void OnWatchVideoForDouble();
    int GetDorix() const { return m_dorix; }

    // The competition's answers change nothing here.
    void GetCompetitionSuccess(std::shared_ptr<DorixServerObjects::Competition>) override {}
    void GetCompetitionFail() override {}
    void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler>) override {}
    void GetCompetitionsFail() override {}
    void SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition>) override {}
    void SendCompetitionScoreFail() override {}

    // Set in the template; any may be missing.
    Engine::Ref<Engine::Text> m_textPointsScored;
    Engine::Ref<Engine::Button> m_doublePointsButton;
    Engine::Ref<Engine::Text> m_doublePointsButtonTextTop;
    Engine::Ref<Engine::Text> m_doublePointsButtonTextBottom;
    Engine::Ref<Engine::GameObject> m_doublePointsButtonImage;
    Engine::Ref<Engine::GameObject> m_leftTeam;
    Engine::Ref<Engine::GameObject> m_rightTeam;

protected:
    void OnCreated() override;

private:
    void HandleVideoResult(int result);
    void Hide();

    std::unique_ptr<CompetitionsServer> m_competitionsServer;
    int m_dorix = 0;
};
