#pragma once

// Scenes that show the economy's popups and widgets over the start screen, as the game opens them.
//
//   dorix-shot --scene Shots/PopupNoLives --frames 40 --out docs/popup-no-lives.png
class EconomyShots {
public:
    static constexpr const char* POPUP_NO_LIVES = "Shots/PopupNoLives";

    static void Register();

    EconomyShots() = delete;
};
