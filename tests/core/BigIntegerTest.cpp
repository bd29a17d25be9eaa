/*
 * Tests signed integers of any size in two ways: tables of fixed values, and random rounds held
 * against native 128-bit arithmetic or against the rule q * d + r = n. From128 and Text128 carry a
 * native value into a BigInteger and into decimal text, so the two sides of a comparison are
 * worked out separately. The generators have fixed seeds, so a failing round fails again on the
 * next run. Division truncates towards zero, and bit operations treat negative values as two's
 * complement of unlimited width.
 */
#include "core/BigInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::BigInteger;
using Int128 = __int128;

BigInteger Big(const char* text) {
    return BigInteger(std::string_view(text));
}

// Builds the magnitude from two 64-bit halves and puts the sign on last.
BigInteger From128(Int128 v) {
    const bool negative = v < 0;
    // Casting before negating keeps this defined for the smallest Int128, whose positive
    // counterpart does not fit the signed type.
    unsigned __int128 m = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    // The second cast keeps just the low 64 bits. For 2^64 + 5 this gives (1 << 64) + 5.
    const BigInteger magnitude =
        (BigInteger(static_cast<uint64_t>(m >> 64)) << 64) + BigInteger(static_cast<uint64_t>(m));
    return negative ? -magnitude : magnitude;
}

// Remainders by ten come lowest digit first, so each goes in at the front: 42 gives "2", then
// "42". Zero returns early because the loop would leave the text empty.
std::string Text128(Int128 v) {
    if (v == 0)
        return "0";
    const bool negative = v < 0;
    unsigned __int128 m = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    std::string s;
    while (m) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    }
    return negative ? "-" + s : s;
}

