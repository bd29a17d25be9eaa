#pragma once

#include "backend/JSON.h"
#include "core/BucketKeyTable.h"
#include "core/BucketStore.h"
#include "core/Compression.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// A bucket store over a key-value store file, with every bucket the game creates, that can be
// stopped and started again over the same file as a new run of the game would.
class SaveStoreFixture : public ::testing::Test {
public:
    static std::string CompressedRecord(const JsonTable& table) {
        JsonTable record;
        record.Set("version", "1.0");
        record.Set("compressed", true);
        record.Set("data", *Compression::CompressStringGZip(*JSON::JsonEncode(JsonValue(table))));
        return *JSON::JsonEncode(JsonValue(record));
    }

protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    void Start() {
        m_storage = std::make_unique<Engine::KeyValueStore>(File());
        m_store = std::make_unique<Core::Utils::BucketStore>(*m_storage);
        m_store->AddBuckets(BucketKeyTable::BackEndBuckets());
        m_store->AddBuckets(BucketKeyTable::CoreBuckets());
        m_store->AddBuckets(BucketKeyTable::GameBuckets());
        m_store->RegisterKeys();
        m_store->Load();
    }
    void Stop() {
        m_store.reset();
        m_storage.reset();
    }
    // Saves, then starts over on the same file.
    void Restart(bool save = true) {
        if (save) {
            ASSERT_TRUE(m_store->Save());
        }
        Stop();
        Start();
    }

    std::filesystem::path File() const { return m_dir.Path() / Engine::KeyValueStore::FILE_NAME; }
    Core::Utils::BucketStore& Store() { return *m_store; }
    Engine::KeyValueStore& Storage() { return *m_storage; }
    BucketBase& Bucket(const char* bucketKey) {
        BucketBase* bucket = m_store->GetBucket(bucketKey);
        EXPECT_NE(bucket, nullptr) << bucketKey;
        return *bucket;
    }

    // Writes raw entries under the store's feet, as an older build or another tool would have.
    void WriteRaw(const std::function<void(Engine::KeyValueStore&)>& write) {
        Stop();
        {
            Engine::KeyValueStore raw(File());
            write(raw);
        }
        Start();
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<Engine::KeyValueStore> m_storage;
    std::unique_ptr<Core::Utils::BucketStore> m_store;
};
