/*
 * Queues the postcard request and hands its answers to the delegate given at construction.
 */
#include "settings/PostcardServer.h"

#include "backend/RequestBaseBehaviour.h"
#include "backend/requests/PostcardsRequest.h"
#include "settings/PostcardData.h"

// A cross-cast between separate bases: it yields null when the delegate object is not also a
// RequestBaseBehaviour.
PostcardServer::PostcardServer(IDelegate* delegate)
    : BaseServer(dynamic_cast<Core::Utils::RequestBaseBehaviour*>(delegate), "PostcardServer"),
      m_delegate(delegate) {}

void PostcardServer::GetPostcards() {
    TarvoRequests::BaseOptions options;
    options.cacheTimeOut = CACHE_TIME_OUT;
    options.requestGroupId = m_requestGroupId;
    auto success = WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
        [this](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            m_delegate->GetPostcardsSuccess(answer);
        });
    // Null takes the error callback's place, so GetPostcardsFail is not called from here.
    TarvoRequests::PostcardsRequest::GetPostcards(
        options, Tarvo::CacheSearchCriteria::Of<TarvoObjects::PostcardData>(), nullptr, success, success);
}
