/*
 * Decides at boot whether to open the full-screen subscription offer and remembers when it did.
 * TryShowFullScreenPopUp checks the settings and the ownership, then compares the boot number with
 * the schedule. The shown count and boot number it saves feed the same checks on the next call.
 */
#include "economy/SubscriptionManager.h"

#include "core/SaveDataManager.h"
#include "economy/PopupSubscriptionFullScreen.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"

namespace Tarvo::Market {

using Core::Utils::SaveDataManager;

int SubscriptionManager::CurrentBoot() {
    return SaveDataManager::GetInt(SaveKeys::Stats::SESSIONS_PLAYED, 0) + 1;
}

bool SubscriptionManager::IsScheduledBoot(int boot, int afterXBoots, int everyYBoots, int timesShown) {
    if (boot < afterXBoots) {
        return false;
    }
    if (everyYBoots <= 0) {
        return timesShown == 0;
    }
    // With afterXBoots 3 and everyYBoots 4 the offer falls on boots 3, 7 and 11, as (7 - 3) % 4 is
    // 0.
    return (boot - afterXBoots) % everyYBoots == 0;
}

bool SubscriptionManager::TryShowFullScreenPopUp() {
    GameSettingsManager* manager = GameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    const auto subscription = settings ? settings->subscriptionSettings : nullptr;
    if (!subscription || !subscription->subscriptionEnabledNewAndroid || !subscription->fullScreenSettings ||
        (IsSubscribed && IsSubscribed())) {
        return false;
    }
    const int boot = CurrentBoot();
    const auto& schedule = *subscription->fullScreenSettings;
    // Recorded ahead of the schedule check, so the flag is set even on a boot where the offer
    // stays closed.
    if (boot >= schedule.showBootFullScreenPopUpAfterXBoots) {
        SaveDataManager::SetBool(FULL_SCREEN_X_BOOTS_MET, true);
    }
    const int timesShown = SaveDataManager::GetInt(TIMES_SHOWN_AUTO, 0);
    // Once per boot, whatever asks again.
    if (SaveDataManager::GetInt(SHOWN_ON_BOOT, 0) == boot ||
        !IsScheduledBoot(boot, schedule.showBootFullScreenPopUpAfterXBoots,
                         schedule.showBootFullScreenPopUpEveryYBoots, timesShown)) {
        return false;
    }
    auto* popup = Core::Utils::PopupBase::ShowPopup<PopupSubscriptionFullScreen>(FULL_SCREEN_POPUP_PATH);
    if (popup == nullptr) {
        return false;
    }
    popup->Init(*subscription);
    // Written after the popup exists, so a popup that could not be made does not use up this boot.
    SaveDataManager::SetInt(TIMES_SHOWN_AUTO, timesShown + 1);
    SaveDataManager::SetInt(SHOWN_ON_BOOT, boot);
    return true;
}

} // namespace Tarvo::Market
