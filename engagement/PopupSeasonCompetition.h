#pragma once

#include "settings/CompetitionsServer.h"
#include "shell/PopupBase.h"

#include <memory>
#include <string>

namespace Engine {
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace Engine
namespace TarvoObjects {
class Player;
}

// The season's explanation, then the pick between the two teams (or leaving the competition).
// Opening it forgets any earlier pick. Banner ads stay off while it is open; the back key does
// nothing, so the player answers with a button.
class PopupSeasonCompetition : public Core::Utils::PopupBase, public CompetitionsServer::IDelegate {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpChristmas";
    enum class State { EXPLANATION = 0, PICK_TEAM = 1, NONE = 2 };
    // What the popup answers once a team was picked or the player opted out.
    static constexpr int TEAM_PICKED = 0;

    void Init(State state, std::shared_ptr<DorixServerObjects::Competition> competition);

    void PressedContinuePlayingButton();
    void OnTeamLeftPressed();
    void OnTeamRightPressed();
    void OnOptOutPressed();
    void OnOptOutConfirmPressed();
    void OnOptOutCancelPressed();
    void OnBackPressed() override {}

    State GetState() const { return m_currentState; }
    const std::shared_ptr<DorixServerObjects::Competition>& GetCompetition() const { return m_competition; }
    // Whether the draw at Init put the right team on the left, mirrored.
    bool AreTeamsSwapped() const { return m_swapped; }

    void GetCompetitionSuccess(std::shared_ptr<DorixServerObjects::Competition>) override {}
    void GetCompetitionFail() override {}
    void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> answer) override;
    void GetCompetitionsFail() override {}
    void SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition>) override {}
    void SendCompetitionScoreFail() override {}

    // Set in the template.
    Engine::GameObject* m_explanationObject = nullptr;
    Engine::GameObject* m_pickTeamObject = nullptr;
    Engine::RectTransform* m_teamLeftObject = nullptr;
    Engine::RectTransform* m_teamRightObject = nullptr;
    Engine::Button* m_teamLeftButton = nullptr;
    Engine::Button* m_teamRightButton = nullptr;
    Engine::RectTransform* m_teamLeftImage = nullptr;
    Engine::RectTransform* m_teamRightImage = nullptr;
    // Marks on the picked side.
    Engine::GameObject* m_teamLeftPicked = nullptr;
    Engine::GameObject* m_teamRightPicked = nullptr;
    Engine::Button* m_pickTeamContinueButton = nullptr;
    Engine::Text* m_pickTeamContinueText = nullptr;
    Engine::GameObject* m_confirmOptOutObject = nullptr;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>& player);
    void AskForCompetitions();
    void ProcessCompetition(std::shared_ptr<DorixServerObjects::Competition> competition);
    void EnterPickTeam();
    void PickTeam(int index, const char* continueText);
    void SetContinueText(const char* key);

    State m_currentState = State::NONE;
    std::shared_ptr<DorixServerObjects::Competition> m_competition;
    std::unique_ptr<CompetitionsServer> m_competitionsServer;
    bool m_swapped = false;
    bool m_bannerWasOn = true;
};
