/*
 * Fetches one competition by its saved id and fills the popup with either the running standing or
 * the final result. Init puts up a spinner and sends the request; GetCompetitionSuccess then picks
 * the view, and both views end in ShowScores, which removes the spinner. The player's team,
 * progress and days left on joining are read from the save data, where the rest of the game leaves
 * them. Closing and claiming both report a code through the callback before the popup closes.
 */
#include "engagement/PopupStatsSeasonCompetition.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/SeasonCompPersonalGoalWidget.h"
#include "engagement/SeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/TextManager.h"

namespace {

using Core::Utils::SaveDataManager;
namespace Keys = SaveKeys::Competition;

void Show(Engine::GameObject* object, bool on) {
    if (object != nullptr) {
        object->SetActive(on);
    }
}

void Say(Engine::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->SetText(value);
    }
}

// Puts commas between groups of three digits, working from the right so that the positions still
// to come do not shift. For 1234567 the commas go in at 4 and then at 1, giving 1,234,567; for 123
// the loop never runs. The sign is taken off first and put back last, so -123 does not become
// -,123.
std::string Thousands(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return value < 0 ? "-" + digits : digits;
}

} // namespace

void PopupStatsSeasonCompetition::Init(State state) {
    m_state = state;
    Show(m_spinnerObject, true);
    Show(m_personalGoal != nullptr ? m_personalGoal->GetGameObject() : nullptr, false);
    Show(m_claimButton, false);
    // Shown from the start, so the player can leave while the answer is still on its way.
    Show(m_closeButton, true);
    const std::string id = SaveDataManager::GetString(Keys::XMAS_COMPETITION_ID, "");
    if (!id.empty()) {
        m_competitionsServer = std::make_unique<CompetitionsServer>(this);
        DorixRequests::Competitions::GetCompetitionOptions options(id);
        m_competitionsServer->GetCompetition(options);
    }
}

// The state given to Init is only a starting value: the fetched competition decides, so a popup
// opened for the standing turns into the results if the season has ended meanwhile.
void PopupStatsSeasonCompetition::GetCompetitionSuccess(
    std::shared_ptr<DorixServerObjects::Competition> competition) {
    if (!competition) {
        return;
    }
    m_competition = std::move(competition);
    if (SeasonCompetition::HasFinished(*m_competition)) {
        m_state = State::RESULTS;
        ShowResults();
    } else {
        m_state = State::STATS;
        ShowStats();
    }
}

void PopupStatsSeasonCompetition::ShowScores() {
    Say(m_leftScoreText, Thousands(SeasonCompetition::Score(*m_competition, 0)));
    Say(m_rightScoreText, Thousands(SeasonCompetition::Score(*m_competition, 1)));
    Show(m_spinnerObject, false);
}

void PopupStatsSeasonCompetition::ShowStats() {
    // Looking at the standing restarts the count of sessions since it was last seen.
    SaveDataManager::SetInt(Keys::XMAS_COMPETITION_SESSIONS_SINCE_STATS, 0);
    const bool winning =
        SeasonCompetition::IsWinningTeam(*m_competition, SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""));
    Say(m_standingText, Core::Localisation::TextManager::Get(winning ? "PopupStatsChristmas.Winning"
                                                                     : "PopupStatsChristmas.Losing"));
    const auto* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // The target depends on the days that were left when the player joined, not on those left now,
    // so it does not shrink as the season runs out. Missing settings are passed on as null.
    const int target = SeasonCompetition::PersonalTarget(
        settings ? settings->christmasSettings.get() : nullptr,
        SaveDataManager::GetInt(Keys::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN, 0));
    const int progress = SaveDataManager::GetInt(Keys::XMAS_COMPETITION_PERSONAL_PROGRESS, 0);
    Say(m_personalText, Thousands(progress) + " / " + Thousands(target));
    if (m_personalGoal != nullptr) {
        m_personalGoal->GetGameObject()->SetActive(true);
        m_personalGoal->Initialise(*m_competition);
    }
    ShowScores();
}

void PopupStatsSeasonCompetition::ShowResults() {
    const bool won =
        SeasonCompetition::IsWinningTeam(*m_competition, SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""));
    Say(m_standingText,
        Core::Localisation::TextManager::Get(won ? "PopupStatsChristmas.Won" : "PopupStatsChristmas.Lost"));
    Show(m_personalText != nullptr ? m_personalText->GetGameObject() : nullptr, false);
    Show(m_personalGoal != nullptr ? m_personalGoal->GetGameObject() : nullptr, false);
    ShowScores();
    // Only a winner claims; on a tie nobody won, so nobody gets the button.
    Show(m_claimButton, won);
    // The opposite of the claim button, so exactly one of the two is offered.
    Show(m_closeButton, !won);
    SaveDataManager::SetBool(Keys::XMAS_COMPETITION_ACTIVE, false);
}

void PopupStatsSeasonCompetition::OnClosePressed() {
    if (IsClosing()) {
        return;
    }
    PlaySound("ButtonNegative");
    // Without a fetched competition there is nothing to report, so the popup closes without
    // calling back.
    if (m_competition && m_callback) {
        m_callback(m_state == State::RESULTS ? RESULTS_NO_CLAIM : STATS);
    }
    Close();
}

void PopupStatsSeasonCompetition::OnClaimPressed() {
    // The win is checked again here and not left to the button's visibility, because this call
    // grants the prize.
    if (IsClosing() || !m_competition || m_state != State::RESULTS ||
        !SeasonCompetition::IsWinningTeam(*m_competition,
                                          SaveDataManager::GetString(Keys::XMAS_TEAM_ID, ""))) {
        return;
    }
    if (!m_eventSent) {
        // Set before sending, so one popup reports the claim at most once.
        m_eventSent = true;
        Core::Analytics::Dispatcher::SendEvent("competition_prize_claimed", "competition_id",
                                               JsonValue(m_competition->objectID.value_or("")));
    }
    // Granted through the ledger, not only announced as new.
    SeasonCompetition::GrantSkin(m_winningDiceSkin);
    PlaySound("ButtonPositive");
    if (m_callback) {
        m_callback(RESULTS_CLAIM_REWARD);
    }
    Close();
}
