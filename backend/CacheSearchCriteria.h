#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>

namespace Tarvo {

class ServerObjectBase;

// A query over the cached records: those of a record type (or derived from it) whose JSON keys
// hold the given texts.
struct CacheSearchCriteria {
    // True when a record is of the searched type or derives from it.
    std::function<bool(const ServerObjectBase&)> type;
    // Shown in diagnostics only.
    std::string typeName;
    // JSON key -> the text it must hold; none matches only a missing or non-text value.
    std::map<std::string, std::optional<std::string>> fieldData;
    bool includeInServerResponse = false;

    template <class T>
    static CacheSearchCriteria Of() {
        CacheSearchCriteria criteria;
        criteria.type = [](const ServerObjectBase& record) {
            return dynamic_cast<const T*>(&record) != nullptr;
        };
        criteria.typeName = typeid(T).name();
        return criteria;
    }
};

} // namespace Tarvo
