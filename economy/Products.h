#pragma once

#include <optional>
#include <string>

// The product ids the market's generic code asks the game for.
class Products {
public:
    virtual ~Products() = default;

    virtual bool HasPurchasedNoAds() { return false; }
    // The client id of the no-ads product; none when the game has none.
    virtual std::optional<std::string> GetNoAdsProduct() { return std::nullopt; }
};
