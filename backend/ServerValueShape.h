#pragma once

#include "backend/JsonValue.h"

#include <string_view>

namespace Tarvo {

// Takes a value as a list or a table for the record fill: one of the wrong kind counts as empty, with a
// diagnostic line naming the key.
class ServerValueShape {
public:
    static const JsonList& ListOf(const JsonValue& value, std::string_view serverKey);
    static const JsonTable& TableOf(const JsonValue& value, std::string_view serverKey);
};

} // namespace Tarvo
