#pragma once

#include "tests/support/loopback/LoopbackBackend.h"

#include <map>
#include <mutex>
#include <string>

namespace TestSupport {

// The player's bank and inventory on the back end, changed only by the ledger's uploads
// ("partial-online-data"). Each mutation is applied once: a batch that repeats mutations the back
// end has applied already (an answer lost on the way) changes nothing for them. Answers carry the
// "mutation_history_data" document and the player's "bank" and "base_inventory" documents; a GET of
// "bank" or "inventory" answers that document too.
class LoopbackPartialOnlineData : public LoopbackBackend::Feature {
public:
    explicit LoopbackPartialOnlineData(LoopbackBackend& backend);

    std::int64_t Bank(const std::string& playerId, const std::string& currency) const;
    std::int64_t Inventory(const std::string& playerId, const std::string& item) const;
    std::int32_t CurrentMutationIndex(const std::string& playerId) const;
    void SetBank(const std::string& playerId, const std::string& currency, std::int64_t amount);
    void SetInventory(const std::string& playerId, const std::string& item, std::int64_t amount);
    // Uploads that arrived, applied or not.
    int UploadCount() const;
    // Uploads are applied, then answered after this delay (the answer can be lost to a kill).
    void SetAnswerDelayMs(int delayMs);

private:
    struct Account {
        std::map<std::string, std::int64_t> bank;
        std::map<std::string, std::int64_t> inventory;
        std::int32_t currentMutationIndex = 0;
        std::int64_t updatedOn = 0;
    };
    std::optional<LoopbackBackend::Reply> Upload(const LoopbackBackend::Received& received);
    std::optional<LoopbackBackend::Reply> GetDocument(const LoopbackBackend::Received& received);
    // Callers hold m_mutex.
    JsonTable BankDocument(const std::string& playerId, const Account& account) const;
    JsonTable InventoryDocument(const std::string& playerId, const Account& account) const;

    LoopbackBackend& m_backend;
    mutable std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
    int m_uploads = 0;
    int m_delayMs = 0;
};

} // namespace TestSupport
