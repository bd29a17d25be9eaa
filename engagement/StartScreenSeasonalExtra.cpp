/*
 * Runs the start screen's side of the seasonal competition from saved progress and server answers.
 * Enabling it checks the personal goal, sets the team button from saved data, then calls Fetch,
 * whose request is answered through the delegate methods. Those answers may offer the explanation
 * popup, refresh the button or open the stats popup. The saved keys are the shared state: the
 * explanation, acknowledgement, team and competition id open the steps one after another, and the
 * seen-results flag closes them.
 */
#include "engagement/StartScreenSeasonalExtra.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/ThemeManager.h"
#include "engagement/PopupSeasonCompetition.h"
#include "engagement/PopupStatsSeasonCompetition.h"
#include "engagement/SeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "gameplay/LevelManager.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"
#include "shell/PopupBase.h"

namespace {

using Core::Utils::PopupBase;
using Core::Utils::SaveDataManager;
namespace Keys = SaveKeys::Competition;

// Gives null when the manager, the game settings or the seasonal block is absent, so callers test
// the result before reading from it.
const DorixServerObjects::DorixGameSettings::CompetitionSettings* Settings() {
    const auto* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings ? settings->christmasSettings.get() : nullptr;
}

void PlayUnlockedNewDice() {
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->PlayUnlockedNewDiceForRecentlyUnlocked();
    }
}

// HandleStatsAnswer sets this flag. Once it is true, Fetch sends nothing, late answers are ignored
// and the team button stays hidden.
bool ResultsSeen() {
    return SaveDataManager::GetBool(Keys::XMAS_COMPETITION_SEEN_RESULTS);
}

} // namespace

// Created on first use with this object as the delegate, so answers come back to the methods
// below. The component owns the server object.
CompetitionsServer& StartScreenSeasonalExtra::Server() {
    if (!m_competitionsServer) {
        m_competitionsServer = std::make_unique<CompetitionsServer>(this);
    }
    return *m_competitionsServer;
}

void StartScreenSeasonalExtra::OnEnabled() {
    RequestBaseBehaviour::OnEnabled();
    CheckPersonalGoal();
    SetupSeasonStatsButtonObject();
    Fetch();
}

void StartScreenSeasonalExtra::CheckForSeasonalPopup(
    std::shared_ptr<DorixServerObjects::Competition> competition) {
    // An answer can come in after the screen was switched off, so the active state is checked here
    // and not just when the request is sent.
    if (ResultsSeen() || !IsActiveAndEnabled() || m_teamLeftStatsButtonObject == nullptr ||
        m_teamRightStatsButtonObject == nullptr) {
        return;
    }
    const auto* settings = Settings();
    if (!LevelManager::GetFTUECompeleted() || settings == nullptr || !settings->on ||
        SaveDataManager::GetBool(Keys::XMAS_ACKNOWLEDGED)) {
        return;
    }
    // The first time the explanation shows even over another popup, and fetches the competition
    // itself; afterwards only with a competition and nothing else open.
    if (SaveDataManager::GetBool(Keys::XMAS_SEEN_EXPLANATION) &&
        (!competition || PopupBase::IsTherePopupActive())) {
        return;
    }
    // The popup's callback holds a Ref instead of a bare pointer, because this component may be
    // gone by the time the popup closes. Get then yields null and no fetch is made.
    Engine::Ref<StartScreenSeasonalExtra> self(this);
    if (auto* popup =
            PopupBase::ShowPopup<PopupSeasonCompetition>(PopupSeasonCompetition::TEMPLATE_PATH, [self](int) {
                if (StartScreenSeasonalExtra* extra = self.Get()) {
                    extra->Fetch();
                }
            })) {
        popup->Init(PopupSeasonCompetition::State::EXPLANATION, std::move(competition));
    }
}

// Before the explanation has been seen this sends nothing, so a new player's first request comes
// from the popup's callback. A saved competition id asks for that competition alone; without one
// the whole list is requested.
void StartScreenSeasonalExtra::Fetch() {
    if (ResultsSeen() || !SaveDataManager::GetBool(Keys::XMAS_SEEN_EXPLANATION)) {
        return;
    }
    const std::string id = SaveDataManager::GetString(Keys::XMAS_COMPETITION_ID, "");
    if (!id.empty()) {
        DorixRequests::Competitions::GetCompetitionOptions options(id);
        Server().GetCompetition(options);
    } else {
        Server().GetCompetitions();
    }
}

void StartScreenSeasonalExtra::GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> answer) {
    // Counted ahead of the early returns, so AnswersHeard moves on even when the answer is then
    // ignored.
    ++m_answersHeard;
    if (ResultsSeen()) {
        return;
    }
    auto competition = SeasonCompetition::FindCurrent(answer);
    // A finished competition found in the list is dropped. The results popup is opened from
    // GetCompetitionSuccess, which follows a request by saved id.
    if (!competition || SeasonCompetition::HasFinished(*competition)) {
        return;
    }
    CheckForSeasonalPopup(std::move(competition));
    SetupSeasonStatsButtonObject();
}

void StartScreenSeasonalExtra::GetCompetitionSuccess(
    std::shared_ptr<DorixServerObjects::Competition> competition) {
    ++m_answersHeard;
    if (!competition || ResultsSeen()) {
        return;
    }
    // The season is over: the team buttons go and the results open in their place. The seen flag
    // is not set here but when the popup is answered, so results that were never answered are
    // offered again after a later fetch.
    if (SeasonCompetition::HasFinished(*competition)) {
        m_teamLeftStatsButtonObject->SetActive(false);
        m_teamRightStatsButtonObject->SetActive(false);
        OpenStats(true);
        return;
    }
    // The explanation needs the acknowledged flag unset and the automatic stats need it set, so
    // the two checks serve players at different steps.
    CheckForSeasonalPopup(competition);
    SetupSeasonStatsButtonObject();
    CheckForAutoShowStats(*competition);
}

