#pragma once

#include "backend/MutationHistoryManager.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"

#include <string>

// The back-end world with a player on the loopback back end, for the ledger and the save transfer.
class LedgerFixture : public BackendFixture {
protected:
    // Creates the player on the back end and waits until its id is known.
    void CreatePlayer();
    Tarvo::MutationHistoryManager& Ledger() { return *Tarvo::MutationHistoryManager::Instance(); }
    TestSupport::LoopbackPartialOnlineData& Accounts() {
        return *m_backend.FeatureOf<TestSupport::LoopbackPartialOnlineData>();
    }
    std::string PlayerId() const;
    // Pumps until the back end has acknowledged every mutation up to index.
    bool PumpUntilAcknowledged(std::int32_t index);
};
