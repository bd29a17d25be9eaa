#pragma once

#include "core/SingletonBehaviour.h"
#include "economy/BankServer.h"
#include "economy/Product.h"

#include <memory>
#include <string>

namespace TarvoObjects {
class Bank;
class Player;
} // namespace TarvoObjects

namespace Tarvo::Market {

// The player's currencies: the back end's last bank document plus the ledger's pending changes.
// Coins move only through the ledger; nothing here is stored.
class BankManager : public Core::Utils::SingletonBehaviour<BankManager>,
                    public TarvoServer::BankServer::IDelegate {
public:
    static BankManager* Instance() { return SingletonBehaviour::Instance(); }

    // Never below 0, even while pending spends exceed the last document.
    int GetCurrencyBalance(const std::string& currencyCode);
    // On the unfloored sum, against the product's first cost.
    bool CanAffordProduct(const TarvoObjects::Product& product);

    void GetBankSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) override;
    void GetBankCacheSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) override;
    void GetBankFail() override {}
    void
    GetCurrenciesSuccess(const std::vector<std::shared_ptr<TarvoObjects::Currency>>& currencies) override;
    void GetCurrenciesFail() override {}

    // The bank document of the last answer (its newest copy in the cache); none before one.
    std::shared_ptr<TarvoObjects::Bank> GetBank() const;

protected:
    void OnCreated() override;
    void Init() override;
    void OnDestroyed() override;

private:
    void RequestAll();
    void HandlePlayer(const std::shared_ptr<TarvoObjects::Player>& player);

    std::unique_ptr<TarvoServer::BankServer> m_bankServer;
    std::shared_ptr<ResponseObjectHandler> m_responseObjectHandler;
};

} // namespace Tarvo::Market
