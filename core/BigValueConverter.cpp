/*
 * Shortens large amounts by working from the length of their decimal text, which sets the place of
 * the point, the suffix and the power of ten used for cutting.
 */
#include "core/BigValueConverter.h"

std::string BigValueConverter::GetStringAmount(const Core::BigInteger& amount) {
    const std::string s = amount.ToString();
    const int n = static_cast<int>(s.size());
    if (n < 4)
        return s;
    const int r = n % NUM_DIGITS;
    std::string head =
        r > 0 ? s.substr(0, static_cast<std::size_t>(r)) + "." +
                    s.substr(static_cast<std::size_t>(r), static_cast<std::size_t>(NUM_DIGITS - r))
              : s.substr(0, NUM_DIGITS);
    // Zero stands for thousands: 12345 has r = 2 and group 0, giving 12.3K, and 123456 has r = 0,
    // where the extra 1 keeps it at group 0, giving 123K.
    const int group = n / NUM_DIGITS - 1 - (r == 0 ? 1 : 0);
    if (group < static_cast<int>(s_denominators.size()))
        return head + s_denominators[static_cast<std::size_t>(group)];
    const auto g = static_cast<std::size_t>(group) - s_denominators.size();
    return head + s_alphabet.at(g / s_alphabet.size()) + s_alphabet.at(g % s_alphabet.size());
}

Core::BigInteger BigValueConverter::GetRoundedAmount(const Core::BigInteger& amount, int sigFigs) {
    const int digits = static_cast<int>(amount.ToString().size());
    const Core::BigInteger p = Core::BigInteger::Pow(Core::BigInteger(10), digits - sigFigs);
    return amount / p * p;
}
