/*
 * Declares the singleton that owns the catalogue and is also the delegate of its own
 * ProductServer. Fetch results come in through the delegate methods, are stored by Rebuild and are
 * read through the const lookups. Products are handed out as shared pointers, so one that a caller
 * holds outlives the next rebuild.
 */
#pragma once

#include "core/SingletonBehaviour.h"
#include "economy/Product.h"
#include "economy/ProductCategory.h"
#include "economy/ProductServer.h"
#include "economy/Products.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TarvoObjects {
class Player;
}

namespace Tarvo::Market {

// The product catalogue and coin purchases. A purchase checks the balance, records the product's
// grants and the debit in the ledger and answers its caller once; purchases run one at a time.
class ProductManager : public Core::Utils::SingletonBehaviour<ProductManager>,
                       public TarvoServer::ProductServer::IDelegate {
public:
    // NONE is the one value for which BuyProduct would not call back.
    enum class PurchaseResult { NONE = 0, SUCCESS = 1, CANNOT_AFFORD = 3, ERROR = 4 };
    using ProductPtr = std::shared_ptr<TarvoObjects::Product>;
    using FinishedCallback = std::function<void(const ProductPtr& product, PurchaseResult result)>;

    static constexpr const char* PURCHASED_PRODUCT_EVENT = "purchased_product";

    static ProductManager* Instance() { return SingletonBehaviour::Instance(); }

    void HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>& player);
    void HandleSwappedAccount(const std::shared_ptr<TarvoObjects::Player>& player);
    void GetServerProducts(int cacheTime);
    // False before the first answer and also after an answer without products.
    bool HasProducts() const { return !m_tarvoProducts.empty(); }
    // Destroys the previous table, so a pointer obtained earlier from GetProducts must not be kept
    // across this call.
    void RegisterProducts(std::unique_ptr<Products> products) { m_products = std::move(products); }
    Products* GetProducts() const { return m_products.get(); }

    void GetProductsSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) override;
    void GetProductsCacheSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) override;
    // A failed fetch leaves the current catalogue in place and sends no event.
    void GetProductsFail() override {}

    ProductPtr GetProduct(const std::string& code) const { return GetProductFromProductCode(code); }
    ProductPtr GetProductFromProductCode(const std::string& code) const;
    // Searches by the id used in the game's code, not by the product code that GetProduct takes.
    ProductPtr GetProductWithClientID(const std::string& clientId) const;
    ProductPtr GetNoAdsProduct() const;
    bool HasPurchasedNoAds() const;
    bool HasPurchasedProduct(const std::string& clientId) const;
    std::vector<ProductPtr> GetAllShopProducts(bool includeInactive) const;
    std::vector<ProductPtr> GetAllShopProducts(const std::string& categoryCode, bool includeInactive) const;
    // Refers to the live list, which a rebuild clears and refills; copy it to keep it across a
    // fetch.
    const std::vector<ProductPtr>& GetCatalogue() const { return m_tarvoProducts; }

    void BuyProduct(const ProductPtr& product, FinishedCallback callback);
    void BuyProduct(const std::string& code, FinishedCallback callback);
    // Takes the same path as BuyProduct, with the same checks and results.
    void BuySoftCurrencyProduct(const ProductPtr& product, FinishedCallback callback) {
        BuyProduct(product, std::move(callback));
    }

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void Rebuild(const std::shared_ptr<ResponseObjectHandler>& answer);

    std::unique_ptr<Products> m_products;
    // Belongs to the latest BuyProduct request and is emptied before it is called.
    FinishedCallback m_finishedCallback;
    std::unique_ptr<TarvoServer::ProductServer> m_productServer;
    // Holds no null entries and keeps the order of the answer.
    std::vector<ProductPtr> m_tarvoProducts;
    // From a category's object id to the category.
    std::map<std::string, std::shared_ptr<TarvoObjects::ProductCategory>> m_productCategories;
    // Non-null only while BuyProduct is at work.
    ProductPtr m_purchaseInProgress;
};

} // namespace Tarvo::Market
