#include "backend/JSON.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using FloatSelector = JSON::FloatSelector;

// The bytes from first to last but the quote and the backslash.
constexpr std::array<bool, 256> PlainBytes(int first, int last) {
    std::array<bool, 256> table{};
    for (int c = first; c <= last; ++c) {
        table[c] = c != '"' && c != '\\';
    }
    return table;
}

// Bytes a decoded string copies as they are, in runs: everything but the quote, the backslash and the
// start of a multi-byte character (which is checked).
constexpr std::array<bool, 256> PLAIN_READ = PlainBytes(0, 0x7F);

// Bytes the writer copies as they are: 32 to 126 but the quote and the backslash.
constexpr std::array<bool, 256> PLAIN_WRITE = PlainBytes(32, 126);

// The escapes that stand for one character: the letter after the backslash and the character. The
// writer uses them the other way round for what it does not copy as it is.
constexpr std::pair<char, char> SHORT_ESCAPES[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                                   {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};

constexpr std::array<char, 256> ESCAPED_CHAR = [] {
    std::array<char, 256> table{};
    for (const auto& [letter, c] : SHORT_ESCAPES) {
        table[static_cast<unsigned char>(letter)] = c;
    }
    return table;
}();

constexpr std::array<char, 256> ESCAPE_LETTER = [] {
    std::array<char, 256> table{};
    for (const auto& [letter, c] : SHORT_ESCAPES) {
        table[static_cast<unsigned char>(c)] = letter;
    }
    return table;
}();

constexpr char HEX_DIGITS[] = "0123456789abcdef";

constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr std::uint64_t ONES = 0x0101010101010101ull;
constexpr std::uint64_t HIGHS = 0x8080808080808080ull;

// Word-at-a-time scans: a flag in the high bit of each byte that is below n (n at most 128). Only the
// lowest flagged byte is exact, which is the one used.
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned n) {
    return (word - ONES * n) & ~word & HIGHS;
}
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
    return BytesBelow(word ^ (ONES * c), 1);
}

