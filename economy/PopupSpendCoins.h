#pragma once

#include "shell/PopupBase.h"

#include <string>

// A first-time invitation to spend coins on dice skins in the collection.
class PopupSpendCoins : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopupSpendCoins";
    static constexpr const char* EVENT = "can_afford_product_ftue";

    void SetShopForCoinsKey(const std::string& key) { m_shopForCoinsKey = key; }
    void OnNotNowPressed();
    void OnGoToCollectionPressed();

private:
    std::string m_shopForCoinsKey;
};

// Marks the invitation as seen once the settings price one of the shop's dice skins in coins.
class CanSpendCoinsCheck {
public:
    static constexpr const char* SEEN_KEY = "seen_spend_coins_popup";

    // True when this call marked it.
    static bool CheckCanSpendCoins();

    CanSpendCoinsCheck() = delete;
};
