/*
 * Whole-number arithmetic of unbounded size on 32-bit digits, lowest digit first, in two's
 * complement. Addition, subtraction, bitwise operations, shifts and comparison work directly on
 * those digits and count on reads past the used ones giving the sign. Multiplication, division and
 * conversion from and to radix text work on unsigned magnitudes instead: Magnitude strips the
 * sign, and FromMagnitude puts it back. Operations build a fresh digit vector and pass it through
 * DigitsArray::FromTwosComplement, leaving their operands unchanged.
 */
#include "core/BigInteger.h"

#include "core/StringExtensions.h"
#include "core/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace Core {
namespace {

using Digits = std::vector<uint32_t>;
constexpr uint64_t BASE = uint64_t{1} << 32;

// The first n digits of x, sign-extended.
Digits Twos(const DigitsArray& x, int n) {
    Digits out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = x[i];
    return out;
}

// Drops high zero digits but leaves one, so zero has the single form {0}. CompareMagnitudes and
// IsZeroMagnitude rely on this form.
void Trim(Digits& mag) {
    while (mag.size() > 1 && mag.back() == 0)
        mag.pop_back();
    if (mag.empty())
        mag.push_back(0);
}

// Two's-complement negation in place over the digits given.
void NegateInPlace(Digits& d) {
    uint64_t carry = 1;
    for (auto& digit : d) {
        // Inverted while still 32 bits wide and widened afterwards; the other way round, the upper
        // half would be all ones and spoil the carry. {5, 0} becomes {0xFFFFFFFB, 0xFFFFFFFF}, and
        // zero stays zero with its last carry dropped.
        const uint64_t v = static_cast<uint64_t>(~digit) + carry;
        digit = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
}

Digits Magnitude(const DigitsArray& x) {
    // One digit beyond the used ones brings the sign along. -2^31, read as {0x80000000,
    // 0xFFFFFFFF}, negates to {0x80000000, 0} and is trimmed to one digit.
    Digits d = Twos(x, x.DataUsed() + 1);
    if (x.IsNegative())
        NegateInPlace(d);
    Trim(d);
    return d;
}

// Without the added zero digit, a magnitude such as 0x80000000 would read as a negative number.
DigitsArray FromMagnitude(Digits mag, bool negative) {
    mag.push_back(0); // room for the sign
    if (negative)
        NegateInPlace(mag);
    return DigitsArray::FromTwosComplement(std::move(mag));
}

int CompareMagnitudes(const Digits& a, const Digits& b) {
    // The longer one is larger only because both are trimmed; a leading zero digit would give a
    // wrong answer.
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

bool IsZeroMagnitude(const Digits& m) {
    return m.size() == 1 && m[0] == 0;
}

Digits MultiplyMagnitudes(const Digits& a, const Digits& b) {
    Digits out(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // This cannot overflow: the largest product plus the largest out digit and carry is
            // (2^32-1)^2 + 2(2^32-1) = 2^64-1.
            const uint64_t t = static_cast<uint64_t>(a[i]) * b[j] + out[i + j] + carry;
            out[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // A plain assignment is enough, as earlier rows end one digit lower and have not touched
        // this place.
        out[i + b.size()] = static_cast<uint32_t>(carry);
    }
    Trim(out);
    return out;
}

// Divides in place; returns the remainder.
uint32_t DivideBySmall(Digits& mag, uint32_t divisor) {
    uint64_t rest = 0;
    for (std::size_t i = mag.size(); i-- > 0;) {
        // The rest is below the divisor, so each quotient digit fits 32 bits. Dividing {0, 1},
        // which is 2^32, by 10 leaves rest 1 from the top digit, then gives 429496729 with
        // remainder 6. The divisor must not be zero.
        const uint64_t cur = (rest << 32) | mag[i];
        mag[i] = static_cast<uint32_t>(cur / divisor);
        rest = cur % divisor;
    }
    Trim(mag);
    return static_cast<uint32_t>(rest);
}

// Appends one digit of text to a number being read: in base 10, "255" goes through 2, 25 and 255.
void MultiplyAddSmall(Digits& mag, uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (auto& digit : mag) {
        const uint64_t t = static_cast<uint64_t>(digit) * factor + carry;
        digit = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0)
        mag.push_back(static_cast<uint32_t>(carry));
}

// Long division of magnitudes with a divisor of two or more digits (normalised so that the top
// divisor digit has its high bit set, each quotient digit estimated from the top two digits).
std::pair<Digits, Digits> DivideLong(const Digits& u, const Digits& v) {
    // Needs u to have at least as many digits as v, and v to be trimmed: a zero top digit would
    // make the shift 32. DivideMagnitudes sees to the lengths and to v having a second digit.
    const std::size_t n = v.size();
    const std::size_t m = u.size() - n;
    const int s = std::countl_zero(v.back());
    Digits vn(n), un(u.size() + 1);
    for (std::size_t i = n; i-- > 1;)
        vn[i] = (v[i] << s) | (s ? static_cast<uint32_t>(static_cast<uint64_t>(v[i - 1]) >> (32 - s)) : 0);
    vn[0] = v[0] << s;
    // The dividend gets one more digit to catch the bits shifted out of its top.
    un[u.size()] = s ? static_cast<uint32_t>(static_cast<uint64_t>(u.back()) >> (32 - s)) : 0;
    for (std::size_t i = u.size(); i-- > 1;)
        un[i] = (u[i] << s) | (s ? static_cast<uint32_t>(static_cast<uint64_t>(u[i - 1]) >> (32 - s)) : 0);
    un[0] = u[0] << s;

    Digits q(m + 1, 0);
    for (std::size_t j = m + 1; j-- > 0;) {
        const uint64_t num = (static_cast<uint64_t>(un[j + n]) << 32) | un[j + n - 1];
        uint64_t qhat = num / vn[n - 1];
        uint64_t rhat = num % vn[n - 1];
        // The second divisor digit corrects the estimate. For 2^64 divided by 2^32+1, the last
        // step estimates 2^32, which is no digit; one step down gives 0xFFFFFFFF, the right
        // quotient, with remainder 1. Once rhat reaches BASE the test could no longer succeed, and
        // shifting rhat would overflow.
        while (qhat >= BASE || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= BASE)
                break;
        }
        int64_t borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const uint64_t p = qhat * vn[i];
            const int64_t t =
                static_cast<int64_t>(un[i + j]) - borrow - static_cast<int64_t>(p & 0xFFFFFFFFu);
            un[i + j] = static_cast<uint32_t>(t);
            // The borrow joins the high half of the product with what the subtraction lacked; t >>
            // 32 is negative when t is, so subtracting it adds to the borrow.
            borrow = static_cast<int64_t>(p >> 32) - (t >> 32);
        }
        const int64_t t = static_cast<int64_t>(un[j + n]) - borrow;
        un[j + n] = static_cast<uint32_t>(t);
        if (t < 0) {
            // The estimate was one too big: add the divisor back.
            --qhat;
            uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const uint64_t sum = static_cast<uint64_t>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<uint32_t>(sum);
                carry = sum >> 32;
            }
            // The carry out of this top digit is dropped on purpose, as it cancels the wrap left
            // by the subtraction that went below zero.
            un[j + n] = static_cast<uint32_t>(un[j + n] + carry);
        }
        q[j] = static_cast<uint32_t>(qhat);
    }
    // What is left in the low n digits is the remainder, still scaled by the first shift, so it is
    // shifted back by s. The quotient needs no such step, since both operands were scaled alike.
    Digits r(n);
    for (std::size_t i = 0; i < n; ++i)
        r[i] = (un[i] >> s) | (s ? static_cast<uint32_t>(static_cast<uint64_t>(un[i + 1]) << (32 - s)) : 0);
    Trim(q);
    Trim(r);
    return {std::move(q), std::move(r)};
}

std::pair<Digits, Digits> DivideMagnitudes(const Digits& a, const Digits& b) {
    // A smaller dividend is its own remainder. This also keeps u.size() - n in DivideLong from
    // going below zero.
    if (CompareMagnitudes(a, b) < 0)
        return {Digits{0}, a};
    if (b.size() == 1) {
        Digits q = a;
        const uint32_t r = DivideBySmall(q, b[0]);
        return {std::move(q), Digits{r}};
    }
    return DivideLong(a, b);
}

// Numerator and denominator with the quotient and remainder of their magnitudes.
std::pair<Digits, Digits> DivideChecked(const BigInteger& a, const BigInteger& b) {
    if (b.IsZero())
        throw std::domain_error("Attempted to divide by zero.");
    // Signs are dropped here, and Divide and Modulus each set their own afterwards.
    return DivideMagnitudes(Magnitude(a.GetDigits()), Magnitude(b.GetDigits()));
}

// Applies op digit by digit to sign-extended operands, so negative numbers act as if they had
// endless leading ones: -2 & 5 is 4. The sign of the result comes from op applied to the two sign
// digits.
template <class Op>
BigInteger Bitwise(const BigInteger& a, const BigInteger& b, Op op) {
    const DigitsArray& x = a.GetDigits();
    const DigitsArray& y = b.GetDigits();
    const int n = std::max(x.DataUsed(), y.DataUsed()) + 1; // the last one is the sign digit
    Digits out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = op(x[i], y[i]);
    return BigInteger(DigitsArray::FromTwosComplement(std::move(out)));
}

// Splits the count into whole digits and leftover bits: a shift of 36 moves one digit and 4 bits,
// turning 1 into {0, 0x10, 0}. The loop runs through the sign digit, which takes in the bits
// pushed out of the top one.
BigInteger ShiftLeftBits(const DigitsArray& x, uint64_t count) {
    const std::size_t whole = static_cast<std::size_t>(count / 32);
    const int bits = static_cast<int>(count % 32);
    const int used = x.DataUsed();
    Digits out(whole + static_cast<std::size_t>(used) + 1, 0);
    for (int i = 0; i <= used; ++i) {
        const uint32_t low = i > 0 ? x[i - 1] : 0;
        const uint32_t cur = x[i];
        out[whole + static_cast<std::size_t>(i)] =
            bits ? (cur << bits) | static_cast<uint32_t>(static_cast<uint64_t>(low) >> (32 - bits)) : cur;
    }
    return BigInteger(DigitsArray::FromTwosComplement(std::move(out)));
}

BigInteger ShiftRightBits(const DigitsArray& x, uint64_t count) {
    const int used = x.DataUsed();
    // When all used digits are shifted out, only the sign is left: 5 >> 40 gives 0 and -5 >> 40
    // gives -1.
    if (count / 32 >= static_cast<uint64_t>(used))
        return x.IsNegative() ? BigInteger(-1) : BigInteger(0);
    const int whole = static_cast<int>(count / 32);
    const int bits = static_cast<int>(count % 32);
    const int n = used - whole + 1; // one more for the sign
    Digits out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const uint32_t cur = x[i + whole];
        // For the top positions this reads past the used digits and gets the sign, which fills the
        // vacated bits. The result therefore rounds down: -5 >> 1 is -3, while Divide by 2 gives
        // -2.
        const uint32_t high = x[i + whole + 1];
        out[static_cast<std::size_t>(i)] =
            bits ? (cur >> bits) | static_cast<uint32_t>(static_cast<uint64_t>(high) << (32 - bits)) : cur;
    }
    return BigInteger(DigitsArray::FromTwosComplement(std::move(out)));
}

