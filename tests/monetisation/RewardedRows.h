#pragma once

#include "economy/LivesManager.h"
#include "economy/PopupCoinShop.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/PopupBase.h"

#include <memory>

// The popups with a rewarded row, as the rows' tests open them in a booted game.
namespace RewardedRows {

// The coin shop's video row pays coins.
inline void PayForVideo(int coins) {
    auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    if (!settings->softCurrencySettings) {
        settings->softCurrencySettings =
            std::make_shared<DorixServerObjects::DorixGameSettings::SoftCurrencySettings>();
    }
    settings->softCurrencySettings->freeCoinsForVideo = coins;
}

// The coin shop popup on its shop page, or null when it did not open.
inline PopupCoinShop* OpenCoinShop() {
    auto* shop = Core::Utils::PopupBase::ShowPopup<PopupCoinShop>(PopupCoinShop::TEMPLATE_PATH, nullptr);
    if (shop != nullptr) {
        shop->Init(PopupCoinShop::State::SHOP, "shop");
    }
    return shop;
}

// Every life spent, so the out-of-lives popup has its video row to offer.
inline void SpendEveryLife() {
    LivesManager* lives = LivesManager::Instance();
    while (lives->GetNumLives() > 0) {
        lives->DeductLife();
    }
}

} // namespace RewardedRows
