/*
 * Keeps the item catalogue and the player's inventory answer, and answers questions about both.
 * Init asks the back end for the two, and the player events ask again; catalogue results come in
 * through SetInventoryItems and inventory results through the two success handlers, which send
 * their events once the new data is in place. Ownership and quantity add the ledger's pending
 * changes to the snapshot from GetInventory, so a grant can count before the back end's inventory
 * includes it. Inventories naming another player are refused on arrival and tested again on
 * reading, since the player can change in between.
 */
#include "economy/InventoryItemManager.h"

#include "backend/MutationHistoryManager.h"
#include "backend/PlayerHandler.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "economy/Currencies.h"
#include "economy/Inventory.h"
#include "economy/InventoryEvents.h"
#include "economy/InventoryExtensions.h"
#include "economy/ProductManager.h"

namespace Tarvo::Market {

namespace {

using PlayerEvent = Tarvo::Utils::TarvoEvents::PlayerEvent;

std::string IdOf(const ServerObjectDocument& document) {
    return document.GetObjectID().value_or("");
}

// A grant of coins (or of any currency) belongs in the bank.
bool IsCurrency(const TarvoObjects::Product::SideEffect& effect) {
    const std::string type = effect.relatedObjectType.value_or("");
    // The coins code is enough by itself, whatever the type says; other currencies are recognised
    // by the type.
    return type == "currency" || type == "bank" ||
           effect.relatedCode.value_or("") == Currencies::CURRENCY_COINS;
}

} // namespace

void InventoryItemManager::Init() {
    // Must exist before RequestAll, which does nothing without it.
    m_inventoryServer = std::make_unique<TarvoServer::InventoryServer>(this);
    RequestAll();
    Tarvo::Utils::TarvoEvents::NewPlayer.Subscribe(
        PlayerEvent::Bind<&InventoryItemManager::HandlePlayer>(this));
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Subscribe(
        PlayerEvent::Bind<&InventoryItemManager::HandlePlayer>(this));
}

void InventoryItemManager::OnDestroyed() {
    // The bindings hold this object, so both subscriptions made in Init are removed here with the
    // same method and object before the base class finishes.
    Tarvo::Utils::TarvoEvents::NewPlayer.Unsubscribe(
        PlayerEvent::Bind<&InventoryItemManager::HandlePlayer>(this));
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Unsubscribe(
        PlayerEvent::Bind<&InventoryItemManager::HandlePlayer>(this));
    SingletonBehaviour::OnDestroyed();
}

void InventoryItemManager::RequestAll() {
    if (m_inventoryServer) {
        m_inventoryServer->GetInventoryItems(0);
        m_inventoryServer->GetInventory(0);
    }
}

void InventoryItemManager::HandlePlayer(const std::shared_ptr<TarvoObjects::Player>&) {
    RequestAll();
}

// Replaces the whole catalogue with the new answer. The item list and the code map are built aside
// and moved in together, and the event goes out last, so listeners see items, groups, categories
// and rarities of the same answer.
void InventoryItemManager::SetInventoryItems(
    const Items& items, const std::vector<std::shared_ptr<TarvoObjects::InventoryGroup>>& groups,
    const std::vector<std::shared_ptr<TarvoObjects::InventoryCategory>>& categories,
    const std::vector<std::shared_ptr<TarvoObjects::ItemRarity>>& rarities) {
    Items list;
    std::map<std::string, std::shared_ptr<TarvoObjects::InventoryItem>> byCode;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        // Items without a code share the empty key, so the first of them is kept.
        const std::string code = item->code.value_or("");
        // A code listed twice keeps its first item, so lookups by code and by list agree.
        if (byCode.emplace(code, item).second) {
            list.push_back(item);
        }
    }
    m_inventoryItems = std::move(list);
    m_inventoryItemsByCode = std::move(byCode);
    m_inventoryGroups.clear();
    for (const auto& group : groups) {
        if (group) {
            // Groups are keyed by object id, because that is what an item's groupId holds. Unlike
            // items, a repeated key keeps the last entry.
            m_inventoryGroups[IdOf(*group)] = group;
        }
    }
    m_inventoryCategories.clear();
    for (const auto& category : categories) {
        if (category) {
            // Categories are keyed by code, which is what callers ask with; going from an object
            // id back to a code takes the scan in GetCategoryCode.
            m_inventoryCategories[category->code.value_or("")] = category;
        }
    }
    // Stored as received, so entries may be null and the readers below check for that.
    m_itemRarities = rarities;
    Tarvo::Utils::TarvoEvents::SendInventoryItemsFetchedEvent();
}

