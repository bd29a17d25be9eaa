#pragma once

namespace Tarvo::Market {

// The currency codes the market's code names.
class Currencies {
public:
    static constexpr const char* CURRENCY_COINS = "coin";
};

} // namespace Tarvo::Market
