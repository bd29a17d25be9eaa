/*
 * Matches a purchase key against the settings list, passes each matching time to the installed
 * clock and saves the end time that results. Init hands the saved value back, so the clock has to
 * be installed before Init runs.
 */
#include "economy/NoAdsWithPurchaseManager.h"

#include "core/SaveDataManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

using Save = Core::Utils::SaveDataManager;

void NoAdsWithPurchaseManager::Init() {
    if (s_clock.setFreeNoAdsTime) {
        s_clock.setFreeNoAdsTime(Save::GetLong(FREE_NO_ADS_TIME, 0));
    }
}

void NoAdsWithPurchaseManager::OnProductPurchased(const std::string& key) {
    auto* settingsManager = DorixGameSettingsManager::Instance();
    const auto settings = settingsManager != nullptr ? settingsManager->GetGameSettings() : nullptr;
    if (!settings || !settings->noAdsWithPurchaseSettings || !s_clock.giveFreeNoAdsTime) {
        return;
    }
    for (const auto& entry : *settings->noAdsWithPurchaseSettings) {
        if (!entry || entry->idKey.value_or("") != key) {
            continue;
        }
        s_clock.giveFreeNoAdsTime(entry->timeToAdd);
        if (s_clock.getFreeNoAdsTime) {
            // Saved as the clock reports it, since the entry holds only the time to add.
            Save::SetLong(FREE_NO_ADS_TIME, s_clock.getFreeNoAdsTime());
        }
    }
}
