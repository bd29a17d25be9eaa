#pragma once

// The start screen and what opens from it: the adventure map with the rating prompt, the settings,
// the daily roll, the what's-new popups, the shell's notices and the full-screen wait.
//
//   dorix-shot --scene Shots/StartScreen --frames 40 --out docs/home-start-screen.png (and .ar)
//   dorix-shot --scene Shots/AdventureMap --frames 150 --out docs/home-adventure-map.png
//   dorix-shot --scene Shots/RatingPrompt --frames 150 --out docs/rating-prompt.png
//   dorix-shot --scene Shots/PopupSettings --frames 40 --out docs/home-settings-popup.png
//   dorix-shot --scene Shots/PopupDailyBonus --frames 240 --out docs/home-daily-bonus.png
//   dorix-shot --scene Shots/WhatsNewValentine --frames 40 --out docs/home-whats-new-popup.png
//   dorix-shot --scene Shots/ForceUpdate --frames 40 --out docs/popup-force-update.png
//
// README.md's table of pictures names every scene with its frames (scripts/shots reads it).
class HomeShots {
public:
    static void Register();
    HomeShots() = delete;
};
