/*
 * Gives access to the list or table inside a JSON value, or logs a warning and gives an empty one
 * when the value is of another kind, so callers can loop over the result without testing it.
 */
#include "backend/ServerValueShape.h"

#include "backend/ServerValueCast.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"

#include <string>

namespace Tarvo {
namespace {

void LogWrongKind(std::string_view serverKey, const JsonValue& value, const char* expected) {
    Core::Debugging::Debugger::Log("Key " + std::string(serverKey) + " holds a " +
                                       ServerValueCast::KindName(value) + ", expected a " + expected,
                                   Core::Debugging::Debugger::WARNING, SharedSystems::SERVER_OBJECT);
}

} // namespace

const JsonList& ServerValueShape::ListOf(const JsonValue& value, std::string_view serverKey) {
    // Static because the function returns a reference, which would dangle if it pointed at a
    // local.
    static const JsonList s_empty;
    if (const JsonList* list = value.AsList()) {
        return *list;
    }
    LogWrongKind(serverKey, value, "list");
    return s_empty;
}

const JsonTable& ServerValueShape::TableOf(const JsonValue& value, std::string_view serverKey) {
    static const JsonTable s_empty;
    if (const JsonTable* table = value.AsTable()) {
        return *table;
    }
    LogWrongKind(serverKey, value, "table");
    return s_empty;
}

} // namespace Tarvo