// Moves p to the first byte that is not plain, eight bytes at a time where stops flags the bytes of a
// word that are not, then byte by byte.
template <class WordStops>
const char* SkipPlain(const char* p, const char* end, const std::array<bool, 256>& plain, WordStops stops) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (const std::uint64_t flags = stops(word)) {
                return p + std::countr_zero(flags) / 8;
            }
            p += 8;
        }
    }
    while (p != end && plain[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    return p;
}

// Moves p to the first quote, backslash or byte above 127.
const char* SkipPlainRead(const char* p, const char* end) {
    return SkipPlain(p, end, PLAIN_READ, [](std::uint64_t word) {
        return BytesEqual(word, '"') | BytesEqual(word, '\\') | (word & HIGHS);
    });
}

// Moves p to the first byte the writer escapes.
const char* SkipPlainWrite(const char* p, const char* end) {
    return SkipPlain(p, end, PLAIN_WRITE, [](std::uint64_t word) {
        return BytesEqual(word, '"') | BytesEqual(word, '\\') | BytesBelow(word, 0x20) |
               BytesEqual(word, 0x7F) | (word & HIGHS);
    });
}

// An optional sign, consumed; true when it is a minus.
bool TakeSign(const char*& p, const char* stop) {
    if (p == stop || (*p != '+' && *p != '-')) {
        return false;
    }
    return *p++ == '-';
}

// The characters of a number's run: "0123456789+-.eE".
constexpr std::array<bool, 256> NUMBER_CHARS = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("0123456789+-.eE")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

bool IsNumberChar(char c) {
    return NUMBER_CHARS[static_cast<unsigned char>(c)];
}

// An optional sign and decimal digits, within 64 bits; the integer rules of the number typing.
bool ParseInteger(const char* p, const char* stop, std::int64_t& out) {
    const bool negative = TakeSign(p, stop);
    if (p == stop) {
        return false;
    }
    for (const char* q = p; q != stop; ++q) {
        if (*q < '0' || *q > '9') {
            return false;
        }
    }
    // Leading zeros are allowed in any number; past them, 19 digits always fit the unsigned sum.
    while (p != stop - 1 && *p == '0') {
        ++p;
    }
    if (stop - p > 19) {
        return false;
    }
    std::uint64_t magnitude = 0;
    for (; p != stop; ++p) {
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (magnitude > limit) {
        return false;
    }
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// The decimal exponent of the leading significant digit of a well-formed unsigned decimal text with a
// non-zero digit, clamped; only its sign is used, to tell overflow from underflow.
std::int64_t DecimalMagnitude(const char* p, const char* stop) {
    std::int64_t integerDigits = 0;
    std::int64_t leading = 0;
    bool found = false;
    bool fraction = false;
    std::int64_t fractionIndex = 0;
    for (; p != stop && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (!fraction) {
            if (found || *p != '0') {
                if (!found) {
                    found = true;
                    leading = 0;
                }
                ++integerDigits;
            }
        } else {
            ++fractionIndex;
            if (!found && *p != '0') {
                found = true;
                leading = -fractionIndex;
            }
        }
    }
    std::int64_t magnitude = integerDigits > 0 ? integerDigits - 1 : leading;
    if (p != stop) {
        ++p;
        const bool negative = TakeSign(p, stop);
        std::int64_t exponent = 0;
        for (; p != stop; ++p) {
            exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), std::int64_t{1} << 40);
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

// Short decimals, which are most of what is read: when the digits fit the 24-bit significand and the power
// of ten is exact in a float, one division or product is the correctly rounded value. Anything else, and
// any text this does not read whole, is left to from_chars.
bool QuickFloat(const char* p, const char* stop, float& out) {
    static constexpr float POWERS[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    std::uint32_t digits = 0;
    int count = 0;
    int scale = 0;
    bool point = false;
    for (; p != stop && ((*p >= '0' && *p <= '9') || (*p == '.' && !point)); ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (digits > (1u << 24) / 10) {
            return false;
        }
        digits = digits * 10 + static_cast<std::uint32_t>(*p - '0');
        ++count;
        if (point) {
            --scale;
        }
    }
    if (count == 0) {
        return false;
    }
    if (p != stop) {
        if (*p != 'e' && *p != 'E') {
            return false;
        }
        ++p;
        const bool negative = TakeSign(p, stop);
        if (p == stop || stop - p > 3) {
            return false;
        }
        int exponent = 0;
        for (; p != stop; ++p) {
            if (*p < '0' || *p > '9') {
                return false;
            }
            exponent = exponent * 10 + (*p - '0');
        }
        scale += negative ? -exponent : exponent;
    }
    if (digits > (1u << 24) || scale < -10 || scale > 10) {
        return false;
    }
    const float significand = static_cast<float>(digits);
    out = scale < 0 ? significand / POWERS[-scale] : significand * POWERS[scale];
    return true;
}

// A float in the invariant form: an optional sign, digits with an optional point, an optional exponent.
bool ParseFloat(const char* p, const char* stop, float& out) {
    const bool negative = TakeSign(p, stop);
    // from_chars would take a second minus sign itself.
    if (p == stop || *p == '+' || *p == '-') {
        return false;
    }
    float value = 0.0f;
    if (QuickFloat(p, stop, value)) {
        out = negative ? -value : value;
        return true;
    }
    const auto [end, error] = std::from_chars(p, stop, value, std::chars_format::general);
    if (end != stop) {
        return false;
    }
    if (error == std::errc::result_out_of_range) {
        // Beyond the float range fails like an integer beyond 64 bits rather than becoming an infinity
        // that no text can carry back; too small a value is zero.
        if (DecimalMagnitude(p, stop) > 0) {
            return false;
        }
        value = 0.0f;
    } else if (error != std::errc()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

class Reader {
public:
    Reader(std::string_view json, FloatSelector floats)
        : m_at(json.data()), m_end(json.data() + json.size()), m_floats(floats) {}

    // On failure m_ok turns false and stays so; the value returned then is null and is thrown away.
    JsonValue ParseValue() {
        switch (LookAhead()) {
        case JSON::TOKEN_STRING: {
            std::string text;
            if (!ParseString(text)) {
                return Fail();
            }
            return JsonValue(std::move(text));
        }
        case JSON::TOKEN_NUMBER:
            return ParseNumber();
        case JSON::TOKEN_CURLY_OPEN:
            return ParseObject();
        case JSON::TOKEN_SQUARED_OPEN:
            return ParseArray();
        case JSON::TOKEN_TRUE:
            m_at += 4;
            return JsonValue(true);
        case JSON::TOKEN_FALSE:
            m_at += 5;
            return JsonValue(false);
        case JSON::TOKEN_NULL:
            m_at += 4;
            return JsonValue();
        default:
            return Fail();
        }
    }

    bool Ok() const { return m_ok; }

private:
    JsonValue Fail() {
        m_ok = false;
        return JsonValue();
    }

    // Members and items are gathered on shared stacks and moved into their container once it is complete,
    // so every container is allocated once at its final size.
    JsonValue ParseObject() {
        return ParseContainer<JSON::TOKEN_CURLY_CLOSE>(m_members, [this] {
            // The name is read in place; the value may push members of its own, so it is read apart.
            const std::size_t slot = m_members.size();
            if (!ParseString(m_members.emplace_back().first) || NextToken() != JSON::TOKEN_COLON) {
                return false;
            }
            JsonValue member = ParseValue();
            if (!m_ok) {
                return false;
            }
            m_members[slot].second = std::move(member);
            return true;
        });
    }

    JsonValue ParseArray() {
        return ParseContainer<JSON::TOKEN_SQUARED_CLOSE>(m_items, [this] {
            m_items.push_back(ParseValue());
            return m_ok;
        });
    }

    // An object or an array from its opening character to its closing one, each entry read by
    // parseEntry (false when it fails) onto the stack, from which the container takes its own.
    template <int CLOSE, class Entry, class ParseEntry>
    JsonValue ParseContainer(std::vector<Entry>& stack, ParseEntry parseEntry) {
        // Bounded so that hostile nesting cannot exhaust the stack.
        if (++m_depth > JSON::MAX_DEPTH) {
            return Fail();
        }
        const std::size_t base = stack.size();
        // Each token consumed here is one character, already looked at.
        ++m_at;
        while (true) {
            switch (LookAhead()) {
            case JSON::TOKEN_NONE:
                return Fail();
            case JSON::TOKEN_COMMA:
                ++m_at;
                break;
            case CLOSE: {
                ++m_at;
                --m_depth;
                const auto first = stack.begin() + static_cast<std::ptrdiff_t>(base);
                std::vector<Entry> entries(std::make_move_iterator(first),
                                           std::make_move_iterator(stack.end()));
                stack.erase(first, stack.end());
                if constexpr (CLOSE == JSON::TOKEN_CURLY_CLOSE) {
                    // A repeated name keeps its first place and takes the later value.
                    return JsonValue(JsonTable::FromEntries(std::move(entries)));
                } else {
                    return JsonValue(JsonList(std::move(entries)));
                }
            }
            default:
                if (!parseEntry()) {
                    return Fail();
                }
                break;
            }
        }
    }

    bool ParseString(std::string& out) {
        EatWhitespace();
        if (m_at == m_end) {
            return false;
        }
        // The opening quote, whatever character stands there; callers only arrive on an ASCII one.
        if (static_cast<unsigned char>(*m_at) < 0x80) {
            ++m_at;
        } else {
            JsonValue::ReadCodePoint(m_at, m_end);
        }
        const char* run = m_at;
        while (true) {
            m_at = SkipPlainRead(m_at, m_end);
            if (m_at == m_end) {
                return false;
            }
            const char c = *m_at;
            if (c == '"') {
                out.append(run, m_at);
                ++m_at;
                return true;
            }
            if (c == '\\') {
                out.append(run, m_at);
                ++m_at;
                if (!ParseEscape(out)) {
                    return false;
                }
                run = m_at;
                continue;
            }
            // The text is UTF-8: a malformed sequence is stored as U+FFFD, as a decoder of the text would,
            // so that every stored string is valid and writes back the same.
            const char* before = m_at;
            bool wellFormed = true;
            JsonValue::ReadCodePoint(m_at, m_end, wellFormed);
            if (!wellFormed) {
                out.append(run, before);
                out.append("\xEF\xBF\xBD");
                run = m_at;
            }
        }
    }

    // After a backslash.
    bool ParseEscape(std::string& out) {
        if (m_at == m_end) {
            return false;
        }
        const char c = *m_at;
        if (const char escaped = ESCAPED_CHAR[static_cast<unsigned char>(c)]) {
            out.push_back(escaped);
            ++m_at;
            return true;
        }
        if (c != 'u') {
            // Any other character is dropped with the backslash; a character is dropped whole, since a
            // string cannot hold half of a surrogate pair.
            JsonValue::ReadCodePoint(m_at, m_end);
            return true;
        }
        ++m_at;
        std::uint32_t unit = 0;
        if (!ReadHex4(unit)) {
            return false;
        }
        char32_t codePoint = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The two characters after the digits are taken as the backslash and u of the low half.
            std::uint32_t low = 0;
            if (!SkipUnits(2) || !ReadHex4(low)) {
                return false;
            }
            // A high surrogate without its low half fails the string.
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // So does a low surrogate on its own.
            return false;
        }
        JsonValue::AppendUtf8(out, codePoint);
        return true;
    }

    bool ReadHex4(std::uint32_t& unit) {
        if (m_end - m_at < 4) {
            return false;
        }
        // Unsigned, so no sign is taken; nor is a 0x.
        const auto [stop, error] = std::from_chars(m_at, m_at + 4, unit, 16);
        if (error != std::errc() || stop != m_at + 4) {
            return false;
        }
        m_at += 4;
        return true;
    }

    // Skips UTF-16 code units of the text. Stopping inside a surrogate pair would leave its low half as the
    // first of four hexadecimal digits, which it cannot be, so that fails at once.
    bool SkipUnits(int units) {
        while (units > 0) {
            if (m_at == m_end) {
                return false;
            }
            const char32_t codePoint = JsonValue::ReadCodePoint(m_at, m_end);
            units -= codePoint >= 0x10000 ? 2 : 1;
        }
        return units == 0;
    }

    JsonValue ParseNumber() {
        EatWhitespace();
        const char* start = m_at;
        bool hasPoint = false;
        bool hasLowerE = false;
        const char* stop = GetLastIndexOfNumber(hasPoint, hasLowerE);
        m_at = stop;
        const bool isFloat = hasPoint || (m_floats == FloatSelector::PointOrLowerE && hasLowerE);
        if (isFloat) {
            float value = 0.0f;
            if (!ParseFloat(start, stop, value)) {
                return Fail();
            }
            return JsonValue(value);
        }
        std::int64_t value = 0;
        if (!ParseInteger(start, stop, value)) {
            return Fail();
        }
        const std::ptrdiff_t length = stop - start;
        if (length <= 9 || (length <= 11 && value >= -std::numeric_limits<std::int32_t>::max() &&
                            value <= std::numeric_limits<std::int32_t>::max())) {
            return JsonValue(static_cast<std::int32_t>(value));
        }
        return JsonValue(value);
    }

    // One past the last character of the run of number characters at the position, noting on the way the
    // characters that select a float.
    const char* GetLastIndexOfNumber(bool& hasPoint, bool& hasLowerE) const {
        const char* p = m_at;
        for (; p != m_end && IsNumberChar(*p); ++p) {
            hasPoint = hasPoint || *p == '.';
            hasLowerE = hasLowerE || *p == 'e';
        }
        return p;
    }

    void EatWhitespace() {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')) {
            ++m_at;
        }
    }

    // The next token without consuming it; the blanks before it are consumed.
    int LookAhead() {
        EatWhitespace();
        return Classify(nullptr);
    }

    int NextToken() {
        EatWhitespace();
        std::ptrdiff_t length = 0;
        const int token = Classify(&length);
        m_at += length;
        return token;
    }

    int Classify(std::ptrdiff_t* length) const {
        std::ptrdiff_t consumed = 1;
        int token = JSON::TOKEN_NONE;
        if (m_at == m_end) {
            consumed = 0;
        } else {
            switch (*m_at) {
            case '{':
                token = JSON::TOKEN_CURLY_OPEN;
                break;
            case '}':
                token = JSON::TOKEN_CURLY_CLOSE;
                break;
            case '[':
                token = JSON::TOKEN_SQUARED_OPEN;
                break;
            case ']':
                token = JSON::TOKEN_SQUARED_CLOSE;
                break;
            case ':':
                token = JSON::TOKEN_COLON;
                break;
            case ',':
                token = JSON::TOKEN_COMMA;
                break;
            case '"':
                token = JSON::TOKEN_STRING;
                break;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                token = JSON::TOKEN_NUMBER;
                break;
            default: {
                // Keywords by their letters alone: what follows is not looked at.
                const std::string_view rest(m_at, static_cast<std::size_t>(m_end - m_at));
                if (rest.starts_with("false")) {
                    token = JSON::TOKEN_FALSE;
                    consumed = 5;
                } else if (rest.starts_with("true")) {
                    token = JSON::TOKEN_TRUE;
                    consumed = 4;
                } else if (rest.starts_with("null")) {
                    token = JSON::TOKEN_NULL;
                    consumed = 4;
                } else {
                    consumed = 0;
                }
                break;
            }
            }
        }
        if (length) {
            *length = consumed;
        }
        return token;
    }

    const char* m_at;
    const char* m_end;
    FloatSelector m_floats;
    int m_depth = 0;
    bool m_ok = true;
    std::vector<JsonTable::Entry> m_members;
    std::vector<JsonValue> m_items;
};

// The encode builder: a string filled up to a cursor, grown by doubling and cut to its length at the end,
// so that small appends are plain stores.
class TextBuilder {
public:
    explicit TextBuilder(std::string& text) : m_text(text) { m_text.resize(JSON::BUILDER_CAPACITY); }

    void Append(char c) {
        *Room(1) = c;
        ++m_size;
    }
    void Append(const char* text, std::size_t length) {
        std::memcpy(Room(length), text, length);
        m_size += length;
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Append(std::size_t count, char c) {
        std::memset(Room(count), c, count);
        m_size += count;
    }
    void Finish() { m_text.resize(m_size); }

private:
    char* Room(std::size_t length) {
        if (m_text.size() - m_size < length) {
            m_text.resize(std::max(m_text.size() * 2, m_size + length));
        }
        return m_text.data() + m_size;
    }

    std::string& m_text;
    std::size_t m_size = 0;
};

class Writer {
public:
    explicit Writer(TextBuilder& builder) : m_builder(builder) {}

    bool SerializeTable(const JsonTable& table) { return SerializeObject(table, false, 0); }

    bool SerializeValue(const JsonValue& value, bool isPretty, int prettyLevel) {
        switch (value.Kind()) {
        case JsonKind::String:
            SerializeString(value.AsString());
            return true;
        case JsonKind::Table:
            return SerializeObject(*value.AsTable(), isPretty, prettyLevel);
        case JsonKind::List:
            return SerializeArray(*value.AsList());
        case JsonKind::Null:
            m_builder.Append("null");
            return true;
        case JsonKind::Bool:
            m_builder.Append(value.AsBool() ? "true" : "false");
            return true;
        default:
            break;
        }
        if (IsNumeric(value)) {
            SerializeNumber(value);
            return true;
        }
        // Anything else cannot be written, and then nothing is.
        return false;
    }

private:
    // Every integral and floating kind; a bool is not a number.
    static bool IsNumeric(const JsonValue& value) { return value.IsNumber(); }

    bool SerializeObject(const JsonTable& table, bool isPretty, int prettyLevel) {
        if (!isPretty) {
            m_builder.Append('{');
            bool first = true;
            for (const auto& [key, member] : table) {
                if (!first) {
                    m_builder.Append(", ");
                }
                first = false;
                SerializeString(key);
                m_builder.Append(':');
                if (!SerializeValue(member, false, prettyLevel)) {
                    return false;
                }
            }
            m_builder.Append('}');
            return true;
        }
        // The indented form lists members by key, byte by byte, so that its text is stable.
        std::vector<const JsonTable::Entry*> members;
        members.reserve(table.Size());
        for (const JsonTable::Entry& entry : table) {
            members.push_back(&entry);
        }
        std::sort(members.begin(), members.end(),
                  [](const JsonTable::Entry* a, const JsonTable::Entry* b) { return a->first < b->first; });
        const std::size_t indent = 3 * static_cast<std::size_t>(prettyLevel);
        m_builder.Append("{\n");
        bool first = true;
        for (const JsonTable::Entry* entry : members) {
            if (!first) {
                m_builder.Append(",\n");
            }
            first = false;
            m_builder.Append(indent + 3, ' ');
            SerializeString(entry->first);
            m_builder.Append(": ");
            if (!SerializeValue(entry->second, true, prettyLevel + 1)) {
                return false;
            }
        }
        m_builder.Append('\n');
        m_builder.Append(indent, ' ');
        m_builder.Append('}');
        return true;
    }

    // Everything inside an array is compact, in either form.
    bool SerializeArray(const JsonList& list) {
        m_builder.Append('[');
        bool first = true;
        for (const JsonValue& item : list) {
            if (!first) {
                m_builder.Append(", ");
            }
            first = false;
            if (!SerializeValue(item, false, 0)) {
                return false;
            }
        }
        m_builder.Append(']');
        return true;
    }

    // Escapes by UTF-16 code unit: only 32 to 126 stand as they are.
    void SerializeString(std::string_view text) {
        m_builder.Append('"');
        const char* p = text.data();
        const char* end = p + text.size();
        while (p != end) {
            const char* run = p;
            p = SkipPlainWrite(p, end);
            m_builder.Append(run, static_cast<std::size_t>(p - run));
            if (p == end) {
                break;
            }
            const unsigned char c = static_cast<unsigned char>(*p);
            // The slash is plain here, so only the quote, the backslash and the controls with a letter
            // of their own take a short escape.
            if (const char letter = ESCAPE_LETTER[c]) {
                const char escape[] = {'\\', letter};
                m_builder.Append(escape, sizeof escape);
            } else if (c < 0x80) {
                AppendUnitEscape(c);
            } else {
                const char32_t codePoint = JsonValue::ReadCodePoint(p, end);
                if (codePoint < 0x10000) {
                    AppendUnitEscape(codePoint);
                } else {
                    AppendUnitEscape(0xD800 + ((codePoint - 0x10000) >> 10));
                    AppendUnitEscape(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
                }
                continue;
            }
            ++p;
        }
        m_builder.Append('"');
    }

    void AppendUnitEscape(char32_t unit) {
        const char escape[] = {'\\',
                               'u',
                               HEX_DIGITS[(unit >> 12) & 0xF],
                               HEX_DIGITS[(unit >> 8) & 0xF],
                               HEX_DIGITS[(unit >> 4) & 0xF],
                               HEX_DIGITS[unit & 0xF]};
        m_builder.Append(escape, sizeof escape);
    }

    // Every number goes through its 64-bit floating value, in the general form with at most 15 significant
    // digits. Integers below 10^15 are exact in a double and print the same through the integer path.
    void SerializeNumber(const JsonValue& value) {
        switch (value.Kind()) {
        case JsonKind::Int:
            AppendInteger(value.AsInt());
            return;
        case JsonKind::Long: {
            const std::int64_t number = value.AsLong();
            if (number > -EXACT_LIMIT && number < EXACT_LIMIT) {
                AppendInteger(number);
            } else {
                AppendDouble(static_cast<double>(number));
            }
            return;
        }
        default:
            AppendDouble(value.AsDouble());
            return;
        }
    }

    void AppendInteger(std::int64_t number) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        m_builder.Append(buffer, static_cast<std::size_t>(result.ptr - buffer));
    }

    void AppendDouble(double number) {
        // NaN and the infinities have no JSON form; null is what every peer reads back.
        if (!std::isfinite(number)) {
            m_builder.Append("null");
            return;
        }
        if (number == std::trunc(number) && std::fabs(number) < static_cast<double>(EXACT_LIMIT) &&
            !(number == 0.0 && std::signbit(number))) {
            AppendInteger(static_cast<std::int64_t>(number));
            return;
        }
        char buffer[40];
        char* end = FormatGeneral15(number, buffer);
        if (!end) {
            const auto result =
                std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15);
            end = result.ptr;
            std::replace(buffer, end, 'e', 'E');
        }
        m_builder.Append(buffer, static_cast<std::size_t>(end - buffer));
    }

    // The general format with 15 significant digits for a finite value with a decimal exponent from -5 to
    // 14, or null when this quick path cannot be sure of the rounding (then the exact formatter decides).
    // The value is scaled to 15 integer digits by an exact power of ten. That one product is below 2^50, so
    // it is off by at most 1/16 of the last digit, and a fraction further than that from one half rounds
    // the same as the exact value would.
    static char* FormatGeneral15(double number, char* out) {
        static constexpr double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double magnitude = std::fabs(number);
        if (!(magnitude >= 1e-5 && magnitude < 1e15)) {
            return nullptr;
        }
        // floor(log10(2) * binary exponent), within one of the decimal exponent.
        int exponent = (std::ilogb(magnitude) * 78913) >> 18;
        double scaled = 0.0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (14 - exponent < 0 || 14 - exponent > 22) {
                return nullptr;
            }
            scaled = magnitude * POWERS[14 - exponent];
            if (scaled < 1e14) {
                --exponent;
            } else if (scaled >= 1e15) {
                ++exponent;
            } else {
                break;
            }
        }
        if (!(scaled >= 1e14 && scaled < 1e15 - 1.0) || exponent < -5 || exponent > 14) {
            return nullptr;
        }
        std::uint64_t digits = static_cast<std::uint64_t>(scaled);
        const double fraction = scaled - static_cast<double>(digits);
        if (std::fabs(fraction - 0.5) <= 0.07) {
            return nullptr;
        }
        if (fraction > 0.5) {
            ++digits;
        }
        // Exactly 15 digits, written two at a time from the end.
        char text[15];
        for (int i = 13; i > 0; i -= 2) {
            const auto pair = static_cast<std::size_t>(digits % 100) * 2;
            digits /= 100;
            text[i] = DIGIT_PAIRS[pair];
            text[i + 1] = DIGIT_PAIRS[pair + 1];
        }
        text[0] = static_cast<char>('0' + digits);
        int length = 15;
        while (length > 1 && text[length - 1] == '0') {
            --length;
        }
        char* p = out;
        if (number < 0) {
            *p++ = '-';
        }
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) {
                *p++ = i < length ? text[i] : '0';
            }
            if (length > exponent + 1) {
                *p++ = '.';
                for (int i = exponent + 1; i < length; ++i) {
                    *p++ = text[i];
                }
            }
        } else if (exponent > -5) {
            *p++ = '0';
            *p++ = '.';
            for (int i = -1; i > exponent; --i) {
                *p++ = '0';
            }
            for (int i = 0; i < length; ++i) {
                *p++ = text[i];
            }
        } else {
            *p++ = text[0];
            if (length > 1) {
                *p++ = '.';
                for (int i = 1; i < length; ++i) {
                    *p++ = text[i];
                }
            }
            for (const char c : {'E', '-', '0', '5'}) {
                *p++ = c;
            }
        }
        return p;
    }

    static constexpr std::int64_t EXACT_LIMIT = 1'000'000'000'000'000;

    TextBuilder& m_builder;
};

// The text serialize writes, or nullopt (and no partial text) when it fails.
template <class Serialize>
std::optional<std::string> Write(Serialize serialize) {
    std::string text;
    TextBuilder builder(text);
    Writer writer(builder);
    if (!serialize(writer)) {
        return std::nullopt;
    }
    builder.Finish();
    return text;
}

} // namespace

JsonValue JSON::JsonDecode(std::string_view json) {
    bool success = true;
    return Decode(json, success, FloatSelector::PointOrLowerE);
}

JsonValue JSON::JsonDecode(std::string_view json, bool& success) {
    return Decode(json, success, FloatSelector::PointOrLowerE);
}

JsonValue JSON::JsonDecode(const char* json) {
    bool success = true;
    return JsonDecode(json, success);
}

JsonValue JSON::JsonDecode(const char* json, bool& success) {
    if (!json) {
        success = true;
        return JsonValue();
    }
    return Decode(json, success, FloatSelector::PointOrLowerE);
}

JsonValue JSON::JsonDecode(std::span<const std::uint8_t> json) {
    return DecodeAscii(json, FloatSelector::PointOrLowerE);
}

std::optional<std::string> JSON::JsonEncode(const JsonValue& json) {
    return Encode(json, false);
}

std::optional<std::string> JSON::JsonEncode(const JsonTable& table) {
    return Write([&table](Writer& writer) { return writer.SerializeTable(table); });
}

JsonValue JSON::Decode(std::string_view json, bool& success, FloatSelector floats) {
    success = true;
    Reader reader(json, floats);
    // Text after the first complete value is not looked at.
    JsonValue value = reader.ParseValue();
    if (!reader.Ok()) {
        // Every failure gives null, a top-level number that does not parse (1E5) included, so no caller
        // takes a half-read value for data.
        success = false;
        return JsonValue();
    }
    return value;
}

JsonValue JSON::DecodeAscii(std::span<const std::uint8_t> json, FloatSelector floats) {
    std::string text(json.size(), '?');
    std::transform(json.begin(), json.end(), text.begin(),
                   [](std::uint8_t byte) { return byte > 127 ? '?' : static_cast<char>(byte); });
    bool success = true;
    return Decode(text, success, floats);
}

std::optional<std::string> JSON::Encode(const JsonValue& json, bool isPretty) {
    return Write([&](Writer& writer) { return writer.SerializeValue(json, isPretty, 0); });
}
