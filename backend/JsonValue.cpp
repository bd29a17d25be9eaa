/*
 * Gives the value tree's node its copying, comparison and typed reads, plus the UTF-8 helpers. The
 * kind tag decides which union member is alive, so each operation looks at it before it touches
 * the payload. The numeric getters share one path for floating values: AsInt and AsLong widen
 * through AsDouble, then let RoundToInteger decide whether the result fits. The member lookups go
 * through Find, and Get turns a miss into the shared null value. Both text readers rest on the
 * three-argument ReadCodePoint.
 */
#include "backend/JsonValue.h"

#include <cmath>
#include <new>

namespace {

// Writes out only on success, so a caller can tell a refused value from a rounded zero. NaN and
// the infinities are refused before any cast.
template <typename Int>
bool RoundToInteger(double value, Int& out) {
    if (!std::isfinite(value)) {
        return false;
    }
    // Follows the current rounding mode, which by default sends ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    const double rounded = std::nearbyint(value);
    // Both bounds are exact powers of two, so the comparison is exact.
    const double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    // The upper bound is -lowest, exclusive, because the largest 64-bit integer has no exact
    // double. For 32 bits, 2147483647.4 rounds to 2147483647 and passes, while 2147483647.5 rounds
    // to 2147483648 and is refused.
    if (rounded < lowest || rounded >= -lowest) {
        return false;
    }
    out = static_cast<Int>(rounded);
    return true;
}

} // namespace

JsonValue::JsonValue(const char* text) {
    if (text) {
        new (&m_string) std::string(text);
        m_kind = JsonKind::String;
    }
}

JsonValue::JsonValue(const JsonValue& other) {
    CopyFrom(other);
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) {
        // Copied first: other may live inside this value.
        JsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Expects this value to hold nothing, since it constructs in place and destroys no earlier
// payload.
void JsonValue::CopyFrom(const JsonValue& other) {
    switch (other.m_kind) {
    case JsonKind::String:
        new (&m_string) std::string(other.m_string);
        break;
    case JsonKind::List:
        new (&m_list) JsonList(other.m_list);
        break;
    case JsonKind::Table:
        new (&m_table) JsonTable(other.m_table);
        break;
    case JsonKind::Opaque:
        new (&m_opaque) JsonOpaque(other.m_opaque);
        break;
    default:
        m_bits = other.m_bits;
        break;
    }
    // Set last, so the tag never names a payload whose construction threw.
    m_kind = other.m_kind;
}

// One immutable instance, built on first use, so returned references outlive the value that was
// asked.
const JsonValue& JsonValue::Null() {
    static const JsonValue s_null;
    return s_null;
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (m_kind != other.m_kind) {
        return false;
    }
    switch (m_kind) {
    case JsonKind::Null:
        return true;
    case JsonKind::Bool:
        return m_bits == other.m_bits;
    case JsonKind::Int:
        return m_bits == other.m_bits;
    case JsonKind::Long:
        return m_bits == other.m_bits;
    case JsonKind::Float:
        // Compared as floating numbers, not as stored words: 0.0 equals -0.0, and a NaN differs
        // even from itself. A tree holding a NaN is therefore unequal to its own copy.
        return FloatBits() == other.FloatBits();
    case JsonKind::Double:
        return DoubleBits() == other.DoubleBits();
    case JsonKind::String:
        return m_string == other.m_string;
    case JsonKind::List:
        return m_list == other.m_list;
    case JsonKind::Table:
        return m_table == other.m_table;
    case JsonKind::Opaque:
        return m_opaque == other.m_opaque;
    }
    return false;
}

std::int32_t JsonValue::AsInt(std::int32_t defaultValue) const {
    switch (m_kind) {
    case JsonKind::Int:
        return IntBits();
    case JsonKind::Long:
        // Checked before narrowing, so a long of 3000000000 gives the default instead of a wrapped
        // number.
        if (LongBits() < std::numeric_limits<std::int32_t>::min() ||
            LongBits() > std::numeric_limits<std::int32_t>::max()) {
            return defaultValue;
        }
        return static_cast<std::int32_t>(LongBits());
    case JsonKind::Float:
    case JsonKind::Double: {
        std::int32_t out = 0;
        return RoundToInteger(AsDouble(), out) ? out : defaultValue;
    }
    default:
        return defaultValue;
    }
}

std::int64_t JsonValue::AsLong(std::int64_t defaultValue) const {
    switch (m_kind) {
    case JsonKind::Int:
        return IntBits();
    case JsonKind::Long:
        return LongBits();
    case JsonKind::Float:
    case JsonKind::Double: {
        std::int64_t out = 0;
        return RoundToInteger(AsDouble(), out) ? out : defaultValue;
    }
    default:
        return defaultValue;
    }
}

float JsonValue::AsFloat(float defaultValue) const {
    if (m_kind == JsonKind::Float) {
        return FloatBits();
    }
    return IsNumber() ? static_cast<float>(AsDouble()) : defaultValue;
}

double JsonValue::AsDouble(double defaultValue) const {
    switch (m_kind) {
    case JsonKind::Int:
        return IntBits();
    case JsonKind::Long:
        return static_cast<double>(LongBits());
    case JsonKind::Float:
        return FloatBits();
    case JsonKind::Double:
        return DoubleBits();
    default:
        return defaultValue;
    }
}

// The reference points into this value when it is a string, so it must not be kept past a change
// to the value.
const std::string& JsonValue::AsString() const {
    static const std::string s_empty;
    return m_kind == JsonKind::String ? m_string : s_empty;
}

std::string JsonValue::AsString(std::string_view defaultValue) const {
    return m_kind == JsonKind::String ? m_string : std::string(defaultValue);
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    const JsonTable* table = AsTable();
    return table ? table->Find(key) : nullptr;
}

// A miss and a non-table both give the null value, which has no members either, so chained calls
// such as Get("a").Get("b") end in null without checks between them.
const JsonValue& JsonValue::Get(std::string_view key) const {
    const JsonValue* found = Find(key);
    return found ? *found : Null();
}

std::size_t JsonValue::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        // ASCII is counted without decoding; other text goes through ReadCodePoint, which also
        // advances p. The letter a followed by U+1F600 counts 1 + 2 = 3, and a malformed sequence
        // counts 1.
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            ++units;
        } else {
            units += ReadCodePoint(p, end) >= 0x10000 ? 2 : 1;
        }
    }
    return units;
}

