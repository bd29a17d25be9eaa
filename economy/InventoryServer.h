/*
 * Declares the request side of the market's inventory: a caller implements the nested delegate,
 * hands it to the server and starts requests, and answers and failures come back later through
 * delegate calls.
 */
#pragma once

#include "backend/BaseServer.h"
#include "backend/ResponseObjectHandler.h"
#include "economy/InventoryCategory.h"
#include "economy/InventoryGroup.h"
#include "economy/InventoryItem.h"
#include "economy/ItemRarity.h"

#include <memory>
#include <vector>

namespace TarvoServer {

// The request facade of the item catalogue and the player's inventory.
class InventoryServer : public Core::Utils::BaseServer {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void InventorySuccess(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) = 0;
        virtual void InventoryCacheSuccess(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) = 0;
        virtual void FailedInventory() = 0;
        virtual void
        SetInventoryItems(const std::vector<std::shared_ptr<TarvoObjects::InventoryItem>>& items,
                          const std::vector<std::shared_ptr<TarvoObjects::InventoryGroup>>& groups,
                          const std::vector<std::shared_ptr<TarvoObjects::InventoryCategory>>& categories,
                          const std::vector<std::shared_ptr<TarvoObjects::ItemRarity>>& rarities) = 0;
        virtual void FailedInventoryItems() = 0;
    };

    explicit InventoryServer(IDelegate* delegate, Core::Utils::RequestBaseBehaviour* owner = nullptr);

    void GetInventory(int cacheTime);
    void GetInventoryItems(int cacheTime);

private:
    // Not owned: the delegate must outlive this server.
    IDelegate* m_delegate;
    // Request callbacks hold this weakly, so its destruction with the server is what silences
    // answers still on their way. Only its existence is tested; the bool value is not read.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace TarvoServer
