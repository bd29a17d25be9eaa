/*
 * Gives documents their common keys, their local creation and the rule for replacing a cached
 * copy. A lazy parse reads only the common keys, through the key map of a plain document, while a
 * full parse uses the map of the record's own type.
 */
#include "backend/ServerObjectDocument.h"

#include "backend/ServerObjectFactory.h"

#include <typeindex>

namespace Tarvo {

bool ServerObjectDocument::IsNewer(const ServerObjectBase* cached) const {
    const auto* cachedDocument = dynamic_cast<const ServerObjectDocument*>(cached);
    // Reached for a null pointer as well as for a cached record that is not a document.
    if (cachedDocument == nullptr) {
        return true;
    }
    // The cached copy is the one asked, so it can hold its place whatever the timestamps say.
    if (cachedDocument->DisableOverwriteCache()) {
        return false;
    }
    // With 1000 cached, a fresh 1001 replaces it and a fresh 1000 does not.
    return cachedDocument->updatedOn < updatedOn;
}

void ServerObjectDocument::Initialise(const std::string& id) {
    isTempObject = true;
    objectID = id;
    // Looked up by the exact concrete type, so it is empty when that type was never registered.
    objectType = ServerObjectFactory::GetObjectType(typeid(*this));
}

void ServerObjectDocument::ParseResponePartial(const JsonTable& table, bool initEmptyArrays) {
    // The plain document's map, whatever this record's own map binds to the same keys.
    static ServerObjectDocument s_plain;
    // These fields are bound to ServerObjectDocument members, so they can be parsed into any
    // record derived from it.
    const ServerObjectMappings::KeyMap& map = s_plain.GetKeyMap();
    for (std::size_t i = 0; i < map.Size(); ++i) {
        const JsonValue* value = table.Find(map.Keys()[i]);
        if (value == nullptr || value->IsNull()) {
            continue;
        }
        map.At(i).field->Parse(*this, map.Keys()[i], *value, initEmptyArrays);
    }
}

std::optional<std::string> ServerObjectDocument::GetObjectID() const {
    return objectID;
}

bool ServerObjectDocument::DisableOverwriteCache() const {
    return false;
}

void ServerObjectDocument::AddMappings() {
    AddMapping({
        {OBJECT_ID, &ServerObjectDocument::objectID},
        {OBJECT_TYPE, &ServerObjectDocument::objectType},
        {DELETED_ON, &ServerObjectDocument::deletedOn},
        {CREATED_ON, &ServerObjectDocument::createdOn},
        {UPDATED_ON, &ServerObjectDocument::updatedOn},
    });
}

} // namespace Tarvo