void InventoryItemManager::InventorySuccess(const std::shared_ptr<ResponseObjectHandler>& answer) {
    if (IsAnotherPlayers(InventoryOf(answer))) {
        return; // a late answer about the account before a swap
    }
    // Stored before the event, so a listener that calls GetInventory reads this answer.
    m_responseObjectHandler = answer;
    Core::Events::InventoryEvents::SendInventoryFetchedEvent(false);
}

void InventoryItemManager::InventoryCacheSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) {
    // The stored answer of the same request can be the account's before a swap.
    if (IsAnotherPlayers(InventoryOf(answer))) {
        return;
    }
    m_responseObjectHandler = answer;
    Core::Events::InventoryEvents::SendInventoryFetchedEvent(true);
}

std::shared_ptr<TarvoObjects::Inventory>
InventoryItemManager::InventoryOf(const std::shared_ptr<ResponseObjectHandler>& answer) {
    if (!answer) {
        return nullptr;
    }
    // The inventory is taken from the first hit if there is one, and otherwise from the answer's
    // helper object.
    if (auto inventory = answer->GetHitFromIndex<TarvoObjects::Inventory>(0)) {
        return inventory;
    }
    return answer->GetHelperObject<TarvoObjects::Inventory>();
}

bool InventoryItemManager::IsAnotherPlayers(const std::shared_ptr<TarvoObjects::Inventory>& inventory) {
    // A document that names no player is taken as the current player's.
    return inventory && inventory->playerID && !inventory->playerID->empty() &&
           *inventory->playerID != PlayerHandler::GetPlayerID();
}

bool InventoryItemManager::HeldAnswerIsAnotherPlayers() const {
    // Right after an account swap the held answer is the other account's until the adopted one's
    // arrives.
    return IsAnotherPlayers(InventoryOf(m_responseObjectHandler));
}

// Speaks for the held answer alone: GetInventory can still return an inventory from the server
// cache while this is false.
bool InventoryItemManager::HasInventory() const {
    return m_responseObjectHandler != nullptr && !HeldAnswerIsAnotherPlayers();
}

// Prefers the held answer and falls back to the cache while there is none or it belongs to another
// player. The result can be null, which SnapshotOf counts as a balance of 0.
std::shared_ptr<TarvoObjects::Inventory> InventoryItemManager::GetInventory() const {
    if (!m_responseObjectHandler || HeldAnswerIsAnotherPlayers()) {
        return CachedInventory();
    }
    return InventoryOf(m_responseObjectHandler);
}

std::shared_ptr<TarvoObjects::Inventory> InventoryItemManager::CachedInventory() {
    // Before our own GET answers, the ledger's acknowledgement may already have brought the
    // player's inventory (and cleared the grants it holds): without it those grants read as gone.
    Tarvo::Server* server = Tarvo::Server::Instance();
    const std::string playerId = PlayerHandler::GetPlayerID();
    // Without a player id no cached record could be matched to its owner.
    if (server == nullptr || playerId.empty()) {
        return nullptr;
    }
    std::shared_ptr<TarvoObjects::Inventory> newest;
    for (const auto& record :
         server->GetServerCache().SearchCache(Tarvo::CacheSearchCriteria::Of<TarvoObjects::Inventory>())) {
        auto inventory = std::dynamic_pointer_cast<TarvoObjects::Inventory>(record);
        if (!inventory) {
            continue;
        }
        // A cached record may still be raw response data; it has to be populated before its player
        // id and update time can be compared.
        if (!inventory->IsPopulated() && inventory->GetResponseData()) {
            inventory->Populate();
        }
        // Stricter than IsAnotherPlayers: a record without a player id is passed over here. Of the
        // player's records the latest updatedOn wins, and on a tie the one found first stays.
        if (inventory->playerID == playerId && (!newest || newest->updatedOn < inventory->updatedOn)) {
            newest = inventory;
        }
    }
    return newest;
}