TEST(BigIntegerTest, ParsesText) {
    // Blanks around the text are dropped, and no digits at all read as 0. In radix 16, 12ab is
    // 4096 + 512 + 160 + 11 = 4779; in radix 36, zz is 35 * 36 + 35 = 1295.
    const struct {
        const char* text;
        int radix;
        const char* decimal;
    } cases[] = {
        {"0", 10, "0"},
        {"-0", 10, "0"},
        {"-", 10, "0"},
        {"", 10, "0"},
        {" 12ab ", 16, "4779"},
        {"-ff", 16, "-255"},
        {"zz", 36, "1295"},
        {"\t-42\n", 10, "-42"},
        {"00012", 10, "12"},
        {"1010", 2, "10"},
        {"123456789012345678901234567890", 10, "123456789012345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BigInteger(c.text, c.radix).ToString(), c.decimal) << c.text;
    // Radix 8 makes the 9 in "19" invalid. The others fail on an inner blank, a second minus, a
    // plus, a point and a letter.
    for (const char* bad : {"19", "1 2", "--1", "+1", "1.5", "x"})
        EXPECT_THROW(BigInteger(bad, 8), std::out_of_range) << bad;
}

TEST(BigIntegerTest, DivisionTruncatesTowardsZero) {
    // The remainder takes the sign of the dividend: -7 / 2 is -3 with -1 left, as -3 * 2 - 1 = -7.
    // Rounding down would give -4 and 1 instead.
    const struct {
        int64_t a, b, quotient, remainder;
    } cases[] = {{-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {-3, 5, 0, -3},
                 {3, -5, 0, 3},   {0, 5, 0, 0},   {10, 5, 2, 0},   {-10, 5, -2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(BigInteger(c.a) / BigInteger(c.b), BigInteger(c.quotient)) << c.a << "/" << c.b;
        EXPECT_EQ(BigInteger(c.a) % BigInteger(c.b), BigInteger(c.remainder)) << c.a << "%" << c.b;
    }
    EXPECT_THROW(BigInteger(1) / BigInteger(0), std::domain_error);
    EXPECT_THROW(BigInteger(1) % BigInteger(), std::domain_error);

    // These values need several 32-bit digits, four for a and three for b, so the division cannot
    // take a single-digit route.
    const BigInteger a = BigInteger::Pow(2, 100) + Big("12345678901234567890");
    const BigInteger b = BigInteger::Pow(3, 50) - 7;
    EXPECT_EQ((a * b).ToString(), "910043815009077915372635711991046164914907698763950372");
    // 99 is far smaller than b, so adding it to a * b leaves the quotient at a and comes back
    // whole as the remainder.
    EXPECT_EQ((a * b + 99) / b, a);
    EXPECT_EQ((a * b + 99) % b, BigInteger(99));
    const BigInteger n = -BigInteger::Pow(7, 80);
    const BigInteger d = BigInteger::Pow(2, 70) + 3;
    EXPECT_EQ((n / d).ToString(), "-34335510167784948133685935364336616132586826543");
    EXPECT_EQ((n % d).ToString(), "-1091043006729263985140");
}

TEST(BigIntegerTest, LongDivisionHoldsForAwkwardDigits) {
    // Digits near the edges of a 32-bit digit make the quotient estimate wrong most often.
    std::mt19937_64 rng(7);
    const uint32_t edges[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    const auto randomBig = [&](int digits) {
        BigInteger v;
        for (int i = 0; i < digits; ++i) {
            // About one digit in three is fully random; the rest come from the edge list.
            const uint32_t digit = rng() % 3 == 0 ? static_cast<uint32_t>(rng()) : edges[rng() % 6];
            // Earlier digits move up by 32 bits, so the first one drawn ends on top. If it is 0,
            // the number is shorter than asked for.
            v = (v << 32) + BigInteger(digit);
        }
        return rng() % 2 ? -v : v;
    };
    for (int round = 0; round < 2000; ++round) {
        // With one to eight digits here and one to five in the divisor, some rounds divide by the
        // longer number and must give quotient 0.
        const BigInteger n = randomBig(1 + static_cast<int>(rng() % 8));
        BigInteger dv = randomBig(1 + static_cast<int>(rng() % 5));
        // The edge list contains 0, so the divisor can come out as 0, and dividing by that throws.
        if (dv.IsZero())
            dv = 3;
        const BigInteger q = n / dv;
        const BigInteger r = n % dv;
        // These three checks leave just one possible pair q and r: the identity holds, r is
        // smaller than the divisor in magnitude, and r is zero or has the dividend's sign.
        ASSERT_EQ(q * dv + r, n) << n << " / " << dv;
        ASSERT_LT(BigInteger::Abs(r), BigInteger::Abs(dv));
        ASSERT_TRUE(r.IsZero() || r.IsNegative() == n.IsNegative());
    }
}

TEST(BigIntegerTest, AgreesWith128BitArithmetic) {
    std::mt19937_64 rng(11);
    // Magnitudes stay below 2^62, so a product stays below 2^124 and fits an Int128. The shift 64
    // - bits runs from 2 to 63 and thus never reaches 64, which would be undefined.
    const auto draw = [&]() -> Int128 {
        const int bits = static_cast<int>(rng() % 62) + 1;
        const Int128 v = static_cast<Int128>(rng() >> (64 - bits));
        return rng() % 2 ? -v : v;
    };
    for (int round = 0; round < 3000; ++round) {
        const Int128 a = draw(), b = draw();
        const BigInteger x = From128(a), y = From128(b);
        ASSERT_EQ(x.ToString(), Text128(a));
        ASSERT_EQ((x + y).ToString(), Text128(a + b));
        ASSERT_EQ((x - y).ToString(), Text128(a - b));
        ASSERT_EQ((x * y).ToString(), Text128(a * b));
        ASSERT_EQ((x & y).ToString(), Text128(a & b));
        ASSERT_EQ((x | y).ToString(), Text128(a | b));
        ASSERT_EQ((x ^ y).ToString(), Text128(a ^ b));
        ASSERT_EQ((~x).ToString(), Text128(~a));
        ASSERT_EQ(BigInteger::Compare(x, y), a > b ? 1 : (a == b ? 0 : -1));
        // At most 59, so a 62-bit value grows to 121 bits and the native result cannot overflow.
        const int shift = static_cast<int>(rng() % 60);
        // The native side multiplies because shifting a negative value left was undefined before
        // C++20.
        ASSERT_EQ((x << shift).ToString(), Text128(a * (Int128{1} << shift)));
        ASSERT_EQ((x >> shift).ToString(), Text128(a >> shift)); // arithmetic shift of a negative too
        // draw can return 0, and native division by 0 is undefined.
        if (b != 0) {
            ASSERT_EQ((x / y).ToString(), Text128(a / b));
            ASSERT_EQ((x % y).ToString(), Text128(a % b));
        }
    }
}

TEST(BigIntegerTest, BitsAndShiftsOfNegativeValues) {
    EXPECT_EQ(BigInteger(-1) & BigInteger(-1), BigInteger(-1));
    EXPECT_EQ(BigInteger(-1) | BigInteger(0), BigInteger(-1));
    EXPECT_EQ(~BigInteger(5), BigInteger(-6));
    EXPECT_EQ(BigInteger(-3) << 2, BigInteger(-12));
    // A right shift rounds down, so -3 becomes -2 where division by 2 would give -1. That is also
    // why -1 stays -1 however far it is shifted.
    EXPECT_EQ(BigInteger(-3) >> 1, BigInteger(-2));
    EXPECT_EQ(BigInteger(-1) >> 1000, BigInteger(-1));
    EXPECT_EQ(BigInteger(5) >> 1000, BigInteger(0));
    EXPECT_EQ(BigInteger(5) << -1, BigInteger(2)); // a negative count shifts the other way
    EXPECT_EQ(BigInteger(1) << 100, BigInteger::Pow(2, 100));
    // In bits, -8 is ...11000 and 3 is ...00011; together they give ...11011, which is -5.
    EXPECT_EQ(BigInteger::Xor(BigInteger(-8), BigInteger(3)), BigInteger(-5));
}

TEST(BigIntegerTest, Comparison) {
    // This value takes more 32-bit digits than -1 and is still the smaller one, so for negatives
    // the longer number must not win.
    const BigInteger minus2p40 = -BigInteger::Pow(2, 40);
    EXPECT_LT(minus2p40, BigInteger(-1));
    EXPECT_EQ(BigInteger::Compare(minus2p40, -1), -1);
    EXPECT_EQ(BigInteger::Compare(-1, minus2p40), 1);
    EXPECT_EQ(BigInteger(7).CompareTo(7), 0);
    EXPECT_GT(BigInteger(0), BigInteger(-1));
    EXPECT_GT(BigInteger::Pow(2, 64), BigInteger(std::numeric_limits<uint64_t>::max()));
    EXPECT_EQ(BigInteger::Max(3, -4), BigInteger(3));
    EXPECT_EQ(BigInteger::Max(-4, 3), BigInteger(3));
    EXPECT_EQ(BigInteger(std::numeric_limits<int64_t>::min()).ToString(), "-9223372036854775808");
    // 2^63 does not fit an int64_t, so the expected value is built from the unsigned maximum: half
    // of it, rounded down, plus 1.
    EXPECT_EQ(-BigInteger(std::numeric_limits<int64_t>::min()),
              BigInteger(std::numeric_limits<uint64_t>::max() / 2 + 1));
}

TEST(BigIntegerTest, TextForms) {
    // In radix 16 only the magnitude is printed, in small letters. Decimal keeps the sign, and
    // ToHexString below uses capitals.
    EXPECT_EQ(BigInteger(-255).ToString(16), "ff");
    EXPECT_EQ(BigInteger(-255).ToString(), "-255");
    EXPECT_EQ(BigInteger(0).ToString(2), "0");
    EXPECT_EQ(BigInteger::Pow(7, 80).ToString(36), "4v1gahpl6ny5ix4y58ojclc25bke40rg130om2w6gxhd");
    EXPECT_EQ(BigInteger::Pow(2, 32).ToHexString(), "100000000");
    EXPECT_EQ(BigInteger(255).ToHexString(), "FF");
    EXPECT_EQ(BigInteger::Pow(7, 80).ToHexString(),
              "180EA14E592BC647D081EE78BA6D7C3465FC3BB29EFF2FD359A19F381");
    // Negative values show their two's-complement digits.
    EXPECT_EQ(BigInteger(-1).ToHexString(), "FFFFFFFF");
    EXPECT_EQ((-BigInteger::Pow(2, 32)).ToHexString(), "FFFFFFFF00000000");
    // -2^31 - 1 does not fit one signed 32-bit digit. Its low digit is 7FFFFFFF, which alone would
    // read as positive, so a digit of sign bits stands in front.
    EXPECT_EQ(BigInteger(-(int64_t{1} << 31) - 1).ToHexString(), "FFFFFFFF7FFFFFFF");
    // Radix 2 and 36 work above; 1 and 37 lie just outside that range.
    EXPECT_THROW(BigInteger(1).ToString(1), std::out_of_range);
    EXPECT_THROW(BigInteger(1).ToString(37), std::out_of_range);
    // Every slot of the store, sign slot included.
    EXPECT_EQ(BigInteger(5).GetDataAsString(), "5 0 0 0 ");
}

TEST(BigIntegerTest, BytesAreABigEndianMagnitude) {
    const std::vector<uint8_t> bytes{0x01, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(BigInteger(bytes), BigInteger::Pow(2, 32));
    const std::vector<uint8_t> high{0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BigInteger(high), BigInteger(uint64_t{0xFFFFFFFF})); // never negative
    const std::vector<uint8_t> framed{0xAA, 0x01, 0x02, 0xBB};
    // Offset 1 and count 2 leave out the outer bytes 0xAA and 0xBB.
    EXPECT_EQ(BigInteger(framed, 1, 2), BigInteger(0x0102));
    // A single number is a count from the front and not an offset, so just 0xAA is read.
    EXPECT_EQ(BigInteger(framed, 1), BigInteger(0xAA));
    EXPECT_EQ(BigInteger(std::vector<uint8_t>{}), BigInteger(0));
    // Offset 3 plus 2 bytes would end at 5, past the four bytes there are.
    EXPECT_THROW(BigInteger(framed, 3, 2), std::out_of_range);
    EXPECT_THROW(BigInteger(framed, -1, 1), std::out_of_range);
}

TEST(BigIntegerTest, PowersAndConversions) {
    EXPECT_EQ(BigInteger::Pow(2, 0), BigInteger(1));
    EXPECT_EQ(BigInteger::Pow(0, 0), BigInteger(1));
    EXPECT_EQ(BigInteger::Pow(-3, 3), BigInteger(-27));
    EXPECT_THROW(BigInteger::Pow(2, -1), std::out_of_range);

    const BigInteger p31 = BigInteger::Pow(2, 31);
    // 2^31 is one more than int32_t can hold, while int64_t and uint32_t take it. Its negative is
    // exactly the lowest int32_t.
    EXPECT_THROW(p31.ToInt32(), std::overflow_error);
    EXPECT_EQ(p31.ToInt64(), 2147483648);
    EXPECT_EQ(p31.ToUInt32(), 2147483648u);
    EXPECT_EQ((-p31).ToInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(BigInteger(-32768).ToInt16(), -32768);
    EXPECT_THROW(BigInteger(32768).ToInt16(), std::overflow_error);
    EXPECT_EQ(BigInteger(65535).ToUInt16(), 65535);
    // A negative value does not wrap around into an unsigned type; it throws.
    EXPECT_THROW(BigInteger(-1).ToUInt16(), std::overflow_error);
    EXPECT_THROW(BigInteger(-1).ToUInt64(), std::overflow_error);
    EXPECT_EQ(BigInteger(std::numeric_limits<uint64_t>::max()).ToUInt64(),
              std::numeric_limits<uint64_t>::max());
    EXPECT_THROW(BigInteger::Pow(2, 64).ToUInt64(), std::overflow_error);
    EXPECT_THROW(BigInteger::Pow(2, 63).ToInt64(), std::overflow_error);

    BigInteger counter = 9;
    EXPECT_EQ(++counter, BigInteger(10));
    // The postfix form returns the old value 10, and the next line sees 9.
    EXPECT_EQ(counter--, BigInteger(10));
    EXPECT_EQ(counter, BigInteger(9));
    EXPECT_EQ(BigInteger::Increment(-1), BigInteger(0));
    EXPECT_EQ(BigInteger::Decrement(0), BigInteger(-1));
    EXPECT_EQ(BigInteger::Abs(-5), BigInteger(5));
    EXPECT_EQ(-BigInteger(0), BigInteger(0));
}

} // namespace
