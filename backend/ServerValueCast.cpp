/*
 * Converts a JSON value to a C++ scalar according to the value's kind, and writes the target only
 * once the conversion is known to hold. Both integer overloads share CastToInteger, which passes
 * fractional kinds on to TruncateToInteger; bool, float and string have rules of their own. The
 * fills in ServerValue.h depend on the untouched target to keep a default or an earlier value.
 */
#include "backend/ServerValueCast.h"

#include <cmath>
#include <limits>

namespace Tarvo {
namespace {

// Only for the Float and Double kinds, which the caller has already told apart from the rest.
// Widening a float to a double loses nothing, so one truncation serves both.
double FloatingOf(const JsonValue& value) {
    return value.IsFloat() ? static_cast<double>(value.AsFloat()) : value.AsDouble();
}

template <typename Int>
bool TruncateToInteger(double value, Int& out) {
    // NaN must be stopped here: it compares false with both bounds and would pass the range test
    // below.
    if (!std::isfinite(value)) {
        return false;
    }
    const double truncated = std::trunc(value);
    // Both bounds are powers of two, so the comparison is exact; a cast outside them is undefined.
    const double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    // The upper bound is the negated minimum, since the largest 64-bit integer has no exact
    // double. For int32, 2147483647.9 truncates to 2147483647 and passes, while 2147483648.0 is
    // refused.
    if (truncated < lowest || truncated >= -lowest) {
        return false;
    }
    out = static_cast<Int>(truncated);
    return true;
}

// A long fits only the 64-bit integer, even when its value would fit a narrower one.
template <typename Int>
bool CastToInteger(const JsonValue& value, Int& out) {
    switch (value.Kind()) {
    case JsonKind::Int:
        out = value.AsInt();
        return true;
    case JsonKind::Long:
        if constexpr (sizeof(Int) < sizeof(std::int64_t)) {
            return false;
        } else {
            out = value.AsLong();
            return true;
        }
    case JsonKind::Float:
    case JsonKind::Double:
        return TruncateToInteger(FloatingOf(value), out);
    default:
        return false;
    }
}

} // namespace

bool ServerValueCast::IsNumber(const JsonValue& value) {
    return value.IsNumber();
}

bool ServerValueCast::TryToCast(const JsonValue& value, bool& out) {
    if (!value.IsBool()) {
        return false;
    }
    out = value.AsBool();
    return true;
}

bool ServerValueCast::TryToCast(const JsonValue& value, std::int32_t& out) {
    return CastToInteger(value, out);
}

bool ServerValueCast::TryToCast(const JsonValue& value, std::int64_t& out) {
    return CastToInteger(value, out);
}

bool ServerValueCast::TryToCast(const JsonValue& value, float& out) {
    switch (value.Kind()) {
    case JsonKind::Float:
        out = value.AsFloat();
        return true;
    case JsonKind::Int:
        // Large ints are rounded to a nearby float: 16777217 becomes 16777216.
        out = static_cast<float>(value.AsLong());
        return true;
    case JsonKind::Double: {
        // Infinity and NaN pass the range test and are cast as they are, unlike in the integer
        // casts; a finite 1e39 is refused.
        const double wide = value.AsDouble();
        // Out of the float range the narrowing cast is undefined.
        if (std::isfinite(wide) && std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
        out = static_cast<float>(wide);
        return true;
    }
    default:
        // A long stays out of a float.
        return false;
    }
}

bool ServerValueCast::TryToCast(const JsonValue& value, std::string& out) {
    if (!value.IsString()) {
        return false;
    }
    out = value.AsString();
    return true;
}

const char* ServerValueCast::KindName(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Bool:
        return "bool";
    case JsonKind::Int:
        return "int";
    case JsonKind::Long:
        return "long";
    case JsonKind::Float:
        return "float";
    case JsonKind::Double:
        return "double";
    case JsonKind::String:
        return "string";
    case JsonKind::List:
        return "list";
    case JsonKind::Table:
        return "table";
    case JsonKind::Opaque:
        return "opaque";
    }
    // The switch has no default, so a compiler can warn when a new kind is not named above; only a
    // value outside the listed kinds gets here.
    return "unknown";
}

} // namespace Tarvo
