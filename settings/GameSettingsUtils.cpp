/*
 * Turns the held settings into answers for the gameplay screen and schedules local reminders
 * around app pauses. Each method fetches the record afresh through Settings, and without one it
 * falls back to the quiet answer: no reminders, no popup, no free undo, speed 0.
 */
#include "settings/GameSettingsUtils.h"

#include "core/Application.h"
#include "core/BucketKeyTable.h"
#include "core/LocalPushNotification.h"
#include "core/SaveDataManager.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/TextManager.h"

namespace {

// Returns a shared pointer by value, so the record stays alive for the caller even if the manager
// adopts a new one meanwhile.
std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

} // namespace

void GameSettingsUtils::OnAppPause(bool paused) {
    SingletonBehaviour::OnAppPause(paused);
    if (!paused) {
        Core::LocalPushNotification::CancelAllLocalNotifications();
        return;
    }
    const auto settings = Settings();
    if (!settings || !settings->pushNotificationInfos) {
        return;
    }
    // A stored 1 means a game is in progress and picks its own list; a missing key reads as 0.
    const bool inProgress =
        Core::Utils::SaveDataManager::GetInt(SaveKeys::GridCreator::GAME_IN_PROGRESS_KEY, 0) == 1;
    const auto& list =
        inProgress ? settings->inProgressPushNotificationInfos : settings->pushNotificationInfos;
    if (!list) {
        return;
    }
    for (const auto& info : *list) {
        if (!info) {
            continue;
        }
        // The title and message are passed through the text manager first, an absent one as an
        // empty string.
        Core::LocalPushNotification::SendLocalPushNotification(
            info->timeInMilliSeconds, Core::Localisation::TextManager::Get(info->title.value_or("")),
            Core::Localisation::TextManager::Get(info->message.value_or("")), "");
    }
}

bool GameSettingsUtils::CanDisplayTimedAdPopup(std::int64_t cumulativeGameTime, std::int64_t currentGameTime,
                                               int turnsCompleted) {
    const auto settings = Settings();
    if (!settings || !Tarvo::SettingsHooks::Current().AdsEnabled() || !settings->showTimedAd ||
        currentGameTime < settings->timedAdPopupStartCooldown) {
        return false;
    }
    // The popup is limited to games whose level number is negative.
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || levels->GetLevelNumber() >= 0) {
        return false;
    }
    // Either trigger is enough, each behind its own switch. Game time must exceed its limit, while
    // turns need only reach theirs: with a count of 20, the 20th turn qualifies.
    return (settings->useGameTimeForTimedAdPopup && cumulativeGameTime > settings->timedAdPopupGameTime) ||
           (settings->useDicePlacedForTimedAdPopup && turnsCompleted >= settings->timedAdDicePlacedCount);
}

bool GameSettingsUtils::ShouldGiveFreeUndo() {
    if (!Tarvo::SettingsHooks::Current().HasPurchasedNoAds()) {
        return false;
    }
    const auto settings = Settings();
    if (!settings) {
        return false;
    }
    // This switch grants the undo to every no-ads buyer, so the version check below matters only
    // when it is off.
    if (settings->noAdsGivesFreeUndo16) {
        return true;
    }
    if (!settings->noAdsGivesFreeUndoForever) {
        return false;
    }
    const std::string first =
        Core::Utils::SaveDataManager::GetString(SaveKeys::BootStrap::FIRST_NO_ADS_VERSION_KEY, "");
    // An empty string means no version was stored, and it must not be compared as if it were an
    // early one.
    return !first.empty() &&
           Core::Utils::Application::PrecedesVersion(first, NO_ADS_GIVES_FREE_UNDO_FOREVER_VERSION);
}

float GameSettingsUtils::GetShifterBlockSpeed() {
    const auto settings = Settings();
    return settings ? settings->shifterCellPushSpeed : 0.0f;
}
