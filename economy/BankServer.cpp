/*
 * Passes the answers of the economy requests on to one delegate. The callbacks capture a weak
 * token and a copy of the delegate pointer instead of the server itself, so an answer that arrives
 * after the server's destruction is dropped.
 */
#include "economy/BankServer.h"

#include "core/Debugger.h"
#include "core/SharedSystems.h"
#include "economy/Economy.h"

namespace TarvoServer {

namespace {
constexpr int CHANNEL = SharedSystems::Systems::ECONOMY;

void LogMessage(const char* text) {
    Core::Debugging::Debugger::Log(text, Core::Debugging::Debugger::MESSAGE, CHANNEL);
}
} // namespace

// The delegate is held as a plain pointer and must stay valid for as long as this server lives.
BankServer::BankServer(IDelegate* delegate, Core::Utils::RequestBaseBehaviour* owner)
    : BaseServer(owner, "TarvoServer.BankServer"), m_delegate(delegate) {}

void BankServer::GetBank(int cacheTime) {
    TarvoRequests::Economy::EconomyOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = m_requestGroupId;
    // The server holds the only lasting strong reference to this token, so a failed lock means the
    // server is gone and the delegate must not be touched.
    std::weak_ptr<bool> alive = m_alive;
    IDelegate* delegate = m_delegate;
    TarvoRequests::Economy::GetBank(
        options,
        [alive, delegate](const Tarvo::ErrorTable&) {
            // Logged before the token check, so a failure is recorded even when nobody is left to
            // tell.
            LogMessage("BankFailCallback");
            if (alive.lock()) {
                delegate->GetBankFail();
            }
        },
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            if (alive.lock()) {
                delegate->GetBankSuccess(answer);
            }
        },
        [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            if (alive.lock()) {
                delegate->GetBankCacheSuccess(answer);
            }
        });
}

void BankServer::GetCurrencies() {
    TarvoRequests::Economy::EconomyOptions options;
    std::weak_ptr<bool> alive = m_alive;
    IDelegate* delegate = m_delegate;
    // Fresh and cached answers alike: the hits in the server's order.
    auto deliver = [alive, delegate](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
        if (!alive.lock()) {
            return;
        }
        std::vector<std::shared_ptr<TarvoObjects::Currency>> currencies;
        for (int i = 0; i < answer->GetNumHits(); ++i) {
            // Hits that do not yield a currency are left out, so the list can be shorter than the
            // hit count; an answer without hits still delivers an empty list.
            if (auto currency = answer->GetHitFromIndex<TarvoObjects::Currency>(i)) {
                currencies.push_back(std::move(currency));
            }
        }
        delegate->GetCurrenciesSuccess(currencies);
    };
    TarvoRequests::Economy::GetCurrencies(
        options,
        [alive, delegate](const Tarvo::ErrorTable&) {
            LogMessage("CurrenciesFailCallback");
            if (alive.lock()) {
                delegate->GetCurrenciesFail();
            }
        },
        deliver, deliver);
}

} // namespace TarvoServer
