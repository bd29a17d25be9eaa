#pragma once

#include "tests/support/loopback/LoopbackBackend.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace TestSupport {

// The player's storage: one record per save bucket ("player-game-multi-storage/<bucket>", GET and
// PUT) and the older single record ("player-game_storage", GET and PUT). A record never stored is
// answered with no hit.
class LoopbackGameStorage : public LoopbackBackend::Feature {
public:
    explicit LoopbackGameStorage(LoopbackBackend& backend);

    std::optional<JsonTable> Bucket(const std::string& playerId, const std::string& bucketKey) const;
    std::optional<JsonTable> Legacy(const std::string& playerId) const;
    void SetLegacy(const std::string& playerId, JsonTable data);
    int BucketPutCount() const;
    int LegacyPutCount() const;

private:
    struct Record {
        JsonTable data;
        // Rises with every write, so the client's cache takes the new copy.
        std::int64_t updatedOn = 0;
    };
    struct Storage {
        std::map<std::string, Record> buckets;
        std::optional<Record> legacy;
    };
    std::optional<LoopbackBackend::Reply> Multi(const LoopbackBackend::Received& received);
    std::optional<LoopbackBackend::Reply> LegacyRoute(const LoopbackBackend::Received& received);
    LoopbackBackend::Reply Answer(const std::string& type, const std::string& id,
                                  const std::string& storageKey, const Record* record, int code) const;
    static void Write(Record& record, const JsonTable& data);

    LoopbackBackend& m_backend;
    mutable std::mutex m_mutex;
    std::map<std::string, Storage> m_players;
    int m_bucketPuts = 0;
    int m_legacyPuts = 0;
};

} // namespace TestSupport