char32_t JsonValue::ReadCodePoint(const char*& p, const char* end) {
    bool wellFormed = true;
    return ReadCodePoint(p, end, wellFormed);
}

// Needs p before end, because the lead byte is read unchecked. The flag tells a genuine U+FFFD in
// the text from one that replaces bad bytes.
char32_t JsonValue::ReadCodePoint(const char*& p, const char* end, bool& wellFormed) {
    wellFormed = false;
    const auto* at = reinterpret_cast<const unsigned char*>(p);
    const auto* stop = reinterpret_cast<const unsigned char*>(end);
    const unsigned char lead = *at++;
    if (lead < 0x80) {
        p = reinterpret_cast<const char*>(at);
        wellFormed = true;
        return lead;
    }
    // The well-formed sequences of the Unicode standard: the second byte's range depends on the lead, which
    // excludes overlong forms, surrogates and values past U+10FFFF.
    int continuation = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        codePoint = lead & 0x0F;
        // With lead E0, a second byte under A0 would give a value below 0x800, which has a shorter
        // form. With lead ED, one above 9F would land on the surrogates from U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        p = reinterpret_cast<const char*>(at);
        return 0xFFFD;
    }
    for (int i = 0; i < continuation; ++i) {
        // The byte that does not fit stays unread, as it may start the next character: E2 82 41
        // gives U+FFFD, and the following call reads 41 as A.
        if (at == stop || *at < low || *at > high) {
            p = reinterpret_cast<const char*>(at);
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (*at++ & 0x3F);
        // Only the second byte has a narrowed range; later ones accept all of 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    p = reinterpret_cast<const char*>(at);
    wellFormed = true;
    return codePoint;
}

// The inverse of ReadCodePoint: U+20AC becomes E2 82 AC. The code point is not checked, so callers
// must pass no surrogate and nothing above U+10FFFF.
void JsonValue::AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (codePoint >> 6)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 2);
    } else if (codePoint < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (codePoint >> 12)),
                              static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {static_cast<char>(0xF0 | (codePoint >> 18)),
                              static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 4);
    }
}
