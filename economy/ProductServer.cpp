/*
 * Fetches the product catalogue for a delegate and passes the outcome on to it. A call fills the
 * request options, then hands over three lambdas for failure, server answer and cached answer.
 * Each lambda logs first, then calls the delegate only if the weak pointer to m_alive can still be
 * locked.
 */
#include "economy/ProductServer.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"
#include "economy/ProductRequests.h"

namespace TarvoServer {

ProductServer::ProductServer(IDelegate* delegate, Core::Utils::RequestBaseBehaviour* owner)
    : BaseServer(owner, "TarvoServer.ProductServer"), m_delegate(delegate) {}

void ProductServer::GetProducts(int cacheTime) {
    TarvoRequests::ProductRequests::GetProductsOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = m_requestGroupId;
    // The lambdas do not capture this, since an answer may come after the object is gone; lock()
    // then gives null. The delegate itself is not tracked, so it must outlive this object.
    std::weak_ptr<bool> alive = m_alive;
    IDelegate* delegate = m_delegate;
    constexpr int channel = SharedSystems::Systems::MARKET;
    TarvoRequests::ProductRequests::GetProducts(
        options,
        [alive, delegate](const Tarvo::ErrorTable&) {
            Core::Debugging::Debugger::Log("GetProductsFailCallback", Core::Debugging::Debugger::MESSAGE,
                                           channel);
            if (alive.lock()) {
                delegate->GetProductsFail();
            }
        },
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            Core::Debugging::Debugger::Log("GetProductsSuccessCallback", Core::Debugging::Debugger::MESSAGE,
                                           channel);
            if (alive.lock()) {
                delegate->GetProductsSuccess(answer);
            }
        },
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            Core::Debugging::Debugger::Log("GetProductsCacheSuccessCallback",
                                           Core::Debugging::Debugger::MESSAGE, channel);
            if (alive.lock()) {
                delegate->GetProductsCacheSuccess(answer);
            }
        });
}

} // namespace TarvoServer