std::shared_ptr<TarvoObjects::InventoryItem>
InventoryItemManager::GetInventoryItem(const std::string& code) const {
    auto it = m_inventoryItemsByCode.find(code);
    return it == m_inventoryItemsByCode.end() ? nullptr : it->second;
}

std::shared_ptr<TarvoObjects::InventoryItem>
InventoryItemManager::GetInventoryItemWithClientID(const std::string& clientId) const {
    if (!m_inventoryItems) {
        return nullptr;
    }
    // The items need no null check, because SetInventoryItems drops null entries.
    for (const auto& item : *m_inventoryItems) {
        if (item->clientID == clientId) {
            return item;
        }
    }
    return nullptr;
}

InventoryItemManager::Items
InventoryItemManager::GetInventoryItemsByCategory(const std::string& categoryCode) const {
    Items out;
    auto category = m_inventoryCategories.find(categoryCode);
    if (!m_inventoryItems || category == m_inventoryCategories.end() || !category->second) {
        return out;
    }
    // Items refer to their category by object id, so the code is first turned into an id. For
    // example, if code "hats" belongs to the category with id "7", the items whose categoryID is
    // "7" are returned, in catalogue order.
    const std::string id = IdOf(*category->second);
    for (const auto& item : *m_inventoryItems) {
        if (item->categoryID == id) {
            out.push_back(item);
        }
    }
    return out;
}

InventoryItemManager::Items
InventoryItemManager::GetInventoryItemsByRarity(const std::string& rarityCode) const {
    Items out;
    if (!m_inventoryItems || !m_itemRarities) {
        return out;
    }
    std::optional<std::string> id;
    for (const auto& rarity : *m_itemRarities) {
        if (rarity && rarity->code == rarityCode) {
            id = IdOf(*rarity); // the last one with that code
        }
    }
    // An unknown rarity code gives an empty list, rather than the items that have no rarity.
    if (!id) {
        return out;
    }
    for (const auto& item : *m_inventoryItems) {
        if (item->itemRarityID == *id) {
            out.push_back(item);
        }
    }
    return out;
}

std::shared_ptr<TarvoObjects::ItemRarity>
InventoryItemManager::GetInventoryItemRarietyWithClientID(const std::string& clientId) const {
    if (!m_inventoryItems) {
        return nullptr;
    }
    for (const auto& item : *m_inventoryItems) {
        if (item->clientID != clientId) {
            continue;
        }
        // An item whose rarity is not in the list does not end the search; a later item with the
        // same client id may still give one.
        if (auto rarity = GetInventoryItemRarietyWithID(item->itemRarityID.value_or(""))) {
            return rarity;
        }
    }
    return nullptr;
}

std::shared_ptr<TarvoObjects::ItemRarity>
InventoryItemManager::GetInventoryItemRarietyWithID(const std::string& objectId) const {
    if (!m_itemRarities) {
        return nullptr;
    }
    for (const auto& rarity : *m_itemRarities) {
        if (rarity && IdOf(*rarity) == objectId) {
            return rarity;
        }
    }
    return nullptr;
}

std::shared_ptr<TarvoObjects::InventoryGroup>
InventoryItemManager::GetInventoryItemGroupWithGroupID(const std::string& groupId) const {
    auto it = m_inventoryGroups.find(groupId);
    return it == m_inventoryGroups.end() ? nullptr : it->second;
}

// Scans the values because the map is keyed by code. An unknown id gives an empty string, the same
// result as a category without a code.
std::string InventoryItemManager::GetCategoryCode(const std::string& categoryObjectId) const {
    for (const auto& [code, category] : m_inventoryCategories) {
        if (category && IdOf(*category) == categoryObjectId) {
            return category->code.value_or("");
        }
    }
    return std::string();
}

