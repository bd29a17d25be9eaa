#pragma once

#include "backend/BaseServer.h"
#include "backend/ResponseObjectHandler.h"
#include "economy/Currency.h"

#include <memory>
#include <vector>

namespace TarvoServer {

// The request facade of the player's bank and the currencies.
class BankServer : public Core::Utils::BaseServer {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetBankSuccess(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) = 0;
        virtual void GetBankCacheSuccess(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) = 0;
        virtual void GetBankFail() = 0;
        virtual void
        GetCurrenciesSuccess(const std::vector<std::shared_ptr<TarvoObjects::Currency>>& currencies) = 0;
        virtual void GetCurrenciesFail() = 0;
    };

    explicit BankServer(IDelegate* delegate, Core::Utils::RequestBaseBehaviour* owner = nullptr);

    void GetBank(int cacheTime);
    // Never cached in memory and never part of a group.
    void GetCurrencies();

private:
    IDelegate* m_delegate;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace TarvoServer
