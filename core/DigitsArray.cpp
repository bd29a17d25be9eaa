/*
 * Builds and trims the digit store so that its spare top slot always shows the sign.
 */
#include "core/DigitsArray.h"

#include <algorithm>

namespace Core {

// A size of 0 or less counts as 1, so there are at least two slots.
DigitsArray::DigitsArray(int size) : m_data(static_cast<std::size_t>(std::max(size, 1)) + 1, 0u) {}

DigitsArray DigitsArray::FromTwosComplement(std::vector<uint32_t> digits) {
    if (digits.empty())
        digits.push_back(0);
    DigitsArray result(static_cast<int>(digits.size()));
    const uint32_t sign = (digits.back() & HiBitSet) != 0 ? AllBits : 0u;
    std::copy(digits.begin(), digits.end(), result.m_data.begin());
    // Extends the sign into the spare slot: the single digit 0xFFFFFFFF (-1) fills both slots with
    // ones.
    std::fill(result.m_data.begin() + static_cast<std::ptrdiff_t>(digits.size()), result.m_data.end(), sign);
    result.m_dataUsed = static_cast<int>(digits.size());
    result.ResetDataUsed();
    return result;
}

uint32_t DigitsArray::operator[](int index) const {
    if (index >= 0 && index < m_dataUsed)
        return m_data[static_cast<std::size_t>(index)];
    return IsNegative() ? AllBits : 0u;
}

void DigitsArray::ResetDataUsed() {
    // The upper limit keeps the spare sign slot out of the used digits.
    m_dataUsed = std::clamp(m_dataUsed, 1, Count() - 1);
    const auto digit = [this](int i) { return m_data[static_cast<std::size_t>(i)]; };
    if (IsNegative()) {
        // Keep the top used digit negative by itself, so the used digits still show the sign.
        while (m_dataUsed > 1 && digit(m_dataUsed - 1) == AllBits && (digit(m_dataUsed - 2) & HiBitSet) != 0)
            --m_dataUsed;
    } else {
        // {0x80000000, 0} shrinks to one used digit and still reads as positive, because
        // IsNegative looks at the spare slot and not at the top used digit.
        while (m_dataUsed > 1 && digit(m_dataUsed - 1) == 0)
            --m_dataUsed;
    }
}

std::string DigitsArray::ToString() const {
    std::string out;
    for (uint32_t slot : m_data) {
        out += std::to_string(slot);
        out += ' ';
    }
    return out;
}

} // namespace Core
