/*
 * Uploads a batch of ledger mutations as one POST. The options object turns its mutations into the
 * request's JSON arguments; SendPartialOnlineData puts those into a new request, ties it to a
 * player and queues it on the client. The returned string comes straight from QueueRequest.
 */
#include "backend/PartialOnlineData.h"

#include "backend/Server.h"

namespace TarvoRequests {

void PartialOnlineData::PartialOnlineDataOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    using ObjectType = Tarvo::MutationHistoryManager::ObjectType;
    JsonList queue;
    for (const Tarvo::MutationHistoryManager::Mutation& mutation : m_data) {
        // A BANK mutation of amount 5 on key "gold" goes out as currency_code "gold" under
        // object_type "bank"; any other object type sends its key as item_code under
        // "base_inventory", with a default value for the description.
        const bool bank = mutation.objectType == ObjectType::BANK;
        JsonTable parameters{{"type", mutation.type}, {"amount", mutation.amount}};
        parameters.Set("description", bank ? JsonValue(mutation.description) : JsonValue());
        parameters.Set(bank ? "currency_code" : "item_code", mutation.objectKey);
        queue.Push(JsonTable{{"mutation_index", mutation.mutationIndex},
                             {"object_type", bank ? "bank" : "base_inventory"},
                             {"parameters", std::move(parameters)}});
    }
    args.Set("queue", std::move(queue));
    // Unset leaves the key out altogether, while an empty list is still sent as an empty list.
    if (m_returnedTypes) {
        JsonList types;
        for (const std::string& type : *m_returnedTypes) {
            types.Push(type);
        }
        args.Set("returned_object_types", std::move(types));
    }
}

std::string PartialOnlineData::SendPartialOnlineData(const PartialOnlineDataOptions& options,
                                                     Tarvo::ErrorCallback errorCallback,
                                                     Tarvo::HandlerCallback successCallback) {
    Tarvo::Server* server = Tarvo::Server::Instance();
    auto request = std::make_shared<Tarvo::Request>();
    request->method = "POST";
    request->endpoint = ENDPOINT;
    options.UpdateArgs(request->requestData.args);
    request->onlyForPlayerId = options.m_playerId;
    return server->QueueRequest(request, options.requestGroupId, std::move(errorCallback),
                                std::move(successCallback), nullptr, options.cacheTimeOut, nullptr, -1.f);
}

} // namespace TarvoRequests