// Knows capitals only, so the text constructor converts a-z first. Other characters give the
// largest uint32_t, which fails the radix check there.
uint32_t ValueOfDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return c - U'0';
    if (c >= U'A' && c <= U'Z')
        return c - U'A' + 10;
    return std::numeric_limits<uint32_t>::max();
}

template <class T>
T Convert(const BigInteger& value) {
    // The range is checked before bits are cut off, so 40000 to int16_t throws instead of
    // wrapping.
    if (value < BigInteger(std::numeric_limits<T>::min()) ||
        value > BigInteger(std::numeric_limits<T>::max()))
        throw std::overflow_error("Value was either too large or too small for the target type.");
    const DigitsArray& d = value.GetDigits();
    // For a short number d[1] is the sign extension, so -1 gives 64 one bits and casts to -1 in
    // the signed types.
    const uint64_t bits = static_cast<uint64_t>(d[0]) | static_cast<uint64_t>(d[1]) << 32;
    return static_cast<T>(bits);
}

} // namespace

BigInteger::BigInteger() : m_digits(1) {}

BigInteger::BigInteger(DigitsArray digits) : m_digits(std::move(digits)) {}

BigInteger BigInteger::FromInt64(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    // The third digit states the sign outright.
    return BigInteger(
        DigitsArray::FromTwosComplement({static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32),
                                         value < 0 ? DigitsArray::AllBits : 0u}));
}

