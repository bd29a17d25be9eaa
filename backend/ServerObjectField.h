#pragma once

#include "backend/JsonValue.h"

#include <string_view>

namespace Tarvo {

class ServerObjectBase;

// One field of a record type as its key map reaches it: fills it from a JSON value and exports it.
class ServerObjectField {
public:
    virtual ~ServerObjectField() = default;

    // value is present and not null; record is of the type whose key map holds this field.
    virtual void Parse(ServerObjectBase& record, std::string_view serverKey, const JsonValue& value,
                       bool initEmptyArrays) const = 0;
    virtual JsonValue Export(ServerObjectBase& record, bool onlyUploadableFields) const = 0;
};

} // namespace Tarvo
