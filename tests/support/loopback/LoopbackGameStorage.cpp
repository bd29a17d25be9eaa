/*
 * Keeps stored game data per player in memory and answers reads and writes of it. Two routes lead
 * here: Multi handles named buckets, LegacyRoute the single older record. Both find the player's
 * Storage in m_players, let Write replace the data on a PUT, and build the reply with Answer.
 * Tests look at the same state through Bucket, Legacy and the put counters, or seed it with
 * SetLegacy, all under m_mutex.
 */
#include "tests/support/loopback/LoopbackGameStorage.h"

#include <algorithm>
#include <chrono>

namespace TestSupport {

namespace {

constexpr const char* MULTI = "player-game-multi-storage";
constexpr const char* LEGACY = "player-game_storage";

} // namespace

// Replaces the whole data table, with no merge of old keys. The caller holds m_mutex, since the
// record belongs to m_players.
void LoopbackGameStorage::Write(Record& record, const JsonTable& data) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    record.data = data;
    // The time must rise even when two writes fall in one millisecond or the clock steps back:
    // with updatedOn at 5000 and now at 4990, the record gets 5001.
    record.updatedOn = std::max(now, record.updatedOn + 1);
}

LoopbackGameStorage::LoopbackGameStorage(LoopbackBackend& backend) : m_backend(backend) {
    backend.AddRoute(LEGACY, [this](const LoopbackBackend::Received& r) { return LegacyRoute(r); });
    backend.AddRoute(MULTI, [this](const LoopbackBackend::Received& r) { return Multi(r); });
}

// Builds the reply for both kinds of storage. The code goes into the envelope while the outer
// status stays 200, and a null record gives empty hits and order. It reads the record without
// locking, so the caller keeps m_mutex held until it returns.
LoopbackBackend::Reply LoopbackGameStorage::Answer(const std::string& type, const std::string& id,
                                                   const std::string& storageKey, const Record* record,
                                                   int code) const {
    JsonTable resources;
    if (record != nullptr) {
        const JsonTable document{{"object_type", type},           {"object_id", id},
                                 {"created_on", std::int64_t{1}}, {"updated_on", record->updatedOn},
                                 {"stored_data", record->data},   {"storage_key", storageKey}};
        resources = JsonTable{{"hits", JsonTable{{id, document}}}, {"order", JsonList{JsonValue(id)}}};
    } else {
        resources = JsonTable{{"hits", JsonTable()}, {"order", JsonList()}};
    }
    return LoopbackBackend::Reply{
        200, LoopbackBackend::Envelope(code, "OK", resources, m_backend.CurrentServerTime())};
}

std::optional<LoopbackBackend::Reply> LoopbackGameStorage::Multi(const LoopbackBackend::Received& received) {
    const std::string prefix = std::string(MULTI) + "/";
    // Returning nullopt gives no answer from this feature; that covers a path without a bucket
    // part and a request without an authenticated player.
    if (!received.path.starts_with(prefix) || received.authPlayerId.empty()) {
        return std::nullopt;
    }
    // For player "p1", the path "player-game-multi-storage/a" gives bucket "a" and id
    // "storage_p1_a".
    const std::string bucket = received.path.substr(prefix.size());
    const std::string id = "storage_" + received.authPlayerId + "_" + bucket;
    std::lock_guard lock(m_mutex);
    Storage& storage = m_players[received.authPlayerId];
    if (received.method == "PUT") {
        // Checked before the record is created, so a PUT without a usable table stores nothing and
        // does not raise the put count.
        const JsonTable* data = received.args.Get("stored_data").AsTable();
        if (data == nullptr) {
            return LoopbackBackend::Reply{200, LoopbackBackend::Envelope(400, "no stored_data", JsonTable(),
                                                                         m_backend.CurrentServerTime())};
        }
        ++m_bucketPuts;
        Record& record = storage.buckets[bucket];
        Write(record, *data);
        return Answer("player_game_multi_storage", id, bucket, &record, 203);
    }
    // Any method other than PUT is treated as a read. find is used so that reading an unknown
    // bucket does not create it.
    auto it = storage.buckets.find(bucket);
    return Answer("player_game_multi_storage", id, bucket,
                  it == storage.buckets.end() ? nullptr : &it->second, 200);
}

std::optional<LoopbackBackend::Reply>
LoopbackGameStorage::LegacyRoute(const LoopbackBackend::Received& received) {
    if (received.path != LEGACY || received.authPlayerId.empty()) {
        return std::nullopt;
    }
    const std::string id = "legacy_storage_" + received.authPlayerId;
    std::lock_guard lock(m_mutex);
    Storage& storage = m_players[received.authPlayerId];
    if (received.method == "PUT") {
        const JsonTable* data = received.args.Get("stored_data").AsTable();
        if (data == nullptr) {
            return LoopbackBackend::Reply{200, LoopbackBackend::Envelope(400, "no stored_data", JsonTable(),
                                                                         m_backend.CurrentServerTime())};
        }
        ++m_legacyPuts;
        // The first PUT creates the record with updatedOn 0; later ones reuse it, so Write can
        // keep its time rising.
        if (!storage.legacy) {
            storage.legacy.emplace();
        }
        Write(*storage.legacy, *data);
        // The older record has no bucket, so its storage_key is left empty.
        return Answer("player_game_storage", id, "", &*storage.legacy, 203);
    }
    return Answer("player_game_storage", id, "", storage.legacy ? &*storage.legacy : nullptr, 200);
}

// Returns a copy, which stays valid after the lock is released. An unknown player or bucket gives
// nullopt, and the lookup adds neither to the maps.
std::optional<JsonTable> LoopbackGameStorage::Bucket(const std::string& playerId,
                                                     const std::string& bucketKey) const {
    std::lock_guard lock(m_mutex);
    auto player = m_players.find(playerId);
    if (player == m_players.end()) {
        return std::nullopt;
    }
    auto it = player->second.buckets.find(bucketKey);
    return it == player->second.buckets.end() ? std::nullopt : std::optional<JsonTable>(it->second.data);
}

std::optional<JsonTable> LoopbackGameStorage::Legacy(const std::string& playerId) const {
    std::lock_guard lock(m_mutex);
    auto player = m_players.find(playerId);
    if (player == m_players.end() || !player->second.legacy) {
        return std::nullopt;
    }
    return player->second.legacy->data;
}

// Seeds the record without a request, creating the player if needed. The put counter stays
// untouched, so LegacyPutCount reflects requests only.
void LoopbackGameStorage::SetLegacy(const std::string& playerId, JsonTable data) {
    std::lock_guard lock(m_mutex);
    std::optional<Record>& legacy = m_players[playerId].legacy;
    if (!legacy) {
        legacy.emplace();
    }
    Write(*legacy, data);
}

int LoopbackGameStorage::BucketPutCount() const {
    std::lock_guard lock(m_mutex);
    return m_bucketPuts;
}

int LoopbackGameStorage::LegacyPutCount() const {
    std::lock_guard lock(m_mutex);
    return m_legacyPuts;
}

} // namespace TestSupport