BigInteger BigInteger::FromUInt64(uint64_t value) {
    // The zero on top keeps values from 2^63 up positive.
    return BigInteger(DigitsArray::FromTwosComplement(
        {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32), 0u}));
}

BigInteger::BigInteger(std::span<const uint8_t> array)
    : BigInteger(array, 0,
                 static_cast<int>(std::min<std::size_t>(array.size(), std::numeric_limits<int>::max()))) {}

BigInteger::BigInteger(std::span<const uint8_t> array, int length) : BigInteger(array, 0, length) {}

BigInteger::BigInteger(std::span<const uint8_t> array, int offset, int length) : m_digits(1) {
    // Neither offset nor length is negative once the sum is formed, so adding them as size_t
    // cannot wrap.
    if (offset < 0 || length < 0 ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > array.size())
        throw std::out_of_range("array");
    const auto bytes = array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    // Rounds up to whole digits and adds a zero one, so the bytes are read as unsigned: a single
    // 0xFF is 255, not -1.
    Digits mag((bytes.size() + 3) / 4 + 1, 0);
    // The last byte is the lowest.
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::size_t fromEnd = bytes.size() - 1 - k;
        // With five bytes, the first has fromEnd 4 and becomes the lowest byte of digit 1, while
        // the last fills the lowest byte of digit 0.
        mag[fromEnd / 4] |= static_cast<uint32_t>(bytes[k]) << (8 * (fromEnd % 4));
    }
    m_digits = DigitsArray::FromTwosComplement(std::move(mag));
}

