#pragma once

#include "economy/Product.h"

#include <string>
#include <vector>

namespace TarvoObjects {

class ProductExtensions {
public:
    // The price: the first cost's value; -1 without costs.
    static int GetCost(const Product& product);
    // The first cost's currency code; empty without costs.
    static std::string GetCostCurrency(const Product& product);
    // The code of every side effect, in order.
    static std::vector<std::string> GetInventoryItemCodes(const Product& product);
    // The sum over the side effects that grant this currency.
    static int GetCurrencyQuantity(const Product& product, const std::string& currencyCode);

    ProductExtensions() = delete;
};

} // namespace TarvoObjects
