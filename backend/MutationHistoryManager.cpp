/*
 * Records coin and item changes, keeps sums of them and passes them to the back end. A change goes
 * through AddMutation, which stores it with RecordMutation, lets CheckIfNeedsSendToServer decide
 * whether a send is due, refreshes the sum and then asks RequestSendToServer. The answer returns
 * through HandleAcknowledgement to ClearQueue, which deletes what is confirmed. The trees hold
 * records of several players while the memo maps hold sums for m_ownerId alone, so methods that
 * rely on the memo call FollowPlayer first.
 */
#include "backend/MutationHistoryManager.h"

#include "backend/JSON.h"
#include "backend/MutationHistoryData.h"
#include "backend/PartialOnlineData.h"
#include "backend/PlayerHandler.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/TarvoEvents.h"
#include "core/Date.h"
#include "economy/BankManager.h"
#include "economy/CurrencyEvents.h"
#include "engine/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>

namespace Tarvo {

namespace {

// One latch for each kind of write: a failure reports to it and the next success of that kind
// clears it.
Engine::LogLatch s_writeFailure;
Engine::LogLatch s_clearFailure;
Engine::LogLatch s_adoptFailure;

using PlayerEvent = Tarvo::Utils::TarvoEvents::PlayerEvent;

// Same rule as IsOwners, but for a given player: an acknowledgement is judged by the player its
// batch was sent for, who may no longer be m_ownerId.
bool BelongsTo(const MutationHistoryManager::Mutation& mutation, std::string_view playerId) {
    return mutation.playerId.empty() || mutation.playerId == playerId;
}

} // namespace

// A table that cannot be encoded becomes "{}", a record without a type, and LoadMutations skips
// records whose type is empty.
std::string MutationHistoryManager::Mutation::ToJson() const {
    const JsonTable table{{"mutationIndex", mutationIndex},
                          {"amount", amount},
                          {"type", type},
                          {"description", description},
                          {"objectType", static_cast<std::int32_t>(objectType)},
                          {"objectKey", objectKey},
                          {"playerId", playerId}};
    return JSON::JsonEncode(table).value_or("{}");
}

std::optional<MutationHistoryManager::Mutation>
MutationHistoryManager::Mutation::FromJson(std::string_view text) {
    const JsonValue decoded = JSON::JsonDecode(text);
    const JsonTable* table = decoded.AsTable();
    if (table == nullptr) {
        return std::nullopt;
    }
    Mutation mutation;
    mutation.mutationIndex = table->Get("mutationIndex").AsInt();
    mutation.amount = table->Get("amount").AsInt();
    mutation.type = table->Get("type").AsString("");
    // Inventory changes are written with an empty description; null is read the same way.
    mutation.description = table->Get("description").AsString("");
    // Any number other than 1 is read as BANK.
    mutation.objectType = table->Get("objectType").AsInt() == 1 ? ObjectType::INVENTORY : ObjectType::BANK;
    mutation.objectKey = table->Get("objectKey").AsString("");
    mutation.playerId = table->Get("playerId").AsString("");
    return mutation;
}

// The order matters: the records have to be in memory before the forced send at the end can
// collect them.
void MutationHistoryManager::Init() {
    if (GameSettingsManager* settings = GameSettingsManager::Instance()) {
        const auto& document = settings->GetGameSettings();
        if (document && document->mutationHistorySettings) {
            // The settings can only raise the limits: a defaultTimeOut of 4000 leaves 10000 in
            // force, while 15000 replaces it.
            m_timeOutMax = std::max(document->mutationHistorySettings->defaultTimeOut, DEFAULT_TIMEOUT);
            m_mutationCountMax = std::max(document->mutationHistorySettings->defaultPositiveMutationsCount,
                                          DEFAULT_POSITIVE_MUTATIONS_COUNT);
        }
    }
    LoadMutations();
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Subscribe(
        PlayerEvent::Bind<&MutationHistoryManager::HandleSwappedAccount>(this));
    // Forced, because m_canSendToServer starts out false and records left from the last run would
    // otherwise wait for a new change.
    RequestSendToServer(true);
}

void MutationHistoryManager::OnDestroyed() {
    Tarvo::Utils::TarvoEvents::PlayerSwappedAccount.Unsubscribe(
        PlayerEvent::Bind<&MutationHistoryManager::HandleSwappedAccount>(this));
    SingletonBehaviour::OnDestroyed();
}

void MutationHistoryManager::HandleSwappedAccount(const std::shared_ptr<TarvoObjects::Player>&) {
    // The adopted account may have changes of its own waiting here from an earlier swap.
    FollowPlayer();
    RequestSendToServer(true);
}

// Compares ids at each call instead of relying on the swap event alone, so a change of player is
// noticed whichever method runs first. The trees are left as they are, since the old player's
// records must survive; only the sums and the merge candidate are dropped, and sums are rebuilt
// when next asked for.
void MutationHistoryManager::FollowPlayer() {
    const std::string playerId = PlayerHandler::GetPlayerID();
    if (playerId == m_ownerId) {
        return;
    }
    m_ownerId = playerId;
    AdoptUnowned(playerId);
    m_bankMutationValue.clear();
    m_inventoryMutationValue.clear();
    // The merge candidate is the old player's.
    m_lastMutationIsValid = false;
}

// With no player yet there is nobody to tie the records to, so they stay unowned until a later
// call brings an id.
void MutationHistoryManager::AdoptUnowned(const std::string& playerId) {
    if (playerId.empty()) {
        return;
    }
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    Engine::KeyValueStore::Transaction transaction(store);
    bool written = true;
    bool any = false;
    for (ObjectType type : {ObjectType::BANK, ObjectType::INVENTORY}) {
        for (auto& [key, list] : TreeOf(type)) {
            for (Mutation& mutation : list) {
                if (mutation.playerId.empty()) {
                    mutation.playerId = playerId;
                    // The write stands before "&& written" so that the remaining records are still
                    // attempted after one has failed.
                    written = store.SetString(KeyFor(mutation.mutationIndex), mutation.ToJson()) && written;
                    any = true;
                }
            }
        }
    }
    if (!any) {
        return;
    }
    // Memory keeps the owner either way; a record left without one on disk is the current
    // player's again at the next start.
    if (!written || !transaction.Commit()) {
        s_adoptFailure.Report(Engine::Log::Level::ERROR,
                              "ledger: the player of stored changes could not be written");
    } else {
        s_adoptFailure.Clear();
    }
}

// Reads the indexes between the two stored counters, both ends excluded: with 4 as the last
// confirmed and 8 as the next free index, it looks for 5, 6 and 7.
void MutationHistoryManager::LoadMutations() {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    m_currentMutationIndex = store.GetInt(MUTATION_INDEX, 1);
    m_lastMutationIndexSent = store.GetInt(LAST_MUTATION_INDEX, 0);
    m_bankMutationTree.clear();
    m_inventoryMutationTree.clear();
    m_bankMutationValue.clear();
    m_inventoryMutationValue.clear();
    m_lastMutationIsValid = false;
    // Counted in 64 bits so that adding 1 to the largest 32-bit index cannot overflow.
    for (std::int64_t index = std::int64_t{m_lastMutationIndexSent} + 1; index < m_currentMutationIndex;
         ++index) {
        const std::string key = KeyFor(static_cast<std::int32_t>(index));
        // Gaps are normal: ClearQueue deletes one player's confirmed records while an older record
        // of another player keeps the range open below them.
        if (!store.HasKey(key)) {
            continue;
        }
        std::optional<Mutation> mutation = Mutation::FromJson(store.GetString(key));
        if (!mutation || mutation->type.empty()) {
            continue;
        }
        // The key says which record it is; the acknowledgement deletes by it.
        mutation->mutationIndex = static_cast<std::int32_t>(index);
        TreeOf(mutation->objectType)[mutation->objectKey].push_back(std::move(*mutation));
    }
    // Records stored before changes carried their player are this player's.
    m_ownerId = PlayerHandler::GetPlayerID();
    AdoptUnowned(m_ownerId);
    for (ObjectType type : {ObjectType::BANK, ObjectType::INVENTORY}) {
        for (const auto& [key, list] : TreeOf(type)) {
            Calculate(type, key);
        }
    }
}

// A zero amount is refused before anything is stored, so it takes no index and starts no send.
bool MutationHistoryManager::DoBankTransaction(const std::string& currencyId, std::int32_t amount,
                                               const std::string& description) {
    if (amount == 0) {
        return false;
    }
    return AddMutation(ObjectType::BANK, TYPE_TRANSACTION, currencyId, amount, description);
}

bool MutationHistoryManager::DoInventoryTransaction(const std::string& inventoryCode, std::int32_t amount) {
    if (amount == 0) {
        return false;
    }
    return AddMutation(ObjectType::INVENTORY, TYPE_TRANSACTION, inventoryCode, amount, std::string());
}

// Returns true once the change is stored, whether or not it is sent now; false means that neither
// disk nor memory holds it.
bool MutationHistoryManager::AddMutation(ObjectType objectType, const std::string& mutationType,
                                         const std::string& key, std::int32_t amount,
                                         const std::string& description) {
    FollowPlayer();
    Server* server = Server::Instance();
    const bool networkLoss = server != nullptr && server->NetworkLoss();
    if (networkLoss) {
        const std::int32_t cap = GetMutationCap(key, objectType);
        // The cap is a lower limit on the pending sum, applied only during network loss, and 0
        // means no cap. With a cap of -100 and -80 pending, a change of -20 reaches -100 and is
        // refused, while -19 gives -99 and passes.
        if (cap != 0 && SumOf(objectType, key, m_ownerId) + amount <= cap) {
            return false;
        }
    }
    if (!RecordMutation(objectType, mutationType, key, amount, description)) {
        return false;
    }
    // Runs after RecordMutation because it tests the count raised there, and because it may end
    // the merge candidate that RecordMutation has just used or set.
    CheckIfNeedsSendToServer(amount);
    // Must come before the currency event, or GetBankMutation would still return the old sum from
    // the memo.
    Calculate(objectType, key);
    if (objectType == ObjectType::BANK) {
        Market::BankManager* bank =
            Market::BankManager::IsInitialized() ? Market::BankManager::Instance() : nullptr;
        // Without a bank the pending sum stands in for the balance, held at 0 so that a net spend
        // is not announced as a negative amount.
        Core::Events::CurrencyEvents::SendEventCurrencyUpdate(
            bank != nullptr ? bank->GetCurrencyBalance(key) : std::max(0, GetBankMutation(key)));
    }
    // During network loss the send flag, if set, stays set, so a later unforced request can still
    // send these records.
    if (!networkLoss) {
        RequestSendToServer(false);
    }
    return true;
}

// Stores a change either by merging it into the last bank record or as a new record with the next
// index. A merge needs a gain with the same currency, type and player: gains of 5 and then 3
// become one record of 8 with both descriptions joined by ";". Inventory changes and spends get a
// record of their own.
bool MutationHistoryManager::RecordMutation(ObjectType objectType, const std::string& mutationType,
                                            const std::string& key, std::int32_t amount,
                                            const std::string& description) {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    const bool bank = objectType == ObjectType::BANK;
    Mutation* candidate = LastMutation();
    const bool merge = bank && amount >= 0 && candidate != nullptr &&
                       candidate->objectType == ObjectType::BANK && candidate->objectKey == key &&
                       candidate->type == mutationType && candidate->playerId == m_ownerId;
    // Disk first: memory changes only once the change is stored, so what is shown is what a restart
    // brings back.
    if (merge) {
        // Works on a copy, so a failed write leaves the record in the tree with its old amount.
        Mutation merged = *candidate;
        merged.amount += amount;
        merged.description += ";" + description;
        if (!store.SetString(KeyFor(merged.mutationIndex), merged.ToJson())) {
            s_writeFailure.Report(Engine::Log::Level::ERROR,
                                  "ledger: a coin change was not stored and is refused");
            return false;
        }
        *candidate = std::move(merged);
        // A merge leaves m_positiveMutationCount alone, so a run of small gains in one currency
        // counts as a single record towards the limit.
        m_lastMutation = *candidate;
        s_writeFailure.Clear();
        return true;
    }
    Mutation mutation;
    mutation.mutationIndex = m_currentMutationIndex;
    mutation.amount = amount;
    mutation.type = mutationType;
    // Bank records without a description are stored as "none"; inventory records keep the empty
    // text.
    mutation.description = bank && description.empty() ? std::string(NO_DESCRIPTION) : description;
    mutation.objectType = objectType;
    mutation.objectKey = key;
    mutation.playerId = m_ownerId;
    {
        // The record and the next index in one commit: an index is never handed out twice.
        Engine::KeyValueStore::Transaction transaction(store);
        const bool written = store.SetString(KeyFor(mutation.mutationIndex), mutation.ToJson()) &&
                             store.SetInt(MUTATION_INDEX, m_currentMutationIndex + 1);
        if (!written || !transaction.Commit()) {
            s_writeFailure.Report(Engine::Log::Level::ERROR,
                                  "ledger: a change was not stored and is refused");
            return false;
        }
    }
    s_writeFailure.Clear();
    TreeOf(objectType)[key].push_back(mutation);
    // Advances only after the commit, in step with the stored counter; a refused change leaves the
    // index free for the next one.
    ++m_currentMutationIndex;
    m_lastMutation = std::move(mutation);
    m_lastMutationIsValid = true;
    // Counts new records of either sign; after a spend, CheckIfNeedsSendToServer sets the count
    // back to 0 at once.
    ++m_positiveMutationCount;
    return true;
}

// Marks a send as due after a spend, after enough new records, or when the last batch is too old.
// With the default limit of 10, the tenth new record is the one that triggers it. There is no
// timer here: age is looked at only when a change is made.
void MutationHistoryManager::CheckIfNeedsSendToServer(std::int32_t amount) {
    if (amount >= 0 && m_positiveMutationCount < m_mutationCountMax && !TimeOut()) {
        return;
    }
    m_positiveMutationCount = 0;
    m_canSendToServer = true;
    // The next gain starts a record of its own instead of growing one that is about to be sent.
    m_lastMutationIsValid = false;
}

// The age must exceed the limit, so exactly 10000 ms at the default is not yet a time-out. Before
// the first batch m_timeStamp is 0, which makes the first change after a start count as timed out.
bool MutationHistoryManager::TimeOut() const {
    return Core::Utils::Date::GetEpochTimeMills() - m_timeStamp > m_timeOutMax;
}

// Only a copy is kept; a mutation with no matching entry in its tree gives no merge candidate.
void MutationHistoryManager::SetLastMutation(const Mutation& mutation) {
    m_lastMutation = mutation;
    m_lastMutationIsValid = true;
}

// Looks the entry up afresh by type, key and index, so a candidate already deleted by ClearQueue
// yields null instead of a dangling pointer. The returned pointer holds only until that key's list
// is next changed.
MutationHistoryManager::Mutation* MutationHistoryManager::LastMutation() {
    if (!m_lastMutationIsValid) {
        return nullptr;
    }
    auto it = TreeOf(m_lastMutation.objectType).find(m_lastMutation.objectKey);
    if (it == TreeOf(m_lastMutation.objectType).end()) {
        return nullptr;
    }
    for (Mutation& mutation : it->second) {
        if (mutation.mutationIndex == m_lastMutation.mutationIndex) {
            return &mutation;
        }
    }
    return nullptr;
}

// Sends the current player's unconfirmed records as one batch. forceSend skips the due flag but
// not the need for an authenticated player; without one the flag is left set for a later call.
void MutationHistoryManager::RequestSendToServer(bool forceSend) {
    FollowPlayer();
    if (!PlayerHandler::HasAuthPlayer() || (!m_canSendToServer && !forceSend)) {
        return;
    }
    m_canSendToServer = false;
    // No index lies between the two counters, for example 7 confirmed and 8 next, so no record can
    // be waiting.
    if (std::int64_t{m_lastMutationIndexSent} + 1 >= m_currentMutationIndex) {
        return;
    }
    m_timeStamp = Core::Utils::Date::GetEpochTimeMills();
    TarvoRequests::PartialOnlineData::PartialOnlineDataOptions options;
    for (ObjectType type : {ObjectType::BANK, ObjectType::INVENTORY}) {
        for (const auto& [key, list] : TreeOf(type)) {
            // Records leave the tree only when acknowledged, so those of an earlier batch still
            // unanswered or failed are included again. That is why the error callback below has
            // nothing to do.
            std::copy_if(list.begin(), list.end(), std::back_inserter(options.m_data),
                         [this](const Mutation& mutation) { return IsOwners(mutation); });
        }
    }
    if (options.m_data.empty()) {
        return;
    }
    // The trees group records by type and key, so the order in which the changes were made has to
    // be restored by index.
    std::sort(options.m_data.begin(), options.m_data.end(),
              [](const Mutation& a, const Mutation& b) { return a.mutationIndex < b.mutationIndex; });
    // Composing a batch ends the merge candidate: a gain merged into a mutation already on its way
    // would be deleted with that batch's acknowledgement and lost.
    m_lastMutationIsValid = false;
    options.m_returnedTypes = std::vector<std::string>{"bank", "base_inventory"};
    options.cacheTimeOut = 0;
    // A batch still queued when the account changes is not sent as the other account's.
    options.m_playerId = m_ownerId;
    // The callback holds only a weak reference: once the manager is gone it has expired, and
    // "this" is not touched.
    std::weak_ptr<bool> alive = m_alive;
    // The owner is captured now, so an answer that arrives after an account swap still clears the
    // records of the player it was sent for.
    TarvoRequests::PartialOnlineData::SendPartialOnlineData(
        options, [](const ErrorTable&) {},
        [this, alive, owner = m_ownerId](const std::shared_ptr<ResponseObjectHandler>& answer) {
            if (!alive.expired()) {
                HandleAcknowledgement(answer, owner);
            }
        });
}

void MutationHistoryManager::HandleAcknowledgement(const std::shared_ptr<ResponseObjectHandler>& answer,
                                                   const std::string& playerId) {
    // The bank and inventory documents of this answer reach the cache file before anything is
    // deleted here, so a restart never sees neither.
    if (Server* server = Server::Instance()) {
        server->WriteOutCache(false);
    }
    // Without an answer or its first hit nothing is deleted, and the records go out again with a
    // later batch.
    std::shared_ptr<TarvoObjects::MutationHistoryData> data =
        answer ? answer->GetHitFromIndex<TarvoObjects::MutationHistoryData>(0) : nullptr;
    if (data) {
        ClearQueue(data->currentMutationIndex, playerId);
    } else {
        Engine::Log::Warning("ledger: an acknowledgement without its index is ignored");
    }
    // Unforced: it sends only if a change made while the batch was on its way has marked a send as
    // due.
    RequestSendToServer(false);
}

// Deletes the player's records up to index and moves the confirmed limit. Suppose 7 is
// acknowledged for player A, with record 5 belonging to B and 6, 7 and 8 to A: 6 and 7 are
// deleted, 5 and 8 stay, and the limit becomes 4 so that 5 is still loaded after a restart.
void MutationHistoryManager::ClearQueue(std::int32_t index, const std::string& playerId) {
    FollowPlayer();
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    Engine::KeyValueStore::Transaction transaction(store);
    bool written = true;
    // The acknowledgement speaks for its player only; another player's records below it stay, and
    // so does the loading range that reaches them after a restart.
    std::int32_t floor = index;
    for (ObjectType type : {ObjectType::BANK, ObjectType::INVENTORY}) {
        for (auto& [key, list] : TreeOf(type)) {
            // Moves the records to keep to the front and the confirmed ones to the tail,
            // preserving the order within both groups, so the tail can be deleted from disk and
            // then erased in one go.
            auto confirmed = std::stable_partition(list.begin(), list.end(), [&](const Mutation& m) {
                return m.mutationIndex > index || !BelongsTo(m, playerId);
            });
            for (auto it = confirmed; it != list.end(); ++it) {
                written = store.DeleteKey(KeyFor(it->mutationIndex)) && written;
            }
            list.erase(confirmed, list.end());
            for (const Mutation& kept : list) {
                // Records above index cannot lower the limit, since their index minus 1 is at
                // least index; only another player's older ones can.
                floor = std::min(floor, kept.mutationIndex - 1);
            }
        }
        // Sums are refreshed for emptied lists too, whose keys stay in the tree, so their memo
        // drops to 0 instead of keeping the confirmed amount.
        for (const auto& [key, list] : TreeOf(type)) {
            Calculate(type, key);
        }
    }
    m_lastMutationIndexSent = floor;
    // Written in the same transaction as the deletions, so the loading range and the records
    // change together.
    written = store.SetInt(LAST_MUTATION_INDEX, floor) && written;
    // A failed commit leaves the records on disk: a restart sends them again and the back end,
    // which has them already, acknowledges them again.
    if (!written || !transaction.Commit()) {
        s_clearFailure.Report(Engine::Log::Level::ERROR,
                              "ledger: confirmed changes could not be removed from disk");
    } else {
        s_clearFailure.Clear();
    }
}

std::int32_t MutationHistoryManager::SumOf(ObjectType type, std::string_view key,
                                           std::string_view playerId) const {
    const Tree& tree = TreeOf(type);
    auto it = tree.find(key);
    if (it == tree.end()) {
        return 0;
    }
    std::int64_t sum = 0;
    for (const Mutation& mutation : it->second) {
        if (BelongsTo(mutation, playerId)) {
            sum += mutation.amount;
        }
    }
    return static_cast<std::int32_t>(sum);
}

// Overwrites the memo entry, so it has to run after each change to a list. The sum is for m
// ownerId, which callers must have brought up to date.
std::int32_t MutationHistoryManager::Calculate(ObjectType type, const std::string& key) {
    const std::int32_t sum = SumOf(type, key, m_ownerId);
    ValuesOf(type)[key] = sum;
    return sum;
}

// A currency with no records is summed once and remembered as 0.
std::int32_t MutationHistoryManager::GetBankMutation(const std::string& currencyId) {
    FollowPlayer();
    auto it = m_bankMutationValue.find(currencyId);
    return it != m_bankMutationValue.end() ? it->second : Calculate(ObjectType::BANK, currencyId);
}

std::int32_t MutationHistoryManager::GetInventoryMutation(const std::string& inventoryCode) {
    FollowPlayer();
    auto it = m_inventoryMutationValue.find(inventoryCode);
    return it != m_inventoryMutationValue.end() ? it->second
                                                : Calculate(ObjectType::INVENTORY, inventoryCode);
}

// Being const it cannot call FollowPlayer, so it passes the current player's id itself and is
// right even before m_ownerId has caught up.
std::int32_t MutationHistoryManager::GetInventoryItemBalance(const std::string& code) const {
    return SumOf(ObjectType::INVENTORY, code, PlayerHandler::GetPlayerID());
}

// Replaces the remembered sum even when one exists, unlike GetBankMutation.
std::int32_t MutationHistoryManager::CalculateBankMutation(const std::string& currencyId) {
    FollowPlayer();
    return Calculate(ObjectType::BANK, currencyId);
}

std::int32_t MutationHistoryManager::CalculateInventoryMutation(const std::string& inventoryCode) {
    FollowPlayer();
    return Calculate(ObjectType::INVENTORY, inventoryCode);
}

// Caps live in memory only, and setting 0 lifts one, because AddMutation reads 0 as no cap.
void MutationHistoryManager::SetMutationCap(const std::string& objectKey, ObjectType type,
                                            std::int32_t newCap) {
    (type == ObjectType::BANK ? m_bankCapTree : m_inventoryCapTree)[objectKey] = newCap;
}

std::int32_t MutationHistoryManager::GetMutationCap(const std::string& objectKey, ObjectType type) const {
    const Values& caps = type == ObjectType::BANK ? m_bankCapTree : m_inventoryCapTree;
    auto it = caps.find(objectKey);
    return it != caps.end() ? it->second : 0;
}

// Returns copies, so changing them does not touch the ledger.
std::vector<MutationHistoryManager::Mutation> MutationHistoryManager::GetPendingMutations() const {
    std::vector<Mutation> all;
    for (ObjectType type : {ObjectType::BANK, ObjectType::INVENTORY}) {
        for (const auto& [key, list] : TreeOf(type)) {
            all.insert(all.end(), list.begin(), list.end());
        }
    }
    std::sort(all.begin(), all.end(),
              [](const Mutation& a, const Mutation& b) { return a.mutationIndex < b.mutationIndex; });
    return all;
}

} // namespace Tarvo
