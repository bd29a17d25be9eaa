#pragma once

#include "backend/ServerObjectDocument.h"

#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tarvo {

// Makes the record type registered for a document's "object_type". Registrations are never removed.
class ServerObjectFactory {
public:
    using CreateFunction = std::function<std::shared_ptr<ServerObjectDocument>()>;

    // The first registration of an object type wins. Builds T's key map and those of every record type
    // it holds, so they exist before the first answer.
    template <std::derived_from<ServerObjectDocument> T>
    static void RegisterType(const std::string& objectType) {
        if (!Register(objectType, typeid(T), [] { return std::make_shared<T>(); })) {
            return;
        }
        if (std::shared_ptr<ServerObjectDocument> probe = CreateInstance(objectType)) {
            probe->GetKeyMap();
        }
    }

    // A new record of the registered type; null for a missing or unregistered object type.
    static std::shared_ptr<ServerObjectDocument> CreateInstance(const std::optional<std::string>& objectType);
    // A record parsed from its table, whose "object_type" picks the type; null for an unregistered one.
    static std::shared_ptr<ServerObjectDocument> CreateFromTable(const JsonTable& table);
    // The first object type registered for exactly this type.
    static std::optional<std::string> GetObjectType(std::type_index type);
    static std::optional<std::type_index> GetType(const std::string& objectType);

    ServerObjectFactory() = delete;

private:
    struct Registry {
        std::mutex lock;
        std::unordered_map<std::string, CreateFunction> m_idFuncs;
        std::unordered_map<std::string, std::type_index> m_idTypes;
        // Registration order, which decides GetObjectType for a type under several strings.
        std::vector<std::pair<std::string, std::type_index>> m_order;
    };

    static bool Register(const std::string& objectType, std::type_index type, CreateFunction create);
    static Registry& GetRegistry();
};

} // namespace Tarvo
