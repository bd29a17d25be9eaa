#pragma once

// Scenes that show the economy's popups and widgets over the start screen, as the game opens them.
//
//   dorix-shot --scene Shots/PopupNoLives --frames 40 --out docs/popup-no-lives.png
//   dorix-shot --scene Shots/PopupCoinShop --frames 40 --out docs/popup-coin-shop.png
//   dorix-shot --scene Shots/CoinWidget --frames 50 --out docs/coin-widget.png
class EconomyShots {
public:
    static constexpr const char* POPUP_NO_LIVES = "Shots/PopupNoLives";
    static constexpr const char* POPUP_COIN_SHOP = "Shots/PopupCoinShop";
    static constexpr const char* COIN_WIDGET = "Shots/CoinWidget";
    static constexpr const char* POPUP_SUBSCRIPTION = "Shots/PopupSubscription";

    static void Register();

    EconomyShots() = delete;
};
