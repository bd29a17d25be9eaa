/*
 * Creates documents from their object type string and answers lookups between strings and C++
 * types. Register fills one shared registry, and every access to it takes the registry's lock.
 * CreateFromTable reads the type string from the table, has CreateInstance make the record, then
 * parses the table into it in full.
 */
#include "backend/ServerObjectFactory.h"

namespace Tarvo {

ServerObjectFactory::Registry& ServerObjectFactory::GetRegistry() {
    // A function-local static exists from its first use, so registrations made during static
    // initialisation work in any order.
    static Registry s_registry;
    return s_registry;
}

bool ServerObjectFactory::Register(const std::string& objectType, std::type_index type,
                                   CreateFunction create) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    // A taken string returns before the other two containers are touched, which keeps all three in
    // step.
    if (!registry.m_idFuncs.try_emplace(objectType, std::move(create)).second) {
        return false;
    }
    registry.m_idTypes.emplace(objectType, type);
    registry.m_order.emplace_back(objectType, type);
    return true;
}

std::shared_ptr<ServerObjectDocument>
ServerObjectFactory::CreateInstance(const std::optional<std::string>& objectType) {
    if (!objectType) {
        return nullptr;
    }
    CreateFunction create;
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.lock);
        const auto it = registry.m_idFuncs.find(*objectType);
        if (it == registry.m_idFuncs.end()) {
            return nullptr;
        }
        // The function is copied so that it can run after the lock is released; the mutex is not
        // recursive, and a nested factory call under it would deadlock.
        create = it->second;
    }
    // Outside the lock: a record's constructor may itself ask the factory.
    return create();
}

std::optional<std::string> ServerObjectFactory::GetObjectType(std::type_index type) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    // A type registered as "a" and then as "b" yields "a". The match is exact, so a type derived
    // from a registered one is not found.
    for (const auto& [objectType, registeredType] : registry.m_order) {
        if (registeredType == type) {
            return objectType;
        }
    }
    return std::nullopt;
}

std::optional<std::type_index> ServerObjectFactory::GetType(const std::string& objectType) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    const auto it = registry.m_idTypes.find(objectType);
    if (it == registry.m_idTypes.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::shared_ptr<ServerObjectDocument> ServerObjectFactory::CreateFromTable(const JsonTable& table) {
    const JsonValue& type = table.Get(ServerObjectDocument::OBJECT_TYPE);
    if (!type.IsString()) {
        return nullptr;
    }
    // Null here means an unregistered type, and it is passed on to the caller unparsed.
    std::shared_ptr<ServerObjectDocument> record = ServerObjectFactory::CreateInstance(type.AsString());
    if (record) {
        record->ParseResponse(table, true);
    }
    return record;
}

} // namespace Tarvo
