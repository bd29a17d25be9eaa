#pragma once

// Scenes that show the shell as the game does: the start screen pushed on the screen stack and a
// popup opened over it, in a chosen language.
//
//   dorix-shot --scene Shots/PopupYesNo.en --frames 40 --out docs/popup-yes-no-en.png
//   dorix-shot --scene Shots/PopupYesNo.ar --frames 40 --out docs/popup-yes-no-ar.png
class ShellShots {
public:
    static constexpr const char* POPUP_YES_NO_EN = "Shots/PopupYesNo.en";
    static constexpr const char* POPUP_YES_NO_AR = "Shots/PopupYesNo.ar";
    static constexpr const char* POPUP_SWAP_ACCOUNT_EN = "Shots/PopupSwapAccount.en";

    static void Register();

    ShellShots() = delete;
};
