/*
 * Answers balance and affordability questions by adding the ledger's pending changes to the stored
 * bank answer at the moment of asking, so a ledger change shows without a new request. Requests go
 * out from Init and again on the player events; the answers return through the delegate methods,
 * which swap the stored handler.
 */
#include "economy/BankManager.h"

#include "backend/MutationHistoryManager.h"
#include "backend/TarvoEvents.h"
#include "economy/Bank.h"
#include "economy/CoinAccount.h"
#include "economy/Currencies.h"
#include "economy/CurrencyEvents.h"
#include "economy/ProductExtensions.h"

#include <algorithm>

namespace Tarvo::Market {

namespace {

using PlayerEvent = Tarvo::Utils::TarvoEvents::PlayerEvent;

// Signed: spends count as negative. Without a ledger nothing is pending.
int PendingOf(const std::string& currencyCode) {
    MutationHistoryManager* ledger = MutationHistoryManager::Instance();
    return ledger != nullptr ? ledger->GetBankMutation(currencyCode) : 0;
}

} // namespace

void BankManager::OnCreated() {
    SingletonBehaviour::OnCreated();
    // An instance that the base call leaves marked for destruction must not subscribe to the
    // player events.
    if (IsBeingDestroyed() || IsDestroyed()) {
        return;
    }
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Subscribe(
        PlayerEvent::Bind<&BankManager::HandlePlayer>(this));
    Tarvo::Utils::TarvoEvents::NewPlayer.Subscribe(PlayerEvent::Bind<&BankManager::HandlePlayer>(this));
}

void BankManager::Init() {
    m_bankServer = std::make_unique<TarvoServer::BankServer>(this);
    // The coin widgets and the coin shop read the balance through the coin account.
    CoinAccount::GetBalance = [] {
        // Captures nothing and looks the manager up on each call, so the function stays usable
        // after the manager is gone. It then falls back to the pending sum alone: 30 gives 30, -30
        // gives 0.
        BankManager* bank = BankManager::IsInitialized() ? BankManager::Instance() : nullptr;
        return bank != nullptr ? bank->GetCurrencyBalance(Currencies::CURRENCY_COINS)
                               : std::max(0, PendingOf(Currencies::CURRENCY_COINS));
    };
    RequestAll();
}

void BankManager::OnDestroyed() {
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Unsubscribe(
        PlayerEvent::Bind<&BankManager::HandlePlayer>(this));
    Tarvo::Utils::TarvoEvents::NewPlayer.Unsubscribe(PlayerEvent::Bind<&BankManager::HandlePlayer>(this));
    SingletonBehaviour::OnDestroyed();
}

void BankManager::RequestAll() {
    // The server exists only from Init on; a player event before that requests nothing.
    if (m_bankServer) {
        m_bankServer->GetBank(0);
        m_bankServer->GetCurrencies();
    }
}

void BankManager::HandlePlayer(const std::shared_ptr<TarvoObjects::Player>&) {
    RequestAll();
}

std::shared_ptr<TarvoObjects::Bank> BankManager::GetBank() const {
    if (!m_responseObjectHandler) {
        return nullptr;
    }
    // The first hit comes first; the helper object is the fallback when the answer has no such
    // hit.
    if (auto bank = m_responseObjectHandler->GetHitFromIndex<TarvoObjects::Bank>(0)) {
        return bank;
    }
    return m_responseObjectHandler->GetHelperObject<TarvoObjects::Bank>();
}

int BankManager::GetCurrencyBalance(const std::string& currencyCode) {
    std::int64_t snapshot = 0;
    if (std::shared_ptr<TarvoObjects::Bank> bank = GetBank(); bank && bank->balances) {
        if (auto it = bank->balances->find(currencyCode); it != bank->balances->end()) {
            snapshot = it->second;
        }
    }
    // Added in 64 bits so that a large balance plus a pending gain cannot overflow before the
    // floor. A snapshot of 100 with -130 pending gives 0.
    return static_cast<int>(std::max<std::int64_t>(0, snapshot + PendingOf(currencyCode)));
}

bool BankManager::CanAffordProduct(const TarvoObjects::Product& product) {
    const int cost = TarvoObjects::ProductExtensions::GetCost(product);
    const std::string currency = TarvoObjects::ProductExtensions::GetCostCurrency(product);
    // Kept signed, so overspending still counts: with 100 held and -130 pending, even a cost of 0
    // is refused, since -30 is below it.
    const std::int64_t pending = PendingOf(currency);
    if (std::shared_ptr<TarvoObjects::Bank> bank = GetBank(); bank && bank->balances) {
        if (auto it = bank->balances->find(currency); it != bank->balances->end()) {
            return pending + it->second >= cost;
        }
    }
    return pending >= cost;
}

void BankManager::GetBankSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) {
    m_responseObjectHandler = answer;
    Tarvo::Utils::TarvoEvents::SendBankFetchedEvent();
}

void BankManager::GetBankCacheSuccess(const std::shared_ptr<ResponseObjectHandler>& answer) {
    // Unlike a fresh answer, a cached one replaces the handler without sending the bank-fetched
    // event.
    m_responseObjectHandler = answer;
}

void BankManager::GetCurrenciesSuccess(
    const std::vector<std::shared_ptr<TarvoObjects::Currency>>& currencies) {
    for (const auto& currency : currencies) {
        if (currency) {
            Core::Events::CurrencyEvents::SendEventCurrencyUpdate(
                GetCurrencyBalance(currency->code.value_or("")));
        }
    }
}

} // namespace Tarvo::Market
