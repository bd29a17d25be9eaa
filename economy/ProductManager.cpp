/*
 * Holds the product catalogue and carries out purchases paid from the bank. Init starts a fetch,
 * and its answer, cached or fresh, arrives in Rebuild, which replaces the products and categories
 * as a whole and then announces them. Lookups and shop lists are linear scans over that catalogue.
 * BuyProduct runs from the affordability check through debit and grant to the callback within one
 * call, with the product in progress as its lock.
 */
#include "economy/ProductManager.h"

#include "backend/MutationHistoryManager.h"
#include "backend/TarvoEvents.h"
#include "economy/BankManager.h"
#include "economy/EconomyAnalytics.h"
#include "economy/InventoryItemManager.h"
#include "economy/MarketEvents.h"
#include "economy/ProductExtensions.h"

namespace Tarvo::Market {

namespace {

using PlayerEvent = Tarvo::Utils::TarvoEvents::PlayerEvent;

} // namespace

// The server object has to exist before the first fetch, since GetServerProducts does nothing
// without it. The table of product ids starts as a default one, which RegisterProducts can
// replace.
void ProductManager::Init() {
    m_productServer = std::make_unique<TarvoServer::ProductServer>(this);
    m_products = std::make_unique<Products>();
    GetServerProducts(0);
    Tarvo::Utils::TarvoEvents::NewPlayer.Subscribe(PlayerEvent::Bind<&ProductManager::HandleNewPlayer>(this));
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Subscribe(
        PlayerEvent::Bind<&ProductManager::HandleSwappedAccount>(this));
}

// Each binding repeats the method and object used in Init, so that no player event reaches the
// manager once it is destroyed.
void ProductManager::OnDestroyed() {
    Tarvo::Utils::TarvoEvents::NewPlayer.Unsubscribe(
        PlayerEvent::Bind<&ProductManager::HandleNewPlayer>(this));
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Unsubscribe(
        PlayerEvent::Bind<&ProductManager::HandleSwappedAccount>(this));
    SingletonBehaviour::OnDestroyed();
}

void ProductManager::HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>&) {
    GetServerProducts(0);
}

// A different account triggers a new fetch; the old catalogue stays in use until the answer
// arrives.
void ProductManager::HandleSwappedAccount(const std::shared_ptr<TarvoObjects::Player>&) {
    GetServerProducts(0);
}

void ProductManager::GetServerProducts(int cacheTime) {
    if (m_productServer) {
        m_productServer->GetProducts(cacheTime);
    }
}

void ProductManager::GetProductsSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) {
    Rebuild(answer);
}

// Treated exactly like a fresh answer: if both arrive, the later one replaces the earlier.
void ProductManager::GetProductsCacheSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) {
    Rebuild(answer);
}

// Replaces the catalogue instead of merging into it. A null answer therefore leaves it empty, and
// the event is still sent.
void ProductManager::Rebuild(const std::shared_ptr<ResponseObjectHandler>& answer) {
    m_productCategories.clear();
    m_tarvoProducts.clear();
    if (answer) {
        for (const auto& category : answer->GetHelperObjects<TarvoObjects::ProductCategory>()) {
            if (category) {
                // Keyed by object id because that is what a product's category field holds. If an
                // id occurs twice, the later category wins.
                m_productCategories[category->GetObjectID().value_or("")] = category;
            }
        }
        // Follows the order of the answer, which the shop lists then keep. Indices without a
        // product are dropped, so the loops over the catalogue can dereference entries unchecked.
        for (int i = 0; i < static_cast<int>(answer->GetOrder().size()); ++i) {
            if (auto product = answer->GetHitFromIndex<TarvoObjects::Product>(i)) {
                m_tarvoProducts.push_back(std::move(product));
            }
        }
    }
    // After every rebuild: the save store moves old saved data into the market then.
    Core::Events::MarketEvents::SendProductsFetchedEvent();
}

// The first match in catalogue order wins; null means the code is unknown or the catalogue has not
// been filled.
ProductManager::ProductPtr ProductManager::GetProductFromProductCode(const std::string& code) const {
    for (const auto& product : m_tarvoProducts) {
        if (product->code == code) {
            return product;
        }
    }
    return nullptr;
}

ProductManager::ProductPtr ProductManager::GetProductWithClientID(const std::string& clientId) const {
    for (const auto& product : m_tarvoProducts) {
        if (product->clientID == clientId) {
            return product;
        }
    }
    return nullptr;
}

// A missing table, a missing id and an empty id all count as having no such product.
ProductManager::ProductPtr ProductManager::GetNoAdsProduct() const {
    const std::optional<std::string> id = m_products ? m_products->GetNoAdsProduct() : std::nullopt;
    return id && !id->empty() ? GetProductWithClientID(*id) : nullptr;
}

