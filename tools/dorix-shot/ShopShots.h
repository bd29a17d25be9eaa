#pragma once

// Scenes of the dice-skin collection, its unlock popup and the board in other looks.
//
//   dorix-shot --scene Shots/ShopCollection --frames 40 --out docs/shop-collection.png
//   dorix-shot --scene Shots/ShopCollection.End --frames 40 --out docs/shop-collection-end.png
//   dorix-shot --scene Shots/PopupDiceUnlock --frames 40 --out docs/popup-dice-unlock.png
//   dorix-shot --scene Shots/BoardTheme.Sunset --frames 14 --out docs/board-theme-sunset.png
//   dorix-shot --scene Shots/BoardTheme.Candy --frames 14 --out docs/board-theme-candy.png
class ShopShots {
public:
    static constexpr const char* BOARD_THEME_SUNSET = "Shots/BoardTheme.Sunset";
    static constexpr const char* BOARD_THEME_CANDY = "Shots/BoardTheme.Candy";
    static constexpr const char* SHOP_COLLECTION = "Shots/ShopCollection";
    static constexpr const char* SHOP_COLLECTION_END = "Shots/ShopCollection.End";
    static constexpr const char* POPUP_DICE_UNLOCK = "Shots/PopupDiceUnlock";

    static void Register();

    ShopShots() = delete;
};
