#pragma once

#include "backend/JsonList.h"
#include "backend/JsonTable.h"

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The kinds of the value tree.
enum class JsonKind { Null, Bool, Int, Long, Float, Double, String, List, Table, Opaque };

// The integer types a value is made from; bool has its own kind.
template <typename T>
concept JsonIntegral = std::integral<T> && !std::same_as<T, bool>;

// A value of a kind the writer does not accept (an object of the caller's own); encoding a tree that holds
// one fails. The name is only for diagnostics and equality.
struct JsonOpaque {
    std::string m_typeName;

    bool operator==(const JsonOpaque& other) const = default;
};

// One node of the value tree the reader produces and the writer accepts. Value semantics: copies are deep,
// moves are cheap. Strings hold UTF-8; the rules stated in UTF-16 code units (escapes, surrogate pairs,
// lengths) are applied through the helpers at the end, which read a malformed sequence as U+FFFD.
class JsonValue {
public:
    JsonValue() noexcept {}
    JsonValue(std::nullptr_t) noexcept {}
    // Constrained so that pointers do not turn into bools.
    template <std::same_as<bool> T>
    JsonValue(T value) noexcept : m_kind(JsonKind::Bool), m_bits(value ? 1 : 0) {}
    // Narrow integers are ints; 64-bit ones and unsigned 32-bit ones are longs; an unsigned 64-bit value
    // beyond the long range is a double (the writer writes every number through a double anyway).
    template <JsonIntegral T>
    JsonValue(T value) noexcept {
        if constexpr (std::is_signed_v<T> ? sizeof(T) <= 4 : sizeof(T) < 4) {
            m_kind = JsonKind::Int;
            m_bits = Bits(static_cast<std::int32_t>(value));
        } else if constexpr (std::is_unsigned_v<T> && sizeof(T) >= 8) {
            if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
                m_kind = JsonKind::Double;
                m_bits = Bits(static_cast<double>(value));
            } else {
                m_kind = JsonKind::Long;
                m_bits = Bits(static_cast<std::int64_t>(value));
            }
        } else {
            m_kind = JsonKind::Long;
            m_bits = Bits(static_cast<std::int64_t>(value));
        }
    }
    template <std::floating_point T>
    JsonValue(T value) noexcept {
        if constexpr (std::same_as<T, float>) {
            m_kind = JsonKind::Float;
            m_bits = Bits(value);
        } else {
            m_kind = JsonKind::Double;
            m_bits = Bits(static_cast<double>(value));
        }
    }
    // A null pointer is the null value.
    JsonValue(const char* text);
    JsonValue(std::string text) noexcept : m_kind(JsonKind::String), m_string(std::move(text)) {}
    JsonValue(std::string_view text) : m_kind(JsonKind::String), m_string(text) {}
    JsonValue(JsonList list) noexcept : m_kind(JsonKind::List), m_list(std::move(list)) {}
    JsonValue(JsonTable table) noexcept : m_kind(JsonKind::Table), m_table(std::move(table)) {}
    JsonValue(JsonOpaque opaque) noexcept : m_kind(JsonKind::Opaque), m_opaque(std::move(opaque)) {}

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept { MoveFrom(std::move(other)); }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() {
        if (m_kind >= JsonKind::String) {
            Destroy();
        }
    }

    static JsonValue Opaque(std::string typeName) { return JsonValue(JsonOpaque{std::move(typeName)}); }
    static const JsonValue& Null();

    JsonKind Kind() const { return m_kind; }
    bool IsNull() const { return m_kind == JsonKind::Null; }
    bool IsBool() const { return m_kind == JsonKind::Bool; }
    bool IsInt() const { return m_kind == JsonKind::Int; }
    bool IsLong() const { return m_kind == JsonKind::Long; }
    bool IsFloat() const { return m_kind == JsonKind::Float; }
    bool IsDouble() const { return m_kind == JsonKind::Double; }
    // Int, long, float or double.
    bool IsNumber() const { return m_kind >= JsonKind::Int && m_kind <= JsonKind::Double; }
    bool IsString() const { return m_kind == JsonKind::String; }
    bool IsList() const { return m_kind == JsonKind::List; }
    bool IsTable() const { return m_kind == JsonKind::Table; }
    bool IsOpaque() const { return m_kind == JsonKind::Opaque; }

    // Typed getters. A number of any kind converts when its value fits the asked type (floating values are
    // rounded to the nearest integer, ties to even); anything else gives the default. Only a bool is a bool
    // and only a string is a string: nothing is parsed or formatted here.
    bool AsBool(bool defaultValue = false) const {
        return m_kind == JsonKind::Bool ? m_bits != 0 : defaultValue;
    }
    std::int32_t AsInt(std::int32_t defaultValue = 0) const;
    std::int64_t AsLong(std::int64_t defaultValue = 0) const;
    float AsFloat(float defaultValue = 0.0f) const;
    double AsDouble(double defaultValue = 0.0) const;
    // The empty text when the value is not a string.
    const std::string& AsString() const;
    std::string AsString(std::string_view defaultValue) const;

    // Null when the value is of another kind.
    JsonList* AsList() { return m_kind == JsonKind::List ? &m_list : nullptr; }
    const JsonList* AsList() const { return m_kind == JsonKind::List ? &m_list : nullptr; }
    JsonTable* AsTable() { return m_kind == JsonKind::Table ? &m_table : nullptr; }
    const JsonTable* AsTable() const { return m_kind == JsonKind::Table ? &m_table : nullptr; }
    const JsonOpaque* AsOpaque() const { return m_kind == JsonKind::Opaque ? &m_opaque : nullptr; }

    // Member access when the value is a table; a value of another kind has no members.
    const JsonValue* Find(std::string_view key) const;
    const JsonValue& Get(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Same kind and equal contents; int 5 and long 5 differ, tables compare as maps.
    bool operator==(const JsonValue& other) const;

    // Length of a text in UTF-16 code units (a character outside the basic plane counts two).
    static std::size_t Utf16Length(std::string_view text);
    // Reads one character at p and moves p past it. A malformed sequence is U+FFFD and p moves past its
    // maximal valid prefix (at least one byte), as a UTF-8 decoder replaces it.
    static char32_t ReadCodePoint(const char*& p, const char* end);
    static char32_t ReadCodePoint(const char*& p, const char* end, bool& wellFormed);
    static void AppendUtf8(std::string& out, char32_t codePoint);

private:
    static std::uint64_t Bits(std::int32_t value) { return static_cast<std::uint64_t>(std::int64_t{value}); }
    static std::uint64_t Bits(std::int64_t value) { return static_cast<std::uint64_t>(value); }
    static std::uint64_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
    static std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }
    std::int32_t IntBits() const { return static_cast<std::int32_t>(static_cast<std::int64_t>(m_bits)); }
    std::int64_t LongBits() const { return static_cast<std::int64_t>(m_bits); }
    float FloatBits() const { return std::bit_cast<float>(static_cast<std::uint32_t>(m_bits)); }
    double DoubleBits() const { return std::bit_cast<double>(m_bits); }

    void Destroy() noexcept;
    void CopyFrom(const JsonValue& other);
    void MoveFrom(JsonValue&& other) noexcept;

    JsonKind m_kind = JsonKind::Null;
    union {
        // Every scalar kind as one 64-bit word, so that moves and copies of scalars are one load and store
        // of the same width.
        std::uint64_t m_bits = 0;
        std::string m_string;
        JsonList m_list;
        JsonTable m_table;
        JsonOpaque m_opaque;
    };
};

