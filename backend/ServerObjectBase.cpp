/*
 * Fills records from JSON tables and exports them again, driven by one key map per concrete record
 * type. ParseResponse keeps the table and either fills the mapped fields at once or leaves that to
 * Populate, which export and the dependency query call first. GetKeyMap builds the map on first
 * use by running the derived type's AddMappings under the mappings lock.
 */
#include "backend/ServerObjectBase.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"

#include <cassert>
#include <typeindex>

namespace Tarvo {

bool ServerObjectBase::IsNewer(const ServerObjectBase*) const {
    return true;
}

void ServerObjectBase::Initialise(const std::string&) {}

void ServerObjectBase::ParseResponePartial(const JsonTable&, bool) {}

std::optional<std::string> ServerObjectBase::GetObjectID() const {
    return std::nullopt;
}

std::optional<std::vector<std::string>> ServerObjectBase::GetCacheDependecies() {
    Populate();
    return std::nullopt;
}

void ServerObjectBase::ParseResponse(std::shared_ptr<const JsonTable> responseData, bool populateNow) {
    m_responseData = std::move(responseData);
    if (!m_responseData) {
        return;
    }
    if (populateNow) {
        ParseResponseInternal(*m_responseData);
        m_populated = true;
    } else {
        // m_populated is left alone here, so a record not yet filled can still get its remaining
        // fields from the kept table through Populate.
        ParseResponePartial(*m_responseData, false);
    }
}

void ServerObjectBase::ParseResponse(JsonTable responseData, bool populateNow) {
    ParseResponse(std::make_shared<const JsonTable>(std::move(responseData)), populateNow);
}

void ServerObjectBase::Populate() {
    if (m_populated || !m_responseData) {
        return;
    }
    ParseResponseInternal(*m_responseData);
    m_populated = true;
}

void ServerObjectBase::ParseResponseInternal(const JsonTable& table, bool initEmptyArrays) {
    const ServerObjectMappings::KeyMap& map = GetKeyMap();
    for (std::size_t i = 0; i < map.Size(); ++i) {
        const JsonValue* value = table.Find(map.Keys()[i]);
        // An absent or null key leaves the field at its current value, and Parse may rely on a
        // value that is not null.
        if (value == nullptr || value->IsNull()) {
            continue;
        }
        map.At(i).field->Parse(*this, map.Keys()[i], *value, initEmptyArrays);
    }
}

JsonTable ServerObjectBase::GenerateHashTable(bool onlyUploadableFields) {
    // A record parsed lazily would otherwise export defaults for the fields it has not read yet.
    Populate();
    const ServerObjectMappings::KeyMap& map = GetKeyMap();
    JsonTable table;
    for (std::size_t i = 0; i < map.Size(); ++i) {
        const ServerObjectMappings::MapObject& mapObject = map.At(i);
        if (onlyUploadableFields && !mapObject.uploadable) {
            continue;
        }
        table.Set(map.Keys()[i], mapObject.field->Export(*this, onlyUploadableFields));
    }
    return table;
}

// Copies by way of JSON: every mapped key of the other record is exported, uploadable or not, and
// this record's own key map decides which are read. The other record is not const because
// exporting may populate it.
void ServerObjectBase::Clone(ServerObjectBase& other) {
    ParseResponseInternal(other.GenerateHashTable(false), true);
}

void ServerObjectBase::Print(const std::string&, int) const {}

const ServerObjectMappings::KeyMap& ServerObjectBase::GetKeyMap() {
    if (const ServerObjectMappings::KeyMap* map = m_keyMap.load(std::memory_order_acquire)) {
        return *map;
    }
    // typeid on the object gives the most derived type, so a base class and its derived type each
    // get their own map.
    const std::type_index type(typeid(*this));
    std::lock_guard lock(ServerObjectMappings::Lock());
    // The empty map is entered before AddMappings runs. A field that leads back to the same type
    // then finds a map in BuildKeyMap, and the recursion ends. The lock stays held until all rows
    // are in.
    if (ServerObjectMappings::CreateNewType(type)) {
        AddMappings();
    }
    const ServerObjectMappings::KeyMap* map = ServerObjectMappings::GetKeyMap(type);
    // Release pairs with the acquire load above: a thread that sees the pointer also sees the
    // finished map, and later calls on this record skip the lock.
    m_keyMap.store(map, std::memory_order_release);
    return *map;
}

void ServerObjectBase::AddMapping(std::initializer_list<Mapping> mappings) {
    for (const Mapping& mapping : mappings) {
        AddMapping(mapping);
    }
}

void ServerObjectBase::AddMapping(const Mapping& mapping) {
    // A row naming a member of an unrelated type would reach into the wrong object.
    if (!mapping.m_declaredOn(*this)) {
        assert(false && "mapped member is not a member of this record");
        Core::Debugging::Debugger::Error(std::string("Key ") + mapping.m_serverKey +
                                             " names a member of another type",
                                         SharedSystems::SERVER_OBJECT);
        return;
    }
    ServerObjectMappings::AddMapping(typeid(*this), mapping.m_serverKey, mapping.m_field,
                                     mapping.m_uploadable);
    // Runs after the row is added and still under the lock taken in GetKeyMap, which is why that
    // lock must be recursive.
    mapping.m_buildNestedMaps();
}

} // namespace Tarvo
