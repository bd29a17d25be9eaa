#pragma once

#include "core/DigitsArray.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Core {

// An arbitrary-precision signed integer in two's complement. Values are immutable: every operation
// gives a new value. Errors are exceptions: std::out_of_range (bad digits, radix, exponent or byte
// range, naming the argument), std::domain_error (division by zero), std::overflow_error (a
// conversion out of the target's range).
class BigInteger {
public:
    BigInteger();
    template <std::integral T>
    requires(!std::is_same_v<T, bool>) BigInteger(T value) : BigInteger(FromInteger(value)) {}
    // A big-endian unsigned magnitude, grouped in fours from the end.
    explicit BigInteger(std::span<const uint8_t> array);
    BigInteger(std::span<const uint8_t> array, int length);
    BigInteger(std::span<const uint8_t> array, int offset, int length);
    // Digits 0-9 and A-Z (either case) in radix, surrounding blanks ignored, an optional leading "-".
    explicit BigInteger(std::string_view digits, int radix = 10);
    explicit BigInteger(DigitsArray digits);

    static BigInteger Add(const BigInteger& leftSide, const BigInteger& rightSide);
    static BigInteger Subtract(const BigInteger& leftSide, const BigInteger& rightSide);
    static BigInteger Multiply(const BigInteger& leftSide, const BigInteger& rightSide);
    // Truncates towards zero.
    static BigInteger Divide(const BigInteger& leftSide, const BigInteger& rightSide);
    // Signed like the dividend.
    static BigInteger Modulus(const BigInteger& leftSide, const BigInteger& rightSide);
    static BigInteger Pow(const BigInteger& b, int power);
    static BigInteger BitwiseAnd(const BigInteger& leftSide, const BigInteger& rightSide);
    static BigInteger BitwiseOr(const BigInteger& leftSide, const BigInteger& rightSide);
    static BigInteger Xor(const BigInteger& leftSide, const BigInteger& rightSide);
    static BigInteger OnesComplement(const BigInteger& leftSide);
    // A negative count shifts the other way.
    static BigInteger LeftShift(const BigInteger& leftSide, int shiftCount);
    // Arithmetic: rounds towards minus infinity.
    static BigInteger RightShift(const BigInteger& leftSide, int shiftCount);
    static BigInteger Increment(const BigInteger& leftSide);
    static BigInteger Decrement(const BigInteger& leftSide);
    static BigInteger Negate(const BigInteger& leftSide);
    static BigInteger Abs(const BigInteger& leftSide);
    // 1, 0 or -1.
    static int Compare(const BigInteger& leftSide, const BigInteger& rightSide);
    static BigInteger Max(const BigInteger& leftSide, const BigInteger& rightSide);

    int CompareTo(const BigInteger& value) const { return Compare(*this, value); }
    bool IsNegative() const { return m_digits.IsNegative(); }
    bool IsZero() const { return m_digits.IsZero(); }

    std::string ToString() const { return ToString(10); }
    // Lower-case digits of the magnitude; "-" in front only in radix 10.
    std::string ToString(int radix) const;
    // The top used digit without leading zeros, every lower one as eight digits (two's complement).
    std::string ToHexString() const;
    // Every slot of the digit store from the lowest, in decimal, each followed by " ".
    std::string GetDataAsString() const { return m_digits.ToString(); }
    const DigitsArray& GetDigits() const { return m_digits; }

    int16_t ToInt16() const;
    uint16_t ToUInt16() const;
    int32_t ToInt32() const;
    uint32_t ToUInt32() const;
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;

    friend BigInteger operator+(const BigInteger& a, const BigInteger& b) { return Add(a, b); }
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b) { return Subtract(a, b); }
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b) { return Multiply(a, b); }
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b) { return Divide(a, b); }
    friend BigInteger operator%(const BigInteger& a, const BigInteger& b) { return Modulus(a, b); }
    friend BigInteger operator&(const BigInteger& a, const BigInteger& b) { return BitwiseAnd(a, b); }
    friend BigInteger operator|(const BigInteger& a, const BigInteger& b) { return BitwiseOr(a, b); }
    friend BigInteger operator^(const BigInteger& a, const BigInteger& b) { return Xor(a, b); }
    friend BigInteger operator<<(const BigInteger& a, int n) { return LeftShift(a, n); }
    friend BigInteger operator>>(const BigInteger& a, int n) { return RightShift(a, n); }
    BigInteger operator-() const { return Negate(*this); }
    BigInteger operator~() const { return OnesComplement(*this); }
    BigInteger& operator++() { return *this = Increment(*this); }
    BigInteger& operator--() { return *this = Decrement(*this); }
    BigInteger operator++(int) {
        BigInteger old = *this;
        ++*this;
        return old;
    }
    BigInteger operator--(int) {
        BigInteger old = *this;
        --*this;
        return old;
    }
    friend bool operator==(const BigInteger& a, const BigInteger& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
        return Compare(a, b) <=> 0;
    }
    friend std::ostream& operator<<(std::ostream& out, const BigInteger& value);

private:
    template <std::integral T>
    static BigInteger FromInteger(T value) {
        if constexpr (std::is_signed_v<T>)
            return FromInt64(static_cast<int64_t>(value));
        else
            return FromUInt64(static_cast<uint64_t>(value));
    }
    static BigInteger FromInt64(int64_t value);
    static BigInteger FromUInt64(uint64_t value);

    DigitsArray m_digits;
};

} // namespace Core
