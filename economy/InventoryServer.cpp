/*
 * Sends two economy requests, one for the player's inventory and one for the item catalogue, and
 * passes each outcome to one delegate. Inventory answers go through untouched, fresh and cached
 * ones on separate delegate calls, while catalogue answers are first unpacked into typed lists.
 * The callbacks capture a weak token and the delegate pointer instead of this object, so an
 * outcome that arrives after the server is destroyed never reaches the delegate.
 */
#include "economy/InventoryServer.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"
#include "economy/Economy.h"

namespace TarvoServer {

namespace {
constexpr int CHANNEL = SharedSystems::Systems::MARKET;

void LogMessage(const char* text) {
    Core::Debugging::Debugger::Log(text, Core::Debugging::Debugger::MESSAGE, CHANNEL);
}
} // namespace

InventoryServer::InventoryServer(IDelegate* delegate, Core::Utils::RequestBaseBehaviour* owner)
    : BaseServer(owner, "TarvoServer.InventoryServer"), m_delegate(delegate) {}

void InventoryServer::GetInventory(int cacheTime) {
    TarvoRequests::Economy::EconomyOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = m_requestGroupId;
    // The token belongs to m_alive, so lock() fails once this server is gone. That protects the
    // delegate pointer only if the delegate lives at least as long as the server.
    std::weak_ptr<bool> alive = m_alive;
    IDelegate* delegate = m_delegate;
    TarvoRequests::Economy::GetInventory(
        options,
        [alive, delegate](const Tarvo::ErrorTable&) {
            // Logged before the token check, so a failure shows up even after the server is gone.
            LogMessage("InventoryFailCallback");
            if (alive.lock()) {
                delegate->FailedInventory();
            }
        },
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            if (alive.lock()) {
                delegate->InventorySuccess(answer);
            }
        },
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            if (alive.lock()) {
                delegate->InventoryCacheSuccess(answer);
            }
        });
}

void InventoryServer::GetInventoryItems(int cacheTime) {
    TarvoRequests::Economy::EconomyOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = m_requestGroupId;
    std::weak_ptr<bool> alive = m_alive;
    IDelegate* delegate = m_delegate;
    // Fresh and cached answers alike.
    auto deliver = [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
        if (!alive.lock()) {
            return;
        }
        std::vector<std::shared_ptr<TarvoObjects::InventoryItem>> items;
        for (int i = 0; i < answer->GetNumHits(); ++i) {
            // A hit that comes back null is left out, so the list can be shorter than
            // GetNumHits().
            if (auto item = answer->GetHitFromIndex<TarvoObjects::InventoryItem>(i)) {
                items.push_back(std::move(item));
            }
        }
        delegate->SetInventoryItems(items, answer->GetHelperObjects<TarvoObjects::InventoryGroup>(),
                                    answer->GetHelperObjects<TarvoObjects::InventoryCategory>(),
                                    answer->GetHelperObjects<TarvoObjects::ItemRarity>());
    };
    TarvoRequests::Economy::GetInventoryItems(
        options,
        [alive, delegate](const Tarvo::ErrorTable&) {
            LogMessage("InventoryItemsFailCallback");
            if (alive.lock()) {
                delegate->FailedInventoryItems();
            }
        },
        deliver, deliver);
}

} // namespace TarvoServer
