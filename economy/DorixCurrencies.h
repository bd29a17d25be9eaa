#pragma once

#include "economy/Currencies.h"

// The game's one currency.
class DorixCurrencies : public Tarvo::Market::Currencies {};
