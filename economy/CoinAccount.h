#pragma once

#include <functional>
#include <string>

// The coin balance and coin changes as the coin widgets, the coin shop, the daily roll and the
// starting gift need them. The balance changes are announced by Core::Events::CurrencyEvents.
// A test, or the bank manager until it answers for itself, can replace either hook.
class CoinAccount {
public:
    static constexpr const char* COIN = "coin";

    // Null: the ledger's pending coin sum, never below zero (the bank's document joins it with the
    // bank manager).
    static inline std::function<int()> GetBalance;
    // Null: a change recorded in the ledger. True when the change was recorded.
    static inline std::function<bool(int amount, const std::string& description)> RecordChange;

    static int Balance();
    static bool Record(int amount, const std::string& description);

    CoinAccount() = delete;
};
