/*
 * Declares a popup that asks the server for one competition and shows it as a running score or as
 * a final result. Init starts the request, GetCompetitionSuccess settles the state, and closing or
 * claiming reports one of three codes to whoever opened it. Of the delegate's answers only that
 * one is acted on; the others are empty because this popup has no use for them.
 */
#pragma once

#include "settings/CompetitionsServer.h"
#include "shell/PopupBase.h"

#include <memory>
#include <string>

namespace Engine {
class GameObject;
class Text;
} // namespace Engine
class SeasonCompPersonalGoalWidget;

// The competition's standing while it runs, and its result once it is over; members of the winning
// team claim the season's dice skin here.
class PopupStatsSeasonCompetition : public Core::Utils::PopupBase, public CompetitionsServer::IDelegate {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopupStatsChristmas";
    enum class State { STATS = 0, RESULTS = 1 };
    // What the popup answers.
    static constexpr int STATS = 0;
    static constexpr int RESULTS_NO_CLAIM = 1;
    static constexpr int RESULTS_CLAIM_REWARD = 2;

    void Init(State state);
    void OnClosePressed();
    void OnClaimPressed();
    // The back key counts as closing, so on the results it answers RESULTS_NO_CLAIM even for a
    // winner, and no skin is granted.
    void OnBackPressed() override { OnClosePressed(); }

    State GetState() const { return m_state; }
    const std::shared_ptr<DorixServerObjects::Competition>& GetCompetition() const { return m_competition; }

    void GetCompetitionSuccess(std::shared_ptr<DorixServerObjects::Competition> competition) override;
    // A failure leaves the popup as Init set it up.
    void GetCompetitionFail() override {}
    void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler>) override {}
    void GetCompetitionsFail() override {}
    void SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition>) override {}
    void SendCompetitionScoreFail() override {}

    // The winners' prize: a dice skin's product client id.
    std::string m_winningDiceSkin = "dice_christmas_winner";
    Engine::Text* m_standingText = nullptr;
    Engine::Text* m_leftScoreText = nullptr;
    Engine::Text* m_rightScoreText = nullptr;
    Engine::Text* m_personalText = nullptr;
    SeasonCompPersonalGoalWidget* m_personalGoal = nullptr;
    Engine::GameObject* m_spinnerObject = nullptr;
    Engine::GameObject* m_claimButton = nullptr;
    Engine::GameObject* m_closeButton = nullptr;

private:
    void ShowStats();
    void ShowResults();
    void ShowScores();

    // Provisional until the answer arrives, then set by whether the competition has finished.
    State m_state = State::STATS;
    std::shared_ptr<DorixServerObjects::Competition> m_competition;
    // Created only when a competition id is saved; it reports back to this popup, which owns it.
    std::unique_ptr<CompetitionsServer> m_competitionsServer;
    bool m_eventSent = false;
};
