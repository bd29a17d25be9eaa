#pragma once

#include "core/SingletonBehaviour.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoObjects {
class Player;
}

namespace Tarvo {

class ResponseObjectHandler;

// The ledger of coin and item changes the back end has not confirmed yet. Each change is stored at
// once as a numbered mutation under its own key, then sent with every other unconfirmed one; the
// back end answers with the index up to which it has applied them, and those are deleted. A balance
// is the back end's last document plus the pending sum here.
//
// A change is reported as recorded only once it is on disk: a failed write reports false and leaves
// memory as it was, so a coin is never shown that a restart would not bring back.
//
// Each change belongs to the player it was made for. After an account swap another player's changes
// count for nobody's balance and are not sent (the request identity is the new player's); they stay
// stored until their player is the current one again, and are sent then. A record stored before
// changes carried their player is the current player's at its first read.
class MutationHistoryManager : public Core::Utils::SingletonBehaviour<MutationHistoryManager> {
public:
    enum class ObjectType { BANK = 0, INVENTORY = 1 };

    struct Mutation {
        std::int32_t mutationIndex = 0;
        std::int32_t amount = 0;
        std::string type;
        std::string description;
        ObjectType objectType = ObjectType::BANK;
        std::string objectKey;
        // The player the change was made for; empty only while no player exists yet.
        std::string playerId;

        // The stored JSON text: keys in their stored order.
        std::string ToJson() const;
        // Nullopt for a text that is not a mutation object.
        static std::optional<Mutation> FromJson(std::string_view text);
    };

    static constexpr const char* TYPE_TRANSACTION = "transaction";
    static constexpr const char* NO_DESCRIPTION = "none";
    static constexpr std::int32_t DEFAULT_TIMEOUT = 10000;
    static constexpr std::int32_t DEFAULT_POSITIVE_MUTATIONS_COUNT = 10;
    static constexpr const char* MUTATION_INDEX = "transhist_transaction_id";
    static constexpr const char* LAST_MUTATION_INDEX = "last_transhist_transaction_id";
    static constexpr const char* TRANSACTION = "transhist_transaction_";

    static MutationHistoryManager* Instance() { return SingletonBehaviour::Instance(); }

    bool DoBankTransaction(const std::string& currencyId, std::int32_t amount,
                           const std::string& description = NO_DESCRIPTION);
    bool DoInventoryTransaction(const std::string& inventoryCode, std::int32_t amount);

    std::int32_t GetBankMutation(const std::string& currencyId);
    std::int32_t GetInventoryMutation(const std::string& inventoryCode);
    // Summed afresh from the list, without the memo.
    std::int32_t GetInventoryItemBalance(const std::string& code) const;
    std::int32_t CalculateBankMutation(const std::string& currencyId);
    std::int32_t CalculateInventoryMutation(const std::string& inventoryCode);

    void RequestSendToServer(bool forceSend = false);

    void SetMutationCap(const std::string& objectKey, ObjectType type, std::int32_t newCap);
    std::int32_t GetMutationCap(const std::string& objectKey, ObjectType type) const;
    bool TimeOut() const;
    void SetLastMutation(const Mutation& mutation);

    std::int32_t GetCurrentMutationIndex() const { return m_currentMutationIndex; }
    std::int32_t GetLastMutationIndexSent() const { return m_lastMutationIndexSent; }
    std::int32_t GetTimeOutMax() const { return m_timeOutMax; }
    std::int32_t GetMutationCountMax() const { return m_mutationCountMax; }
    // Every unconfirmed mutation, by index, of every player.
    std::vector<Mutation> GetPendingMutations() const;

    static std::string KeyFor(std::int32_t mutationIndex) {
        return TRANSACTION + std::to_string(mutationIndex);
    }

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    using Tree = std::map<std::string, std::vector<Mutation>, std::less<>>;
    using Values = std::map<std::string, std::int32_t, std::less<>>;

    bool AddMutation(ObjectType objectType, const std::string& mutationType, const std::string& key,
                     std::int32_t amount, const std::string& description);
    bool RecordMutation(ObjectType objectType, const std::string& mutationType, const std::string& key,
                        std::int32_t amount, const std::string& description);
    void CheckIfNeedsSendToServer(std::int32_t amount);
    void LoadMutations();
    void HandleAcknowledgement(const std::shared_ptr<ResponseObjectHandler>& answer,
                               const std::string& playerId);
    void ClearQueue(std::int32_t index, const std::string& playerId);
    // Notices a change of the current player: the memo of sums is the old player's.
    void FollowPlayer();
    void HandleSwappedAccount(const std::shared_ptr<TarvoObjects::Player>& player);
    // Ties the records made before any player existed to this one, on disk too.
    void AdoptUnowned(const std::string& playerId);
    bool IsOwners(const Mutation& mutation) const {
        return mutation.playerId.empty() || mutation.playerId == m_ownerId;
    }
    Tree& TreeOf(ObjectType type) {
        return type == ObjectType::BANK ? m_bankMutationTree : m_inventoryMutationTree;
    }
    const Tree& TreeOf(ObjectType type) const {
        return type == ObjectType::BANK ? m_bankMutationTree : m_inventoryMutationTree;
    }
    Values& ValuesOf(ObjectType type) {
        return type == ObjectType::BANK ? m_bankMutationValue : m_inventoryMutationValue;
    }
    std::int32_t Calculate(ObjectType type, const std::string& key);
    // The pending sum of that player's changes (and of those made before any player).
    std::int32_t SumOf(ObjectType type, std::string_view key, std::string_view playerId) const;
    // The merge candidate, found in its tree; null when there is none.
    Mutation* LastMutation();

    Tree m_bankMutationTree;
    Tree m_inventoryMutationTree;
    Values m_bankMutationValue;
    Values m_inventoryMutationValue;
    Values m_bankCapTree;
    Values m_inventoryCapTree;
    std::int32_t m_currentMutationIndex = 1;
    // Every record at or below it is confirmed (another player's unconfirmed ones hold it back).
    std::int32_t m_lastMutationIndexSent = 0;
    // The player whose changes the sums and sends are about.
    std::string m_ownerId;
    // The candidate is kept by identity (type, key, index), since its entry lives in a tree.
    Mutation m_lastMutation;
    bool m_lastMutationIsValid = false;
    std::int32_t m_positiveMutationCount = 0;
    std::int64_t m_timeStamp = 0;
    bool m_canSendToServer = false;
    std::int32_t m_timeOutMax = DEFAULT_TIMEOUT;
    std::int32_t m_mutationCountMax = DEFAULT_POSITIVE_MUTATIONS_COUNT;
    // Answers reach the ledger only while it lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Tarvo
