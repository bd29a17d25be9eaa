// Feeds arbitrary text to both JSON readers and checks what must hold for any input: no crash or
// sanitizer report, failure gives null, the compact text is printable ASCII on one line, and a decoded
// value whose numbers survive their text form reads back equal from both the compact and indented forms.

#include "backend/JSON.h"
#include "core/JsonSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

using OVCore::Utils::JsonSerializer;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Floats come back as ints or fail (1E+15) through their text, and longs of 16 digits or more come back as
// floats; everything else survives.
bool SurvivesText(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Float:
    case JsonKind::Double:
        return false;
    case JsonKind::Long:
        return value.AsLong() > -1'000'000'000'000'000 && value.AsLong() < 1'000'000'000'000'000;
    case JsonKind::List:
        for (const JsonValue& item : *value.AsList()) {
            if (!SurvivesText(item)) {
                return false;
            }
        }
        return true;
    case JsonKind::Table:
        for (const auto& [key, member] : *value.AsTable()) {
            if (!SurvivesText(member)) {
                return false;
            }
        }
        return true;
    default:
        return true;
    }
}

// A long that fits an int reads back as an int, so integers compare by value.
bool SameValue(const JsonValue& a, const JsonValue& b) {
    const bool aInteger = a.IsInt() || a.IsLong();
    const bool bInteger = b.IsInt() || b.IsLong();
    if (aInteger || bInteger) {
        return aInteger && bInteger && a.AsLong() == b.AsLong();
    }
    if (a.Kind() != b.Kind()) {
        return false;
    }
    if (const JsonList* list = a.AsList()) {
        const JsonList& other = *b.AsList();
        if (list->Size() != other.Size()) {
            return false;
        }
        for (std::size_t i = 0; i < list->Size(); ++i) {
            if (!SameValue((*list)[i], other[i])) {
                return false;
            }
        }
        return true;
    }
    if (const JsonTable* table = a.AsTable()) {
        const JsonTable& other = *b.AsTable();
        if (table->Size() != other.Size()) {
            return false;
        }
        for (const auto& [key, member] : *table) {
            const JsonValue* theirs = other.Find(key);
            if (!theirs || !SameValue(member, *theirs)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    bool success = false;
    const JsonValue value = JSON::JsonDecode(text, success);
    Require(success || value.IsNull());
    bool serializerSuccess = false;
    const JsonValue serializerValue = JsonSerializer::JsonDecode(text, serializerSuccess);
    Require(serializerSuccess || serializerValue.IsNull());
    JSON::JsonDecode(std::span<const std::uint8_t>(data, size));

    if (!success) {
        return 0;
    }
    const auto encoded = JSON::JsonEncode(value);
    Require(encoded.has_value());
    for (const char c : *encoded) {
        Require(c >= 32 && c <= 126);
    }
    if (!SurvivesText(value)) {
        // Still read back without harm, whatever the result.
        JSON::JsonDecode(*encoded);
        return 0;
    }
    bool again = false;
    const JsonValue back = JSON::JsonDecode(*encoded, again);
    Require(again && SameValue(back, value));
    Require(JSON::JsonEncode(back) == encoded);

    const auto pretty = JsonSerializer::JsonEncode(value, true);
    Require(pretty.has_value());
    const JsonValue fromPretty = JsonSerializer::JsonDecode(*pretty, again);
    Require(again && SameValue(fromPretty, value));
    return 0;
}