void StartScreenSeasonalExtra::SetupSeasonStatsButtonObject() {
    if (m_teamLeftStatsButtonObject == nullptr || m_teamRightStatsButtonObject == nullptr) {
        return;
    }
    // Both buttons go off first, so each early return below leaves none showing and the end of the
    // method turns on exactly one.
    m_teamLeftStatsButtonObject->SetActive(false);
    m_teamRightStatsButtonObject->SetActive(false);
    const int teamType =
        SaveDataManager::GetInt(Keys::XMAS_TEAM_TYPE, static_cast<int>(SeasonCompetition::TeamType::NONE));
    if (!SaveDataManager::GetBool(Keys::XMAS_ACKNOWLEDGED) || ResultsSeen() ||
        teamType == static_cast<int>(SeasonCompetition::TeamType::NONE) ||
        SaveDataManager::GetString(Keys::XMAS_COMPETITION_ID, "").empty() ||
        SaveDataManager::GetString(Keys::XMAS_TEAM_ID, "").empty()) {
        return;
    }
    (teamType == static_cast<int>(SeasonCompetition::TeamType::RIGHT) ? m_teamRightStatsButtonObject
                                                                      : m_teamLeftStatsButtonObject)
        ->SetActive(true);
}

void StartScreenSeasonalExtra::CheckForAutoShowStats(const DorixServerObjects::Competition& competition) {
    if (SeasonCompetition::HasFinished(competition) || PopupBase::IsTherePopupActive()) {
        return;
    }
    const auto* settings = Settings();
    if (settings == nullptr ||
        SaveDataManager::GetInt(Keys::XMAS_TEAM_TYPE, static_cast<int>(SeasonCompetition::TeamType::NONE)) ==
            static_cast<int>(SeasonCompetition::TeamType::NONE) ||
        !SaveDataManager::GetBool(Keys::XMAS_ACKNOWLEDGED)) {
        return;
    }
    // The comparison is strict: with a setting of 3, a count of 3 opens nothing and a count of 4
    // opens the stats.
    if (SaveDataManager::GetInt(Keys::XMAS_COMPETITION_SESSIONS_SINCE_STATS, 0) >
        settings->sessionsForAutoShowStats) {
        OpenStats(false);
    }
}

void StartScreenSeasonalExtra::OnTeamStatsPressed() {
    Core::Analytics::Dispatcher::SendEvent(
        "competition_stats_pressed", "competition_id",
        JsonValue(SaveDataManager::GetString(Keys::XMAS_COMPETITION_ID, "")));
    OpenStats(false);
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot("ButtonPositive", AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
}

void StartScreenSeasonalExtra::OpenStats(bool results) {
    // Two answers in a row (a fetch per activation) would otherwise stack two popups.
    if (PopupStatsSeasonCompetition* open = m_statsPopup.Get(); open != nullptr && !open->IsClosing()) {
        return;
    }
    Engine::Ref<StartScreenSeasonalExtra> self(this);
    if (auto* popup = PopupBase::ShowPopup<PopupStatsSeasonCompetition>(
            PopupStatsSeasonCompetition::TEMPLATE_PATH, [self](int answer) {
                if (StartScreenSeasonalExtra* extra = self.Get()) {
                    extra->HandleStatsAnswer(answer);
                }
            })) {
        // Remembered so the check at the top can find it. A popup that is already closing does not
        // block a new one.
        m_statsPopup = popup;
        popup->Init(results ? PopupStatsSeasonCompetition::State::RESULTS
                            : PopupStatsSeasonCompetition::State::STATS);
    }
}

// The plain stats answer changes nothing. Every other answer ends the season for this player: the
// flag is set and saved before the reward is celebrated, and the button setup that follows hides
// both team buttons because the flag is now true.
void StartScreenSeasonalExtra::HandleStatsAnswer(int answer) {
    if (answer == PopupStatsSeasonCompetition::STATS) {
        return;
    }
    SaveDataManager::SetBool(Keys::XMAS_COMPETITION_SEEN_RESULTS, true);
    SaveDataManager::SaveBucketData();
    if (answer == PopupStatsSeasonCompetition::RESULTS_CLAIM_REWARD) {
        PlayUnlockedNewDice();
    }
    SetupSeasonStatsButtonObject();
}

void StartScreenSeasonalExtra::CheckPersonalGoal() {
    const auto* settings = Settings();
    const std::string id = SaveDataManager::GetString(Keys::XMAS_COMPETITION_ID, "");
    if (settings == nullptr || id.empty()) {
        return;
    }
    const int progress = SaveDataManager::GetInt(Keys::XMAS_COMPETITION_PERSONAL_PROGRESS, 0);
    // The target depends on the days that remained when the player joined, so it is worked out
    // from the saved value and not from today's date.
    const int target = SeasonCompetition::PersonalTarget(
        settings, SaveDataManager::GetInt(Keys::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN, 0));
    // Reaching the target exactly is enough. With a popup open the grant is put off too, not just
    // the celebration, and the next enabling tries again.
    if (progress < target || PopupBase::IsTherePopupActive()) {
        return;
    }
    // Granted through the ledger, once: a skin the player owns is not granted or celebrated again.
    if (!SeasonCompetition::GrantSkin(m_personalDorixGoalDiceSkin)) {
        return;
    }
    PlayUnlockedNewDice();
    Core::Analytics::Dispatcher::SendEvent("competition_personal_goal_achieved", "competition_id",
                                           JsonValue(id));
}