bool ProductManager::HasPurchasedNoAds() const {
    ProductPtr product = GetNoAdsProduct();
    InventoryItemManager* inventory = InventoryItemManager::Instance();
    return product && inventory != nullptr && inventory->HasPurchasedProduct(product.get());
}

// Needs both the catalogue and the inventory, so false can also mean that the product is not
// loaded yet.
bool ProductManager::HasPurchasedProduct(const std::string& clientId) const {
    ProductPtr product = GetProductWithClientID(clientId);
    InventoryItemManager* inventory = InventoryItemManager::Instance();
    return product && inventory != nullptr && inventory->HasPurchasedProduct(product.get());
}

std::vector<ProductManager::ProductPtr> ProductManager::GetAllShopProducts(bool includeInactive) const {
    std::vector<ProductPtr> out;
    for (const auto& product : m_tarvoProducts) {
        if (product->showInShop && (includeInactive || product->active)) {
            out.push_back(product);
        }
    }
    return out;
}

// Narrows the unfiltered shop list, so the showInShop and active rules apply here too. The
// argument is a category's code, while products carry its object id; the category map translates
// between them.
std::vector<ProductManager::ProductPtr> ProductManager::GetAllShopProducts(const std::string& categoryCode,
                                                                           bool includeInactive) const {
    std::vector<ProductPtr> out;
    for (const auto& product : GetAllShopProducts(includeInactive)) {
        // A product whose category is not in the answer matches no category.
        auto category = m_productCategories.find(product->category.value_or(""));
        if (category != m_productCategories.end() && category->second &&
            category->second->code == categoryCode) {
            out.push_back(product);
        }
    }
    return out;
}

void ProductManager::BuyProduct(const std::string& code, FinishedCallback callback) {
    if (ProductPtr product = GetProductFromProductCode(code)) {
        BuyProduct(product, std::move(callback));
    }
}

void ProductManager::BuyProduct(const ProductPtr& product, FinishedCallback callback) {
    if (!product) {
        return;
    }
    m_finishedCallback = std::move(callback);
    if (m_purchaseInProgress) {
        return;
    }
    // The starting value is also the result when there is no bank to ask.
    PurchaseResult result = PurchaseResult::CANNOT_AFFORD;
    const int cost = TarvoObjects::ProductExtensions::GetCost(*product);
    const std::string currency = TarvoObjects::ProductExtensions::GetCostCurrency(*product);
    BankManager* bank = BankManager::Instance();
    if (cost < 0) {
        // A product with no cost cannot be bought: it would grant its items for nothing.
        result = PurchaseResult::ERROR;
    } else if (bank != nullptr && bank->CanAffordProduct(*product)) {
        // Marks the purchase as running, so that a BuyProduct call made from within the ledger,
        // inventory or analytics calls below cannot start a second one.
        m_purchaseInProgress = product;
        // The ledger takes a signed amount: a cost of 50 is recorded as -50. A cost of 0 counts as
        // paid without an entry, so free products do not depend on the ledger.
        MutationHistoryManager* ledger = MutationHistoryManager::Instance();
        // The debit first: when it cannot be recorded nothing is granted.
        const bool paid = cost == 0 || (ledger != nullptr &&
                                        ledger->DoBankTransaction(currency, -cost,
                                                                  "Purchase " + product->code.value_or("")));
        if (!paid) {
            result = PurchaseResult::ERROR;
        } else {
            if (InventoryItemManager* inventory = InventoryItemManager::Instance()) {
                inventory->PurchaseInventoryItemsFromProduct(*product);
            }
            EconomyAnalytics::SendEvent(PURCHASED_PRODUCT_EVENT,
                                        {{"product_id", product->GetObjectID().value_or("")},
                                         {"currency_type", currency},
                                         {"amount", std::int64_t{cost}}});
            result = PurchaseResult::SUCCESS;
        }
    }
    // The lock is released before the callback runs, which lets the callback start another
    // purchase. The product passed on is null when the purchase was refused before the debit step.
    ProductPtr finished = std::move(m_purchaseInProgress);
    m_purchaseInProgress = nullptr;
    if (result != PurchaseResult::NONE && m_finishedCallback) {
        // Moved to a local and cleared first, so it is called once, and a purchase started inside
        // it can store its own callback without being overwritten.
        FinishedCallback answer = std::move(m_finishedCallback);
        m_finishedCallback = nullptr;
        answer(finished, result);
    }
}

} // namespace Tarvo::Market
