/*
 * Forwards decoding and encoding to JSON, with point-only floats chosen for every decode; the text
 * overloads funnel into the string_view form that reports success, while bytes go straight to the
 * ASCII decoder.
 */
#include "core/JsonSerializer.h"

namespace OVCore::Utils {

JsonValue JsonSerializer::JsonDecode(std::string_view json) {
    bool success = true;
    return JsonDecode(json, success);
}

JsonValue JsonSerializer::JsonDecode(std::string_view json, bool& success) {
    return JSON::Decode(json, success, JSON::FloatSelector::PointOnly);
}

JsonValue JsonSerializer::JsonDecode(const char* json) {
    bool success = true;
    return JsonDecode(json, success);
}

JsonValue JsonSerializer::JsonDecode(const char* json, bool& success) {
    // Checked first because building a string_view from a null pointer is undefined behaviour.
    if (!json) {
        success = true;
        return JsonValue();
    }
    return JsonDecode(std::string_view(json), success);
}

JsonValue JsonSerializer::JsonDecode(std::span<const std::uint8_t> json) {
    return JSON::DecodeAscii(json, JSON::FloatSelector::PointOnly);
}

std::optional<std::string> JsonSerializer::JsonEncode(const JsonValue& json, bool isPretty) {
    return JSON::Encode(json, isPretty);
}

} // namespace OVCore::Utils
