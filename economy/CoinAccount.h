#pragma once

#include "core/Event.h"

#include <functional>
#include <string>

// The coin balance and coin changes as the coin widgets, the coin shop and the starting gift need
// them. The bank manager (GetBalance), the ledger (RecordChange) and the currency event (raise
// BalanceUpdated with the new total) fill these in; until they do, the balance reads 0 and nothing
// can be recorded.
class CoinAccount {
public:
    static constexpr const char* COIN = "coin";

    static inline std::function<int()> GetBalance;
    // True when the change was recorded.
    static inline std::function<bool(int amount, const std::string& description)> RecordChange;
    static inline Core::Events::Event<int> BalanceUpdated;

    static int Balance() { return GetBalance ? GetBalance() : 0; }
    static bool Record(int amount, const std::string& description) {
        return RecordChange && RecordChange(amount, description);
    }

    CoinAccount() = delete;
};
