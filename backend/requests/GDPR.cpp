/*
 * Sends the player's consent answers with a PUT. The options turn the records into a JSON list,
 * and the request goes straight to the server object instead of through QueueWithOptions.
 */
#include "backend/requests/GDPR.h"

#include "backend/Server.h"
#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {

GDPR::GDPROptions::GDPROptions(
    std::vector<std::shared_ptr<TarvoObjects::GDPRConsentRecord::Element>> consentList)
    : m_consentList(std::move(consentList)) {}

void GDPR::GDPROptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    JsonList list;
    for (const auto& element : m_consentList) {
        // Null entries are skipped: three elements with a null in the middle give a list of two.
        // With no elements left, "consent_list" is still set, to an empty list.
        if (element) {
            list.Push(element->GenerateHashTable(true));
        }
    }
    args.Set("consent_list", std::move(list));
}

std::string GDPR::Update(const GDPROptions& options, Tarvo::ErrorCallback errorCallback,
                         Tarvo::HandlerCallback successCallback, Tarvo::HandlerCallback cacheCallback) {
    auto request = NewRequest("PUT", ENDPOINT);
    request->action = ACTION;
    request->retryRequestFromDisk = true;
    request->onlyUseCache = false;
    request->ignoreFrozenRequestsFlag = true;
    // Must come before QueueRequest, so that the queued request carries the answers. The group and
    // cache time-out in the options are not used on this path.
    options.UpdateArgs(request->requestData.args);
    return Tarvo::Server::Instance()->QueueRequest(request, std::string(), std::move(errorCallback),
                                                   std::move(successCallback), std::move(cacheCallback), 0,
                                                   nullptr, -1.f);
}

} // namespace TarvoRequests
