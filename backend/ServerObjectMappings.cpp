/*
 * Stores, for each record type, the ordered JSON keys and the fields they fill. A build goes
 * through CreateNewType and then AddMapping for each row, with the caller holding Lock throughout;
 * the lookups go through GetKeyMap and return pointers into the stored maps.
 */
#include "backend/ServerObjectMappings.h"

namespace Tarvo {

bool ServerObjectMappings::KeyMap::Add(std::string serverKey, MapObject mapObject) {
    if (m_index.find(std::string_view(serverKey)) != m_index.end()) {
        return false;
    }
    // The index is the key's position in both vectors, taken before they grow: the third key gets
    // 2. The key is copied here because the next line moves it away.
    m_index.emplace(serverKey, m_keys.size());
    m_keys.push_back(std::move(serverKey));
    m_objects.push_back(std::move(mapObject));
    return true;
}

const ServerObjectMappings::MapObject* ServerObjectMappings::KeyMap::Find(std::string_view serverKey) const {
    const auto it = m_index.find(serverKey);
    // The pointer goes into a vector, so a later Add to the same map can invalidate it; look keys
    // up only once the map is complete.
    return it == m_index.end() ? nullptr : &m_objects[it->second];
}

std::recursive_mutex& ServerObjectMappings::Lock() {
    static std::recursive_mutex s_lock;
    return s_lock;
}

std::unordered_map<std::type_index, ServerObjectMappings::KeyMap>& ServerObjectMappings::Maps() {
    // Built on first use, so records made during static initialisation still find it.
    static std::unordered_map<std::type_index, KeyMap> s_map;
    return s_map;
}

bool ServerObjectMappings::CreateNewType(std::type_index type) {
    std::lock_guard lock(Lock());
    // True tells the caller that it must add the rows. Releasing the lock before they are in would
    // show other threads an empty map.
    return Maps().try_emplace(type).second;
}

void ServerObjectMappings::AddMapping(std::type_index type, std::string serverKey,
                                      std::shared_ptr<const ServerObjectField> field, bool uploadable) {
    std::lock_guard lock(Lock());
    const auto it = Maps().find(type);
    if (it == Maps().end()) {
        return;
    }
    it->second.Add(std::move(serverKey), MapObject{std::move(field), uploadable});
}

const ServerObjectField* ServerObjectMappings::GetValue(std::type_index type, std::string_view serverKey) {
    const KeyMap* map = GetKeyMap(type);
    const MapObject* mapObject = map ? map->Find(serverKey) : nullptr;
    // The map keeps ownership of the field, and maps are never removed, so the raw pointer stays
    // usable.
    return mapObject ? mapObject->field.get() : nullptr;
}

bool ServerObjectMappings::GetUploadable(std::type_index type, std::string_view serverKey) {
    const KeyMap* map = GetKeyMap(type);
    const MapObject* mapObject = map ? map->Find(serverKey) : nullptr;
    // False covers both an unmapped key and one mapped as not uploadable; GetValue tells them
    // apart.
    return mapObject && mapObject->uploadable;
}

const std::vector<std::string>* ServerObjectMappings::GetKeys(std::type_index type) {
    const KeyMap* map = GetKeyMap(type);
    return map ? &map->Keys() : nullptr;
}

const ServerObjectMappings::KeyMap* ServerObjectMappings::GetKeyMap(std::type_index type) {
    std::lock_guard lock(Lock());
    // Nodes of an unordered map stay put, so the pointer outlives later insertions.
    const auto it = Maps().find(type);
    // The caller reads the map after the lock is released, which relies on no rows being added
    // once its build has ended.
    return it == Maps().end() ? nullptr : &it->second;
}

} // namespace Tarvo