// Accepts white space around the number, one leading minus and digits in either case. Other
// characters throw, including a plus sign or a space after the minus. Text without digits, such as
// "" or "-", gives zero, and the radix is then not checked, because that check sits inside the
// digit loop.
BigInteger::BigInteger(std::string_view digits, int radix) : m_digits(1) {
    std::u32string chars = Core::Utils::Utf8::Decode(digits);
    for (auto& c : chars) {
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
    }
    std::size_t begin = 0, end = chars.size();
    while (begin < end && Core::Utils::StringExtensions::IsWhiteSpace(chars[begin]))
        ++begin;
    while (end > begin && Core::Utils::StringExtensions::IsWhiteSpace(chars[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && chars[begin] == U'-') {
        negative = true;
        ++begin;
    }
    Digits mag{0};
    for (std::size_t i = begin; i < end; ++i) {
        const uint32_t value = ValueOfDigit(chars[i]);
        if (radix <= 0 || value >= static_cast<uint32_t>(radix))
            throw std::out_of_range("digits");
        MultiplyAddSmall(mag, static_cast<uint32_t>(radix), value);
    }
    Trim(mag);
    m_digits = FromMagnitude(std::move(mag), negative);
}

BigInteger BigInteger::Add(const BigInteger& leftSide, const BigInteger& rightSide) {
    const DigitsArray& a = leftSide.m_digits;
    const DigitsArray& b = rightSide.m_digits;
    // The extra digit gives the sum room to grow and keep its sign. A carry out of it is dropped,
    // as two's complement requires: -1 + 1 gives {0, 0}.
    const int n = std::max(a.DataUsed(), b.DataUsed()) + 1;
    Digits out(static_cast<std::size_t>(n));
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t sum = static_cast<uint64_t>(a[i]) + b[i] + carry;
        out[static_cast<std::size_t>(i)] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    return BigInteger(DigitsArray::FromTwosComplement(std::move(out)));
}

BigInteger BigInteger::Subtract(const BigInteger& leftSide, const BigInteger& rightSide) {
    const DigitsArray& a = leftSide.m_digits;
    const DigitsArray& b = rightSide.m_digits;
    const int n = std::max(a.DataUsed(), b.DataUsed()) + 1;
    Digits out(static_cast<std::size_t>(n));
    uint64_t borrow = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t diff = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        out[static_cast<std::size_t>(i)] = static_cast<uint32_t>(diff);
        // When the difference goes below zero the 64-bit value wraps, and bit 32 then reads 1. For
        // 0 - 1 each digit becomes 0xFFFFFFFF, which is -1.
        borrow = (diff >> 32) & 1;
    }
    return BigInteger(DigitsArray::FromTwosComplement(std::move(out)));
}

BigInteger BigInteger::Negate(const BigInteger& leftSide) {
    if (leftSide.IsZero())
        return BigInteger();
    // The extra digit matters for -2^31: 0x80000000 alone negates to itself and would still read
    // as negative.
    Digits d = Twos(leftSide.m_digits, leftSide.m_digits.DataUsed() + 1);
    NegateInPlace(d);
    return BigInteger(DigitsArray::FromTwosComplement(std::move(d)));
}

BigInteger BigInteger::Abs(const BigInteger& leftSide) {
    return leftSide.IsNegative() ? Negate(leftSide) : leftSide;
}

BigInteger BigInteger::Increment(const BigInteger& leftSide) {
    return Add(leftSide, BigInteger(1));
}

BigInteger BigInteger::Decrement(const BigInteger& leftSide) {
    return Subtract(leftSide, BigInteger(1));
}

BigInteger BigInteger::Multiply(const BigInteger& leftSide, const BigInteger& rightSide) {
    Digits product = MultiplyMagnitudes(Magnitude(leftSide.m_digits), Magnitude(rightSide.m_digits));
    const bool negative = leftSide.IsNegative() != rightSide.IsNegative() && !IsZeroMagnitude(product);
    return BigInteger(FromMagnitude(std::move(product), negative));
}

// Rounds toward zero, since the magnitudes are divided and the sign is set afterwards: -7 / 2 is
// -3. A zero divisor throws std::domain_error.
BigInteger BigInteger::Divide(const BigInteger& leftSide, const BigInteger& rightSide) {
    auto [quotient, remainder] = DivideChecked(leftSide, rightSide);
    const bool negative = leftSide.IsNegative() != rightSide.IsNegative() && !IsZeroMagnitude(quotient);
    return BigInteger(FromMagnitude(std::move(quotient), negative));
}

// The remainder takes the sign of the left side alone: -7 % 2 is -1 and 7 % -2 is 1. Together with
// Divide this keeps quotient * divisor + remainder equal to the left side.
BigInteger BigInteger::Modulus(const BigInteger& leftSide, const BigInteger& rightSide) {
    auto [quotient, remainder] = DivideChecked(leftSide, rightSide);
    const bool negative = leftSide.IsNegative() && !IsZeroMagnitude(remainder);
    return BigInteger(FromMagnitude(std::move(remainder), negative));
}

BigInteger BigInteger::Pow(const BigInteger& b, int power) {
    if (power < 0)
        throw std::out_of_range("power: Currently negative exponents are not supported");
    BigInteger result(1);
    BigInteger square = b;
    // Squares once per bit of the power and multiplies in the squares whose bit is set: power 5,
    // binary 101, takes b and b^4. Power 0 gives 1, for base 0 as well.
    for (unsigned int bits = static_cast<unsigned int>(power); bits != 0; bits >>= 1) {
        if (bits & 1)
            result = Multiply(result, square);
        // Skipped after the last bit, where the largest square would be computed for nothing.
        if (bits > 1)
            square = Multiply(square, square);
    }
    return result;
}

BigInteger BigInteger::BitwiseAnd(const BigInteger& leftSide, const BigInteger& rightSide) {
    return Bitwise(leftSide, rightSide, [](uint32_t x, uint32_t y) { return x & y; });
}

BigInteger BigInteger::BitwiseOr(const BigInteger& leftSide, const BigInteger& rightSide) {
    return Bitwise(leftSide, rightSide, [](uint32_t x, uint32_t y) { return x | y; });
}

BigInteger BigInteger::Xor(const BigInteger& leftSide, const BigInteger& rightSide) {
    return Bitwise(leftSide, rightSide, [](uint32_t x, uint32_t y) { return x ^ y; });
}

BigInteger BigInteger::OnesComplement(const BigInteger& leftSide) {
    // The sign digit is flipped with the rest, so ~5 becomes {0xFFFFFFFA, 0xFFFFFFFF}, which is
    // -6.
    Digits d = Twos(leftSide.m_digits, leftSide.m_digits.DataUsed() + 1);
    for (auto& digit : d)
        digit = ~digit;
    return BigInteger(DigitsArray::FromTwosComplement(std::move(d)));
}

BigInteger BigInteger::LeftShift(const BigInteger& leftSide, int shiftCount) {
    // A negative count shifts the other way. Widening first lets even the lowest int be negated
    // without overflow.
    const int64_t count = shiftCount;
    return count >= 0 ? ShiftLeftBits(leftSide.m_digits, static_cast<uint64_t>(count))
                      : ShiftRightBits(leftSide.m_digits, static_cast<uint64_t>(-count));
}

BigInteger BigInteger::RightShift(const BigInteger& leftSide, int shiftCount) {
    const int64_t count = shiftCount;
    return count >= 0 ? ShiftRightBits(leftSide.m_digits, static_cast<uint64_t>(count))
                      : ShiftLeftBits(leftSide.m_digits, static_cast<uint64_t>(-count));
}

int BigInteger::Compare(const BigInteger& leftSide, const BigInteger& rightSide) {
    const DigitsArray& a = leftSide.m_digits;
    const DigitsArray& b = rightSide.m_digits;
    if (a.IsNegative() != b.IsNegative())
        return a.IsNegative() ? -1 : 1;
    // With equal signs, two's-complement digits compare as unsigned ones from the top, for
    // negative numbers too: 0xFFFFFFFF (-1) is above 0xFFFFFFFE (-2). The shorter number is filled
    // up with its sign.
    for (int i = std::max(a.DataUsed(), b.DataUsed()); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

BigInteger BigInteger::Max(const BigInteger& leftSide, const BigInteger& rightSide) {
    return Compare(leftSide, rightSide) > 0 ? leftSide : rightSide;
}

std::string BigInteger::ToString(int radix) const {
    if (radix < 2 || radix > 36)
        throw std::out_of_range("radix");
    // The loop below would produce an empty string for zero.
    if (IsZero())
        return "0";
    static constexpr char CHARS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    Digits mag = Magnitude(m_digits);
    std::string out;
    // Each division yields the lowest digit left, so the text grows backwards and is reversed at
    // the end; the minus is therefore appended last. It is written in base 10 only: -255 in base
    // 16 gives "ff".
    while (!IsZeroMagnitude(mag))
        out.push_back(CHARS[DivideBySmall(mag, static_cast<uint32_t>(radix))]);
    if (radix == 10 && IsNegative())
        out.push_back('-');
    std::reverse(out.begin(), out.end());
    return out;
}

// Prints the stored two's-complement digits, so a negative number shows its bit pattern and no
// minus. Only the top digit goes unpadded; the others keep eight places, or 2^32 + 10 would lose
// its inner zeros instead of giving "10000000A".
std::string BigInteger::ToHexString() const {
    const int used = m_digits.DataUsed();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", m_digits[used - 1]);
    std::string out = buffer;
    for (int i = used - 1; i-- > 0;) {
        std::snprintf(buffer, sizeof buffer, "%08X", m_digits[i]);
        out += buffer;
    }
    return out;
}

int16_t BigInteger::ToInt16() const {
    return Convert<int16_t>(*this);
}
uint16_t BigInteger::ToUInt16() const {
    return Convert<uint16_t>(*this);
}
int32_t BigInteger::ToInt32() const {
    return Convert<int32_t>(*this);
}
uint32_t BigInteger::ToUInt32() const {
    return Convert<uint32_t>(*this);
}
int64_t BigInteger::ToInt64() const {
    return Convert<int64_t>(*this);
}
// Negative values throw in the unsigned conversions, as they lie below the lower bound of 0.
uint64_t BigInteger::ToUInt64() const {
    return Convert<uint64_t>(*this);
}

std::ostream& operator<<(std::ostream& out, const BigInteger& value) {
    return out << value.ToString();
}

} // namespace Core