// Members of the containers that need the complete value type.

inline std::size_t JsonList::Size() const {
    return m_items.size();
}
inline bool JsonList::Empty() const {
    return m_items.empty();
}
inline JsonValue& JsonList::operator[](std::size_t index) {
    return m_items[index];
}
inline const JsonValue& JsonList::operator[](std::size_t index) const {
    return m_items[index];
}
inline JsonValue& JsonList::Push(JsonValue value) {
    return m_items.emplace_back(std::move(value));
}
inline JsonList::iterator JsonList::begin() {
    return m_items.begin();
}
inline JsonList::iterator JsonList::end() {
    return m_items.end();
}
inline JsonList::const_iterator JsonList::begin() const {
    return m_items.begin();
}
inline JsonList::const_iterator JsonList::end() const {
    return m_items.end();
}

inline std::size_t JsonTable::Size() const {
    return m_entries.size();
}
inline bool JsonTable::Empty() const {
    return m_entries.empty();
}
inline JsonTable::const_iterator JsonTable::begin() const {
    return m_entries.begin();
}
inline JsonTable::const_iterator JsonTable::end() const {
    return m_entries.end();
}
inline const std::string& JsonTable::KeyAt(std::size_t index) const {
    return m_entries[index].first;
}
inline JsonValue& JsonTable::ValueAt(std::size_t index) {
    return m_entries[index].second;
}
inline const JsonValue& JsonTable::ValueAt(std::size_t index) const {
    return m_entries[index].second;
}

// The move paths of the value, inline because the reader and writer spend their time in them.

inline JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    if (m_kind < JsonKind::String) {
        // A scalar holds nothing that other could live in.
        MoveFrom(std::move(other));
    } else {
        // Moved out first: other may live inside this value.
        JsonValue taken;
        taken.MoveFrom(std::move(other));
        Destroy();
        MoveFrom(std::move(taken));
    }
    return *this;
}

inline void JsonValue::Destroy() noexcept {
    switch (m_kind) {
    case JsonKind::String:
        m_string.~basic_string();
        break;
    case JsonKind::List:
        m_list.~JsonList();
        break;
    case JsonKind::Table:
        m_table.~JsonTable();
        break;
    case JsonKind::Opaque:
        m_opaque.~JsonOpaque();
        break;
    default:
        break;
    }
    m_kind = JsonKind::Null;
    m_bits = 0;
}

// Expects this value to hold nothing; other is left null.
inline void JsonValue::MoveFrom(JsonValue&& other) noexcept {
    switch (other.m_kind) {
    case JsonKind::String:
        new (&m_string) std::string(std::move(other.m_string));
        other.m_string.~basic_string();
        break;
    case JsonKind::List:
        new (&m_list) JsonList(std::move(other.m_list));
        other.m_list.~JsonList();
        break;
    case JsonKind::Table:
        new (&m_table) JsonTable(std::move(other.m_table));
        other.m_table.~JsonTable();
        break;
    case JsonKind::Opaque:
        new (&m_opaque) JsonOpaque(std::move(other.m_opaque));
        other.m_opaque.~JsonOpaque();
        break;
    default:
        m_bits = other.m_bits;
        break;
    }
    m_kind = other.m_kind;
    other.m_kind = JsonKind::Null;
    other.m_bits = 0;
}