std::shared_ptr<TarvoObjects::Product>
InventoryItemManager::GetProductFromInventoryItem(const TarvoObjects::InventoryItem& item,
                                                  bool showInShop) const {
    ProductManager* products = ProductManager::Instance();
    if (!item.purchaseRules || products == nullptr) {
        return nullptr;
    }
    for (const auto& rule : *item.purchaseRules) {
        if (!rule) {
            continue;
        }
        auto product = products->GetProductFromProductCode(rule->productCode.value_or(""));
        // The flag must match exactly: false finds a product kept out of the shop, not just any
        // product. The first match in the order of the rules wins.
        if (product && product->showInShop == showInShop) {
            return product;
        }
    }
    return nullptr;
}

// The back end's count without pending changes; callers add those from the ledger.
int InventoryItemManager::SnapshotOf(const std::string& code) const {
    std::shared_ptr<TarvoObjects::Inventory> inventory = GetInventory();
    return inventory ? TarvoObjects::InventoryExtensions::GetInventoryItemBalance(*inventory, code) : 0;
}

bool InventoryItemManager::OwnsItemCode(const std::string& code) {
    // The snapshot and the pending change count together: a pending spend alone, or a spend of the
    // last one the back end holds, is not ownership.
    MutationHistoryManager* ledger = MutationHistoryManager::Instance();
    const std::int64_t pending = ledger != nullptr ? ledger->GetInventoryItemBalance(code) : 0;
    // A snapshot of 1 with a pending spend of 1 gives 0, so the item is not owned; a snapshot of 0
    // with a pending grant of 1 gives 1, so it is.
    return SnapshotOf(code) + pending > 0;
}

bool InventoryItemManager::GetPlayerOwnsInventoryItem(const TarvoObjects::InventoryItem* item) {
    return item != nullptr && OwnsItemCode(item->code.value_or(""));
}

// True when the player owns the item code of every non-null side effect. The granted quantity is
// not compared, so owning one is enough for an effect that grants five.
bool InventoryItemManager::HasPurchasedProduct(const TarvoObjects::Product* product) {
    if (product == nullptr || !product->sideEffects) {
        return false;
    }
    // Guards the empty case: a product whose list is empty or holds just null entries does not
    // count as purchased.
    bool any = false;
    for (const auto& effect : *product->sideEffects) {
        if (!effect) {
            continue;
        }
        any = true;
        if (!OwnsItemCode(effect->relatedCode.value_or(""))) {
            return false;
        }
    }
    return any;
}

int InventoryItemManager::GetPlayerInventoryQuantityOfInventoryItem(const TarvoObjects::InventoryItem& item) {
    const std::string code = item.code.value_or("");
    MutationHistoryManager* ledger = MutationHistoryManager::Instance();
    // The sum is returned as a count: a snapshot of 3 with a pending change of -1 gives 2. Without
    // a ledger it is the snapshot alone.
    return SnapshotOf(code) + (ledger != nullptr ? ledger->GetInventoryMutation(code) : 0);
}

// Records the product's grants in the ledger and leaves the held inventory answer untouched; the
// methods above see the grants through the pending part of their sums. Without a ledger or side
// effects nothing is recorded.
void InventoryItemManager::PurchaseInventoryItemsFromProduct(const TarvoObjects::Product& product) {
    MutationHistoryManager* ledger = MutationHistoryManager::Instance();
    if (ledger == nullptr || !product.sideEffects) {
        return;
    }
    for (const auto& effect : *product.sideEffects) {
        if (!effect) {
            continue;
        }
        const std::string code = effect->relatedCode.value_or("");
        // Coins granted by a product go to the bank, where balances and the back end count them.
        if (IsCurrency(*effect)) {
            ledger->DoBankTransaction(code, effect->quantity, "Product " + product.code.value_or(""));
        } else {
            ledger->DoInventoryTransaction(code, effect->quantity);
        }
    }
}

} // namespace Tarvo::Market
