/*
 * Adds one item client id, spelt like DorixProducts::LEGACY_DICE_COLOUR_DOT_CLIENT_ID, to the base
 * class.
 */
#pragma once

#include "economy/InventoryItems.h"

class DorixInventoryItems : public Tarvo::Market::InventoryItems {
public:
    static constexpr const char* DICE_COLOUR_DOT_CLIENT_ID = "Dice Skin 0 Colour Dot";
};
