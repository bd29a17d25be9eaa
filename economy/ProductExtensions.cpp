/*
 * Reads price and grants from a product's optional arrays, so that callers get plain values and
 * need no null checks of their own.
 */
#include "economy/ProductExtensions.h"

namespace TarvoObjects {

namespace {
// Null means no cost array, an empty one or a null first entry. Costs after the first are not
// looked at.
const Product::Cost* FirstCost(const Product& product) {
    if (!product.costs || product.costs->empty()) {
        return nullptr;
    }
    return product.costs->front().get();
}
} // namespace

int ProductExtensions::GetCost(const Product& product) {
    const Product::Cost* cost = FirstCost(product);
    // The -1 keeps "no price" apart from a price of 0, and BuyProduct relies on that difference.
    return cost != nullptr ? cost->value : -1;
}

std::string ProductExtensions::GetCostCurrency(const Product& product) {
    const Product::Cost* cost = FirstCost(product);
    return cost != nullptr ? cost->relatedCode.value_or(std::string()) : std::string();
}

std::vector<std::string> ProductExtensions::GetInventoryItemCodes(const Product& product) {
    std::vector<std::string> codes;
    if (product.sideEffects) {
        for (const auto& effect : *product.sideEffects) {
            if (effect) {
                // A side effect without a code adds an empty string; null entries are skipped.
                codes.push_back(effect->relatedCode.value_or(std::string()));
            }
        }
    }
    return codes;
}

int ProductExtensions::GetCurrencyQuantity(const Product& product, const std::string& currencyCode) {
    int quantity = 0;
    if (product.sideEffects) {
        for (const auto& effect : *product.sideEffects) {
            // Repeated grants add up: 100 and 50 of the same currency give 150, and no match gives
            // 0.
            if (effect && effect->relatedCode == currencyCode) {
                quantity += effect->quantity;
            }
        }
    }
    return quantity;
}

} // namespace TarvoObjects
