/*
 * Plays the server side of a player's ledger: it applies queued balance changes and reports the
 * resulting state. Upload orders the mutations, skips those at or below the account's index, adds
 * the rest to the bank or inventory, and answers with the history and both balance documents.
 * GetDocument serves one balance document by itself. Tests read or preset the same accounts
 * through the public methods; m_mutex guards the accounts, the upload count and the delay.
 */
#include "tests/support/loopback/LoopbackPartialOnlineData.h"

#include <algorithm>
#include <chrono>

namespace TestSupport {

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Turns the map into a table of code to amount; an empty map gives an empty table.
JsonTable Balances(const std::map<std::string, std::int64_t>& balances) {
    JsonTable table;
    for (const auto& [code, amount] : balances) {
        table.Set(code, amount);
    }
    return table;
}

} // namespace

LoopbackPartialOnlineData::LoopbackPartialOnlineData(LoopbackBackend& backend) : m_backend(backend) {
    backend.AddRoute("partial-online-data", [this](const LoopbackBackend::Received& r) { return Upload(r); });
    backend.AddRoute("bank", [this](const LoopbackBackend::Received& r) { return GetDocument(r); });
    backend.AddRoute("inventory", [this](const LoopbackBackend::Received& r) { return GetDocument(r); });
}

JsonTable LoopbackPartialOnlineData::BankDocument(const std::string& playerId, const Account& account) const {
    return JsonTable{{"object_type", "bank"},
                     {"object_id", "bank_" + playerId},
                     {"created_on", std::int64_t{1}},
                     {"updated_on", account.updatedOn},
                     {"balances", Balances(account.bank)}};
}

JsonTable LoopbackPartialOnlineData::InventoryDocument(const std::string& playerId,
                                                       const Account& account) const {
    return JsonTable{{"object_type", "base_inventory"}, {"object_id", "inventory_" + playerId},
                     {"created_on", std::int64_t{1}},   {"updated_on", account.updatedOn},
                     {"player_id", playerId},           {"balances", Balances(account.inventory)}};
}

std::optional<LoopbackBackend::Reply>
LoopbackPartialOnlineData::Upload(const LoopbackBackend::Received& received) {
    if (received.method != "POST" || received.path != "partial-online-data") {
        return std::nullopt;
    }
    // Answered before the lock and the account lookup, so a request without a player does not
    // create an account under an empty id.
    if (received.authPlayerId.empty()) {
        return LoopbackBackend::Reply{200,
                                      LoopbackBackend::Envelope(401, "no player", JsonTable(), std::nullopt)};
    }
    JsonTable resources;
    int delayMs = 0;
    {
        // The lock spans the whole batch and the building of the documents, so a concurrent read
        // sees the balances before or after the batch, not halfway.
        std::lock_guard lock(m_mutex);
        ++m_uploads;
        delayMs = m_delayMs;
        // The first upload creates the account with empty balances and index 0.
        Account& account = m_accounts[received.authPlayerId];
        // Holds pointers into the received arguments, not copies, so it must not outlive the
        // request. Entries that are not tables are left out, and a missing list leaves the queue
        // empty.
        std::vector<const JsonTable*> queue;
        if (const JsonList* list = received.args.Get("queue").AsList()) {
            for (const JsonValue& entry : *list) {
                if (const JsonTable* mutation = entry.AsTable()) {
                    queue.push_back(mutation);
                }
            }
        }
        // Order matters because the loop below raises the index as it goes: if 5 were applied
        // before 4, then 4 would be skipped as already done. Being stable, the sort keeps arrival
        // order among equal indexes, so the first of them is the one applied.
        std::stable_sort(queue.begin(), queue.end(), [](const JsonTable* a, const JsonTable* b) {
            return a->Get("mutation_index").AsInt() < b->Get("mutation_index").AsInt();
        });
        for (const JsonTable* mutation : queue) {
            const std::int32_t index = mutation->Get("mutation_index").AsInt();
            // With the index at 3 and a batch of 2, 3, 4 and 5, only 4 and 5 are applied and the
            // index ends at 5. Since a new account starts at 0, mutations have to be numbered from
            // 1. Gaps are accepted: after 3, a mutation 7 moves the index to 7, and a later 5 is
            // skipped.
            if (index <= account.currentMutationIndex) {
                continue;
            }
            const JsonValue& parameters = mutation->Get("parameters");
            const std::int64_t amount = parameters.Get("amount").AsLong();
            // Everything that is not "bank" is booked to the inventory. A code not seen before
            // starts at 0, and the amount is added with its sign, so a negative one lowers the
            // balance.
            if (mutation->Get("object_type").AsString() == "bank") {
                account.bank[parameters.Get("currency_code").AsString()] += amount;
            } else {
                account.inventory[parameters.Get("item_code").AsString()] += amount;
            }
            account.currentMutationIndex = index;
        }
        // Raised even when every mutation was skipped, and by at least 1, so each upload's
        // documents are newer than the previous ones.
        account.updatedOn = std::max(NowMs(), account.updatedOn + 1);
        const std::string historyId = "mutation_history_" + received.authPlayerId;
        const JsonTable history{{"object_type", "mutation_history_data"},
                                {"object_id", historyId},
                                {"created_on", std::int64_t{1}},
                                {"updated_on", account.updatedOn},
                                {"current_mutation_index", account.currentMutationIndex}};
        // The history is the only hit; the balance documents travel as helper objects, keyed by
        // the same ids they carry in object_id.
        resources = JsonTable{
            {"hits", JsonTable{{historyId, history}}},
            {"order", JsonList{JsonValue(historyId)}},
            {"helper_objects",
             JsonTable{
                 {"bank_" + received.authPlayerId, BankDocument(received.authPlayerId, account)},
                 {"inventory_" + received.authPlayerId, InventoryDocument(received.authPlayerId, account)}}}};
    }
    LoopbackBackend::Reply reply{200, LoopbackBackend::Success(resources, m_backend.CurrentServerTime())};
    // The delay is only noted in the reply, after the lock is released and the changes are in
    // place, so other calls are not held up by it here.
    reply.delayMs = delayMs;
    return reply;
}

