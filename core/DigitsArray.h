#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core {

// The digit store of BigInteger: 32-bit digits, least significant first, in two's complement. The
// store always has at least one slot above the used digits, and every slot from m_dataUsed up holds
// the sign (all zero bits or all one bits), so the top slot tells the sign.
class DigitsArray {
public:
    static constexpr uint32_t AllBits = 0xFFFFFFFFu;
    static constexpr uint32_t HiBitSet = 0x80000000u;
    static constexpr int DataSizeOf = 4;
    static constexpr int DataSizeBits = 32;

    // Room for size digits (size + 1 slots), all zero, one digit used.
    explicit DigitsArray(int size = 1);
    // Two's-complement digits, least significant first; the top one carries the sign. Normalised.
    static DigitsArray FromTwosComplement(std::vector<uint32_t> digits);

    // The digit at index, sign-extended beyond the used ones.
    uint32_t operator[](int index) const;
    int DataUsed() const { return m_dataUsed; }
    int Count() const { return static_cast<int>(m_data.size()); }
    bool IsNegative() const { return (m_data.back() & HiBitSet) != 0; }
    bool IsZero() const { return m_dataUsed == 0 || (m_dataUsed == 1 && m_data[0] == 0); }

    // Drops leading sign digits: zeros of a non-negative value down to one digit; AllBits of a negative
    // one down to the single digit that still carries the sign.
    void ResetDataUsed();

    // Every slot from the lowest, in decimal, each followed by " ".
    std::string ToString() const;

private:
    std::vector<uint32_t> m_data;
    int m_dataUsed = 1;
};

} // namespace Core
