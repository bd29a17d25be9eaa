#pragma once

#include "backend/ServerObjectField.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Tarvo {

// The key maps of every record type: per concrete type, the JSON keys in declaration order with the
// field each one fills. Maps are built once per type and never removed.
class ServerObjectMappings {
public:
    struct MapObject {
        std::shared_ptr<const ServerObjectField> field;
        bool uploadable = false;
    };

    // One type's map. The first binding of a key wins.
    class KeyMap {
    public:
        // False, and nothing changes, when the key is already bound.
        bool Add(std::string serverKey, MapObject mapObject);
        const MapObject* Find(std::string_view serverKey) const;
        const std::vector<std::string>& Keys() const { return m_keys; }
        const MapObject& At(std::size_t index) const { return m_objects[index]; }
        std::size_t Size() const { return m_keys.size(); }

    private:
        struct KeyHash {
            using is_transparent = void;
            std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
        };
        std::vector<std::string> m_keys;
        std::vector<MapObject> m_objects;
        std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> m_index;
    };

    // True, with an empty map added, when the type had none.
    static bool CreateNewType(std::type_index type);
    // Ignored when the type has no map or already binds the key.
    static void AddMapping(std::type_index type, std::string serverKey,
                           std::shared_ptr<const ServerObjectField> field, bool uploadable);
    // Null for a key the type does not map.
    static const ServerObjectField* GetValue(std::type_index type, std::string_view serverKey);
    // False for a key the type does not map.
    static bool GetUploadable(std::type_index type, std::string_view serverKey);
    // Null for a type without a map.
    static const std::vector<std::string>* GetKeys(std::type_index type);
    static const KeyMap* GetKeyMap(std::type_index type);

    // Held while a map is built, so that no thread sees a half-built map. Recursive: building one
    // type's map builds those of the record types its fields hold.
    static std::recursive_mutex& Lock();

    ServerObjectMappings() = delete;

private:
    static std::unordered_map<std::type_index, KeyMap>& Maps();
};

} // namespace Tarvo
