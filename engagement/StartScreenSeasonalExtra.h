#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engine/Ref.h"
#include "settings/CompetitionsServer.h"

#include <memory>
#include <string>

namespace Engine {
class GameObject;
}
class PopupStatsSeasonCompetition;

// The start screen's part of the seasonal team competition: it offers the join popup, shows the
// player's team-stats button, opens the stats now and then by itself, the results once the season
// is over, and grants the personal-goal skin once the player's lines reach the target.
class StartScreenSeasonalExtra : public Core::Utils::RequestBaseBehaviour,
                                 public CompetitionsServer::IDelegate {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/StartScreen/SeasonalExtra";

    // With no competition when the start screen is created.
    void CheckForSeasonalPopup(std::shared_ptr<DorixServerObjects::Competition> competition);
    void SetupSeasonStatsButtonObject();
    void OnTeamStatsPressed();

    void GetCompetitionSuccess(std::shared_ptr<DorixServerObjects::Competition> competition) override;
    void GetCompetitionFail() override { ++m_answersHeard; }
    void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> answer) override;
    void GetCompetitionsFail() override { ++m_answersHeard; }
    void SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition>) override {}
    void SendCompetitionScoreFail() override {}

    // Competition answers heard so far, failures included: a caller can tell a fetch has ended.
    int AnswersHeard() const { return m_answersHeard; }

    // Set in the template.
    Engine::GameObject* m_teamLeftStatsButtonObject = nullptr;
    Engine::GameObject* m_teamRightStatsButtonObject = nullptr;
    // The personal goal's prize: a dice skin's product client id.
    std::string m_personalDorixGoalDiceSkin = "Dice Skin 17 Snowman";

protected:
    void OnEnabled() override;

private:
    void Fetch();
    void CheckForAutoShowStats(const DorixServerObjects::Competition& competition);
    void CheckPersonalGoal();
    void OpenStats(bool results);
    void HandleStatsAnswer(int answer);
    CompetitionsServer& Server();

    std::unique_ptr<CompetitionsServer> m_competitionsServer;
    // One results or stats popup at a time, however many answers arrive.
    Engine::Ref<PopupStatsSeasonCompetition> m_statsPopup;
    int m_answersHeard = 0;
};
