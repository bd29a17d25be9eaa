/*
 * Fetches palettes through the palette request and hands the outcome to a single delegate. The
 * callbacks are wrapped in WhileAlive, and the options carry the facade's request group and cache
 * timeout.
 */
#include "backend/PaletteServer.h"

#include "backend/RequestBaseBehaviour.h"
#include "backend/requests/PaletteRequest.h"
#include "settings/PaletteOrder.h"

// The cast yields null when the delegate is not also a RequestBaseBehaviour, so the base class has
// to accept a missing owner.
PaletteServer::PaletteServer(IDelegate* delegate)
    : BaseServer(dynamic_cast<Core::Utils::RequestBaseBehaviour*>(delegate), "PaletteServer"),
      m_delegate(delegate) {}

void PaletteServer::GetPalettes(Tarvo::CacheSearchCriteria paletteObjectType) {
    TarvoRequests::BaseOptions options;
    options.cacheTimeOut = CACHE_TIME_OUT;
    options.requestGroupId = m_requestGroupId;
    auto success = WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
        [this](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            m_delegate->GetPaletteSuccess(answer);
        });
    PellwickRequest::PaletteRequest::GetPalettes(
        options, std::move(paletteObjectType), {Tarvo::CacheSearchCriteria::Of<TarvoObjects::PaletteOrder>()},
        WhileAlive<const Tarvo::ErrorTable&>(
            [this](const Tarvo::ErrorTable& error) { m_delegate->GetPaletteFail(error); }),
        success, success);
}
