#pragma once

#include "economy/CoinAccount.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GameplayTest {

// The coin account answered from a balance the test holds: each change is recorded and applied
// unless m_ledgerTakes is false. A fixture mixes it in, installs it after its game is up and puts
// the account back before the game shuts down.
class CoinAccountFake {
protected:
    void InstallCoinAccount() {
        m_balanceHook = CoinAccount::GetBalance;
        m_recordHook = CoinAccount::RecordChange;
        CoinAccount::GetBalance = [this] { return m_balance; };
        CoinAccount::RecordChange = [this](int amount, const std::string& description) {
            if (!m_ledgerTakes) {
                return false;
            }
            m_ledger.emplace_back(amount, description);
            m_balance += amount;
            return true;
        };
    }
    void RestoreCoinAccount() {
        CoinAccount::GetBalance = m_balanceHook;
        CoinAccount::RecordChange = m_recordHook;
    }

    int m_balance = 10000;
    bool m_ledgerTakes = true;
    std::vector<std::pair<int, std::string>> m_ledger;

private:
    std::function<int()> m_balanceHook;
    std::function<bool(int, const std::string&)> m_recordHook;
};

} // namespace GameplayTest
