/*
 * Goes to the replaceable hooks when they are set and to the ledger otherwise. With neither, the
 * balance reads 0 and a change reports false, so a lost change is visible to the caller.
 */
#include "economy/CoinAccount.h"

#include "backend/MutationHistoryManager.h"

#include <algorithm>

int CoinAccount::Balance() {
    if (GetBalance) {
        return GetBalance();
    }
    // The balance shown is never negative.
    Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance();
    return ledger != nullptr ? std::max(0, ledger->GetBankMutation(COIN)) : 0;
}

bool CoinAccount::Record(int amount, const std::string& description) {
    if (RecordChange) {
        return RecordChange(amount, description);
    }
    Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance();
    return ledger != nullptr && ledger->DoBankTransaction(COIN, amount, description);
}
