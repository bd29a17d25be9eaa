#pragma once

#include "backend/ServerValue.h"

#include <memory>
#include <utility>

namespace TarvoObjects {

// A record the back end sends for one platform's players only, preferred over the general one
// whenever the document holds it. So its absence must survive the settings cache: the general
// export writes a missing record as an empty table, which read back on the next launch became an
// empty record that hid the general one (no interstitial location, so none for returning players).
template <typename R>
class PlatformRecord : public std::shared_ptr<R> {
public:
    using std::shared_ptr<R>::shared_ptr;
    PlatformRecord() = default;
    PlatformRecord(std::shared_ptr<R> record) : std::shared_ptr<R>(std::move(record)) {}
};

} // namespace TarvoObjects

namespace Tarvo {

template <typename R>
struct ServerValue<TarvoObjects::PlatformRecord<R>> : ServerValue<std::shared_ptr<R>> {
    // Cache files written before absence was kept hold an empty table for a missing record.
    static void Fill(TarvoObjects::PlatformRecord<R>& field, std::string_view serverKey,
                     const JsonValue& value, bool initEmptyArrays) {
        const JsonTable* table = value.AsTable();
        if (!field && table != nullptr && table->Empty()) {
            return;
        }
        ServerValue<std::shared_ptr<R>>::Fill(field, serverKey, value, initEmptyArrays);
    }
    static JsonValue ExportField(const TarvoObjects::PlatformRecord<R>& field, bool onlyUploadableFields) {
        return field ? JsonValue(field->GenerateHashTable(onlyUploadableFields)) : JsonValue();
    }
};

} // namespace Tarvo
