#pragma once

#include "core/SingletonBehaviour.h"
#include "economy/InventoryItems.h"
#include "economy/InventoryServer.h"
#include "economy/Product.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoObjects {
class Inventory;
class Player;
} // namespace TarvoObjects

namespace Tarvo::Market {

// The item catalogue and the player's items: the back end's last inventory document plus the
// ledger's pending item changes.
class InventoryItemManager : public Core::Utils::SingletonBehaviour<InventoryItemManager>,
                             public TarvoServer::InventoryServer::IDelegate {
public:
    using Items = std::vector<std::shared_ptr<TarvoObjects::InventoryItem>>;

    static InventoryItemManager* Instance() { return SingletonBehaviour::Instance(); }

    void SetInventoryItems(const Items& items,
                           const std::vector<std::shared_ptr<TarvoObjects::InventoryGroup>>& groups,
                           const std::vector<std::shared_ptr<TarvoObjects::InventoryCategory>>& categories,
                           const std::vector<std::shared_ptr<TarvoObjects::ItemRarity>>& rarities) override;
    void InventorySuccess(const std::shared_ptr<ResponseObjectHandler>& answer) override;
    void InventoryCacheSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) override;
    void FailedInventory() override {}
    void FailedInventoryItems() override {}

    // An answer about the current player has arrived (another account's, before a swap, is none).
    bool HasInventory() const;
    // None before the catalogue loads.
    const std::optional<Items>& GetInventoryItems() const { return m_inventoryItems; }
    std::shared_ptr<TarvoObjects::InventoryItem> GetInventoryItem(const std::string& code) const;
    std::shared_ptr<TarvoObjects::InventoryItem>
    GetInventoryItemWithClientID(const std::string& clientId) const;
    Items GetInventoryItemsByCategory(const std::string& categoryCode) const;
    Items GetInventoryItemsByRarity(const std::string& rarityCode) const;
    std::shared_ptr<TarvoObjects::ItemRarity>
    GetInventoryItemRarietyWithClientID(const std::string& clientId) const;
    std::shared_ptr<TarvoObjects::ItemRarity>
    GetInventoryItemRarietyWithID(const std::string& objectId) const;
    std::shared_ptr<TarvoObjects::InventoryGroup>
    GetInventoryItemGroupWithGroupID(const std::string& groupId) const;
    std::string GetCategoryCode(const std::string& categoryObjectId) const;
    std::shared_ptr<TarvoObjects::Product>
    GetProductFromInventoryItem(const TarvoObjects::InventoryItem& item, bool showInShop) const;

    // Owned when the last document and the pending changes together hold at least one.
    bool OwnsItemCode(const std::string& code);
    bool GetPlayerOwnsInventoryItem(const TarvoObjects::InventoryItem* item);
    bool HasPurchasedProduct(const TarvoObjects::Product* product);
    int GetPlayerInventoryQuantityOfInventoryItem(const TarvoObjects::InventoryItem& item);
    // Records the product's grants in the ledger: currencies in the bank, items in the inventory.
    void PurchaseInventoryItemsFromProduct(const TarvoObjects::Product& product);

    void SetInventoryItemControlOverride(std::shared_ptr<InventoryItems> control) {
        if (control) {
            m_inventoryItemControl = std::move(control);
        }
    }
    const std::shared_ptr<InventoryItems>& GetInventoryItemControl() const { return m_inventoryItemControl; }

    // The inventory document of the last answer (its newest copy in the cache); before one, or while
    // that answer is another player's, the player's newest copy in the cache (an acknowledgement
    // brings one); none when neither.
    std::shared_ptr<TarvoObjects::Inventory> GetInventory() const;

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void RequestAll();
    void HandlePlayer(const std::shared_ptr<TarvoObjects::Player>& player);
    int SnapshotOf(const std::string& code) const;
    // The player's newest inventory document in the server cache; none when it holds none.
    static std::shared_ptr<TarvoObjects::Inventory> CachedInventory();
    static std::shared_ptr<TarvoObjects::Inventory>
    InventoryOf(const std::shared_ptr<ResponseObjectHandler>& answer);
    static bool IsAnotherPlayers(const std::shared_ptr<TarvoObjects::Inventory>& inventory);
    bool HeldAnswerIsAnotherPlayers() const;

    std::unique_ptr<TarvoServer::InventoryServer> m_inventoryServer;
    std::optional<Items> m_inventoryItems;
    std::map<std::string, std::shared_ptr<TarvoObjects::InventoryItem>> m_inventoryItemsByCode;
    std::map<std::string, std::shared_ptr<TarvoObjects::InventoryGroup>> m_inventoryGroups;
    std::map<std::string, std::shared_ptr<TarvoObjects::InventoryCategory>> m_inventoryCategories;
    std::optional<std::vector<std::shared_ptr<TarvoObjects::ItemRarity>>> m_itemRarities;
    std::shared_ptr<InventoryItems> m_inventoryItemControl;
    std::shared_ptr<ResponseObjectHandler> m_responseObjectHandler;
};

} // namespace Tarvo::Market
