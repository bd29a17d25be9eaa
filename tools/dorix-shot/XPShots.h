#pragma once

// The experience bar on the start screen with its gift close, the level-up gift screen with its
// gift opened, and the customisation screen, each with a small catalogue of cosmetic items.
//
//   dorix-shot --scene Shots/XPBarGift --frames 40 --out docs/xp-bar-gift.png
//   dorix-shot --scene Shots/XPGiftScreen --frames 100 --out docs/xp-gift-screen.png (and .ar)
//   dorix-shot --scene Shots/Customisation --frames 40 --out docs/customisation.png
class XPShots {
public:
    static constexpr const char* XP_BAR_GIFT = "Shots/XPBarGift";
    static constexpr const char* XP_GIFT_SCREEN = "Shots/XPGiftScreen";
    static constexpr const char* CUSTOMISATION = "Shots/Customisation";

    static void Register();

    XPShots() = delete;
};
