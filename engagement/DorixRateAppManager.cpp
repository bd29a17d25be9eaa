/*
 * Decides when the player is asked for a rating: one method raises the prompt event, and two
 * static checks compare play counts with limits from the game settings and only report the result.
 */
#include "engagement/DorixRateAppManager.h"

#include "core/SaveDataManager.h"
#include "engagement/DorixRateAppManagerEvents.h"
#include "gameplay/GamePlaySaveManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupBase.h"

namespace {

// Gives null when the manager, the settings or the rating block is absent, and also when the block
// is disabled, so callers need a single null test.
const DorixServerObjects::DorixGameSettings::IOSIngameRatingSettings* InGameRating() {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    const auto* rating = settings ? settings->iOSIngameRatingSettings.get() : nullptr;
    return rating != nullptr && rating->enabled ? rating : nullptr;
}

} // namespace

void DorixRateAppManager::SendShowRateAppEvent() {
    if (IsAppReviewed() || Core::Utils::PopupBase::IsTherePopupActive()) {
        return;
    }
    DorixRateAppManagerEvents::ShowRateApp.Send();
}

bool DorixRateAppManager::TryShowNativeXDicePlaced(int dicePlaced) {
    const auto* rating = InGameRating();
    // The limit itself counts: with a limit of 20, 20 placed dice pass and 19 do not.
    return rating != nullptr && dicePlaced >= rating->showAfterNumberOfDicePlaced;
}

bool DorixRateAppManager::TryShowNativeXGames() {
    const auto* rating = InGameRating();
    // The stored count: adventure games are counted there too.
    return rating != nullptr && Core::Utils::SaveDataManager::GetInt(GamePlaySaveManager::GAMES_PLAYED, 0) >=
                                    rating->showAfterNumberOfGamesFinished;
}
