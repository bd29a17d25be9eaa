/*
 * Handles the two answers to the coin invitation and decides when the invitation is due. Both
 * buttons report under one event name and differ in the choice they send; the collection button
 * also opens the shop screen. CheckCanSpendCoins combines a saved flag, the price table from the
 * settings and the shop's skins.
 */
#include "economy/PopupSpendCoins.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/EconomyAnalytics.h"
#include "economy/ThemeManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"

#include <string_view>

// Keeps the header's key and the save table's key from drifting apart. The string_view makes this
// a comparison of text rather than of pointers.
static_assert(std::string_view(CanSpendCoinsCheck::SEEN_KEY) == SaveKeys::Start::SEEN_SPEND_COINS_POPUP);

namespace {
void PlayNegative() {
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(AudioClips::ButtonNegative(), AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
}
} // namespace

void PopupSpendCoins::OnNotNowPressed() {
    if (IsClosing()) {
        return;
    }
    PlayNegative();
    EconomyAnalytics::SendEvent(EVENT, {{"choice", std::string("not_now")}});
    Close();
}

void PopupSpendCoins::OnGoToCollectionPressed() {
    if (IsClosing()) {
        return;
    }
    PlayNegative();
    EconomyAnalytics::SendEvent(EVENT, {{"choice", std::string("collection")}});
    Close();
    DorixScreenManager::PushScreen(DorixScreenManager::SHOP_SCREEN, true);
}

// This is not a plain query: a true answer also saves the flag. If the table prices "a" and a skin
// has adminIDKey "a", the first call returns true and the next returns false.
bool CanSpendCoinsCheck::CheckCanSpendCoins() {
    using Core::Utils::SaveDataManager;
    if (SaveDataManager::GetBool(SaveKeys::Start::SEEN_SPEND_COINS_POPUP, false)) {
        return false;
    }
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    ThemeManager* themes = ThemeManager::Instance();
    // Missing settings or themes return false without touching the flag, so a later call can still
    // succeed.
    if (!settings || !settings->softCurrencySettings || !settings->softCurrencySettings->diceCurrencyCost ||
        themes == nullptr) {
        return false;
    }
    for (const auto& [key, price] : *settings->softCurrencySettings->diceCurrencyCost) {
        (void)price;
        for (const auto& skin : themes->GetShopDiceSkins()) {
            if (skin && skin->adminIDKey == key) {
                SaveDataManager::SetBool(SaveKeys::Start::SEEN_SPEND_COINS_POPUP, true);
                return true;
            }
        }
    }
    return false;
}
