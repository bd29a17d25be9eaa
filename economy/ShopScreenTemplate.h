#pragma once

// The templates of the dice-skin collection screen, its cell and the unlock popup.
class ShopScreenTemplate {
public:
    static void Register();

    ShopScreenTemplate() = delete;
};
