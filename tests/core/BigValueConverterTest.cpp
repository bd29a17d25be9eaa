/*
 * Pins how large amounts are shortened to a few digits with a suffix, and how amounts are cut to a
 * number of leading figures.
 */
#include "core/BigValueConverter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Core::BigInteger;

BigInteger PowerOfTen(int n) {
    return BigInteger::Pow(BigInteger(10), n);
}

TEST(BigValueConverterTest, ShortAmounts) {
    // At most three digits are shown. From 10^21 on, three more zeros move a two-letter suffix one
    // step: AA, AB, and BA after 26 steps. ZZ is step 25 * 26 + 25 = 675.
    const struct {
        BigInteger amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.00K"},
        {1234, "1.23K"},
        {12345, "12.3K"},
        {123456, "123K"},
        {999999, "999K"}, // cut, not rounded
        {1000000, "1.00M"},
        {1234567, "1.23M"},
        {BigInteger("987654321987"), "987B"},
        {PowerOfTen(12), "1.00T"},
        {PowerOfTen(15), "1.00q"},
        {PowerOfTen(18), "1.00Q"},
        {PowerOfTen(21), "1.00AA"},
        {PowerOfTen(23) * 5, "500AA"},
        {PowerOfTen(24), "1.00AB"},
        {PowerOfTen(21 + 3 * 26), "1.00BA"},
        {PowerOfTen(21 + 3 * 675), "1.00ZZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BigValueConverter::GetStringAmount(c.amount), c.text) << c.amount;
    // Step 676 lies past ZZ, so it throws.
    EXPECT_THROW(BigValueConverter::GetStringAmount(PowerOfTen(21 + 3 * 676)), std::out_of_range);
}

TEST(BigValueConverterTest, RoundedAmounts) {
    // Figures past the count become 0, without rounding. Asking for more figures than the amount
    // has throws.
    const struct {
        BigInteger amount;
        int sigFigs;
        BigInteger expected;
    } cases[] = {
        {123456, 3, 123000}, {123456, 6, 123456}, {999, 1, 900}, {5, 1, 5}, {-1234, 2, -1000}, // "-" counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(BigValueConverter::GetRoundedAmount(c.amount, c.sigFigs), c.expected) << c.amount;
    EXPECT_THROW(BigValueConverter::GetRoundedAmount(123, 4), std::out_of_range);
}

} // namespace
