#pragma once

#include "core/BigInteger.h"

#include <array>
#include <string>

// Short texts for large amounts: three significant digits and a suffix (1.23K, 12.3M, 1.00AA).
class BigValueConverter {
public:
    static constexpr int NUM_DIGITS = 3;
    // Thousands, millions, billions, trillions, quadrillions, quintillions.
    static inline const std::array<std::string, 6> s_denominators{"K", "M", "B", "T", "q", "Q"};
    // Two letters of it name every group past the last denominator: AA, AB, ... AZ, BA, ...
    static inline const std::string s_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    // Digits are cut, never rounded. Past ZZ (over 2000 digits) std::out_of_range.
    static std::string GetStringAmount(const Core::BigInteger& amount);
    // The amount with every digit after the first sigFigs set to zero. A sigFigs larger than the
    // amount's text is std::out_of_range.
    static Core::BigInteger GetRoundedAmount(const Core::BigInteger& amount, int sigFigs);
};