std::optional<LoopbackBackend::Reply>
LoopbackPartialOnlineData::GetDocument(const LoopbackBackend::Received& received) {
    const bool bank = received.path == "bank";
    if (received.method != "GET" || (!bank && received.path != "inventory") ||
        received.authPlayerId.empty()) {
        return std::nullopt;
    }
    JsonTable resources;
    {
        std::lock_guard lock(m_mutex);
        Account& account = m_accounts[received.authPlayerId];
        // An account that has not been changed yet gets its time on the first read and keeps it,
        // so repeated reads report the same updated_on until a change raises it.
        if (account.updatedOn == 0) {
            account.updatedOn = NowMs();
        }
        const std::string id = std::string(bank ? "bank_" : "inventory_") + received.authPlayerId;
        JsonTable document = bank ? BankDocument(received.authPlayerId, account)
                                  : InventoryDocument(received.authPlayerId, account);
        resources =
            JsonTable{{"hits", JsonTable{{id, std::move(document)}}}, {"order", JsonList{JsonValue(id)}}};
    }
    return LoopbackBackend::Reply{200, LoopbackBackend::Success(resources, m_backend.CurrentServerTime())};
}

// Looks up with find, so asking for an unknown player or currency returns 0 without creating an
// entry.
std::int64_t LoopbackPartialOnlineData::Bank(const std::string& playerId, const std::string& currency) const {
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(playerId);
    if (it == m_accounts.end()) {
        return 0;
    }
    auto entry = it->second.bank.find(currency);
    return entry == it->second.bank.end() ? 0 : entry->second;
}

std::int64_t LoopbackPartialOnlineData::Inventory(const std::string& playerId,
                                                  const std::string& item) const {
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(playerId);
    if (it == m_accounts.end()) {
        return 0;
    }
    auto entry = it->second.inventory.find(item);
    return entry == it->second.inventory.end() ? 0 : entry->second;
}

std::int32_t LoopbackPartialOnlineData::CurrentMutationIndex(const std::string& playerId) const {
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(playerId);
    return it == m_accounts.end() ? 0 : it->second.currentMutationIndex;
}

// Sets the balance outright instead of adding to it, and leaves the mutation index alone, so later
// uploads are applied on top of this amount.
void LoopbackPartialOnlineData::SetBank(const std::string& playerId, const std::string& currency,
                                        std::int64_t amount) {
    std::lock_guard lock(m_mutex);
    Account& account = m_accounts[playerId];
    account.bank[currency] = amount;
    account.updatedOn = std::max(NowMs(), account.updatedOn + 1);
}

void LoopbackPartialOnlineData::SetInventory(const std::string& playerId, const std::string& item,
                                             std::int64_t amount) {
    std::lock_guard lock(m_mutex);
    Account& account = m_accounts[playerId];
    account.inventory[item] = amount;
    account.updatedOn = std::max(NowMs(), account.updatedOn + 1);
}

int LoopbackPartialOnlineData::UploadCount() const {
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

// Upload reads the delay while handling a request, so a change affects later uploads and not
// replies already built.
void LoopbackPartialOnlineData::SetAnswerDelayMs(int delayMs) {
    std::lock_guard lock(m_mutex);
    m_delayMs = delayMs;
}

} // namespace TestSupport
