#pragma once

#include "backend/JsonValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The text codec of everything the game stores and sends. The reader is lenient and types numbers by the
// characters of their text; the writer gives one compact line. Peers depend on both exactly.
class JSON {
public:
    static constexpr int TOKEN_NONE = 0;
    static constexpr int TOKEN_CURLY_OPEN = 1;
    static constexpr int TOKEN_CURLY_CLOSE = 2;
    static constexpr int TOKEN_SQUARED_OPEN = 3;
    static constexpr int TOKEN_SQUARED_CLOSE = 4;
    static constexpr int TOKEN_COLON = 5;
    static constexpr int TOKEN_COMMA = 6;
    static constexpr int TOKEN_STRING = 7;
    static constexpr int TOKEN_NUMBER = 8;
    static constexpr int TOKEN_TRUE = 9;
    static constexpr int TOKEN_FALSE = 10;
    static constexpr int TOKEN_NULL = 11;

    // Initial capacity of the encode builder.
    static constexpr int BUILDER_CAPACITY = 2000;

    // Nesting deeper than this fails the decode rather than exhausting the stack.
    static constexpr int MAX_DEPTH = 512;

    // Null for a malformed text; use the overload with the flag to tell it from a decoded null.
    static JsonValue JsonDecode(std::string_view json);
    // success is true unless the text is malformed (then the result is null).
    static JsonValue JsonDecode(std::string_view json, bool& success);
    // A null text gives null with success true.
    static JsonValue JsonDecode(const char* json);
    static JsonValue JsonDecode(const char* json, bool& success);
    // The bytes are read as ASCII: each byte above 127 becomes '?'.
    static JsonValue JsonDecode(std::span<const std::uint8_t> json);

    // The compact text, or nullopt when the value or anything inside it is of a kind the writer does not
    // accept; no partial text is ever returned.
    static std::optional<std::string> JsonEncode(const JsonValue& json);
    // The same for a table held on its own, without copying it into a value.
    static std::optional<std::string> JsonEncode(const JsonTable& table);

    // The one reader and writer, shared with OVCore::Utils::JsonSerializer, which selects floats by the
    // point alone and has an indented form.
    enum class FloatSelector { PointOrLowerE, PointOnly };
    static JsonValue Decode(std::string_view json, bool& success, FloatSelector floats);
    static JsonValue DecodeAscii(std::span<const std::uint8_t> json, FloatSelector floats);
    static std::optional<std::string> Encode(const JsonValue& json, bool isPretty);
};
