#pragma once

#include "backend/JSON.h"
#include "backend/JsonValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace OVCore::Utils {

// The codec of the install-attribution provider: the reader and writer of JSON, with two differences.
// Only a point makes a number a float (1e5 is read by the integer rules and fails), and the writer has an
// indented form.
class JsonSerializer {
public:
    static constexpr int TOKEN_NONE = JSON::TOKEN_NONE;
    static constexpr int TOKEN_CURLY_OPEN = JSON::TOKEN_CURLY_OPEN;
    static constexpr int TOKEN_CURLY_CLOSE = JSON::TOKEN_CURLY_CLOSE;
    static constexpr int TOKEN_SQUARED_OPEN = JSON::TOKEN_SQUARED_OPEN;
    static constexpr int TOKEN_SQUARED_CLOSE = JSON::TOKEN_SQUARED_CLOSE;
    static constexpr int TOKEN_COLON = JSON::TOKEN_COLON;
    static constexpr int TOKEN_COMMA = JSON::TOKEN_COMMA;
    static constexpr int TOKEN_STRING = JSON::TOKEN_STRING;
    static constexpr int TOKEN_NUMBER = JSON::TOKEN_NUMBER;
    static constexpr int TOKEN_TRUE = JSON::TOKEN_TRUE;
    static constexpr int TOKEN_FALSE = JSON::TOKEN_FALSE;
    static constexpr int TOKEN_NULL = JSON::TOKEN_NULL;
    static constexpr int BUILDER_CAPACITY = JSON::BUILDER_CAPACITY;

    static JsonValue JsonDecode(std::string_view json);
    static JsonValue JsonDecode(std::string_view json, bool& success);
    // A null text gives null with success true.
    static JsonValue JsonDecode(const char* json);
    static JsonValue JsonDecode(const char* json, bool& success);
    // The bytes are read as ASCII: each byte above 127 becomes '?'.
    static JsonValue JsonDecode(std::span<const std::uint8_t> json);

    // The compact text, or with isPretty the indented one: objects one member a line, keys in byte order,
    // three spaces a level; arrays and everything in them stay compact. nullopt where JSON gives it.
    static std::optional<std::string> JsonEncode(const JsonValue& json, bool isPretty);
};

} // namespace OVCore::Utils
