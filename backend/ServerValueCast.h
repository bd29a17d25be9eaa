#pragma once

#include "backend/JsonValue.h"

#include <cstdint>
#include <string>

namespace Tarvo {

// The value conversions of the record fill. A value of exactly the field's kind is taken as it is;
// otherwise only the numeric conversions below apply, and anything else leaves the target alone.
class ServerValueCast {
public:
    // True for the number kinds the reader yields. A double (made by code, never by the reader) counts
    // as a float.
    static bool IsNumber(const JsonValue& value);

    // Each answers false, leaving out untouched, when the value cannot be held. A fraction is truncated
    // toward zero; a fraction beyond the target's range is refused rather than wrapped.
    static bool TryToCast(const JsonValue& value, bool& out);
    static bool TryToCast(const JsonValue& value, std::int32_t& out);
    static bool TryToCast(const JsonValue& value, std::int64_t& out);
    static bool TryToCast(const JsonValue& value, float& out);
    static bool TryToCast(const JsonValue& value, std::string& out);

    // The name of a value's kind, for diagnostic lines.
    static const char* KindName(const JsonValue& value);
};

} // namespace Tarvo
