/*
 * Holds the saved values in buckets, each written as its own record, and routes reads and writes
 * to a bucket by key. Buckets are added and their keys registered before Load, because loading
 * already relies on that routing. Load also folds in the single legacy record and moves entries to
 * the buckets they now belong to. Setters change buckets in memory only; WriteMarkedBuckets later
 * builds records for the marked ones and commits them in one transaction.
 */
#include "core/BucketStore.h"

#include "backend/JSON.h"
#include "engine/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Core::Utils {

namespace {

// The result is a view into the caller's text and must not outlive it. For " 42\n" the first kept
// index is 1 and the last 2, so the length is 2; blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view BLANKS = " \t\r\n";
    const size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// Gives a value only if the whole trimmed text is one number that fits T: "12x" fails because
// parsing ends before the x, and a number too large for T fails too.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trim(text);
    // std::from_chars takes no leading plus, so "+5" is cut to "5". "+-5" keeps its plus and
    // fails; cut, it would read as -5.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-') {
        text.remove_prefix(1);
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string FullKey(std::string_view key, std::string_view subKey) {
    std::string full;
    full.reserve(key.size() + subKey.size());
    full.append(key).append(subKey);
    return full;
}

} // namespace

// Builds the records of a save. A save of many large buckets has its records built on two threads, the
// caller's and one kept for it; the caller waits for both, so the save stays synchronous. Building only
// reads the buckets, and nothing changes them while the caller waits.
class BucketStore::RecordBuilder {
public:
    ~RecordBuilder() {
        if (m_worker.joinable()) {
            {
                // Set under the mutex, or the worker could test its condition just before the
                // change, miss the wake-up and leave join waiting forever.
                std::lock_guard lock(m_mutex);
                m_quit = true;
            }
            m_wake.notify_one();
            m_worker.join();
        }
    }

    void Build(const std::vector<BucketBase*>& buckets, std::vector<std::optional<std::string>>& texts) {
        // Sized before the work is split, so each thread writes only its own elements and the
        // vector never reallocates under them.
        texts.assign(buckets.size(), std::nullopt);
        // Past records' sizes tell the work ahead; a bucket never written counts by its entries.
        std::vector<std::size_t> order(buckets.size());
        std::size_t total = 0;
        std::vector<std::size_t> weight(buckets.size());
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            order[i] = i;
            // A bucket with a last record of 5000 bytes and 400 entries weighs 6400, the larger of
            // 5000 and 400 * 16.
            weight[i] = std::max(buckets[i]->GetLastRecordBytes(), buckets[i]->GetData().Size() * 16);
            total += weight[i];
        }
        if (buckets.size() < 2 || total < PARALLEL_BYTES) {
            for (std::size_t i = 0; i < buckets.size(); ++i) {
                texts[i] = buckets[i]->BuildRecordText();
            }
            return;
        }
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });
        std::vector<std::size_t> mine;
        std::vector<std::size_t> theirs;
        std::size_t mineWeight = 0;
        std::size_t theirWeight = 0;
        // Heaviest first, each to the lighter side, ties to the caller. Weights 50000, 30000,
        // 20000 and 10000 give the caller 50000, the worker 30000 and 20000, then the caller
        // 10000: 60000 against 50000.
        for (std::size_t i : order) {
            if (mineWeight <= theirWeight) {
                mine.push_back(i);
                mineWeight += weight[i];
            } else {
                theirs.push_back(i);
                theirWeight += weight[i];
            }
        }
        Start();
        {
            std::lock_guard lock(m_mutex);
            // The job refers to locals of this call, so Build must not return before the worker
            // has finished it.
            m_job = [&buckets, &texts, &theirs] {
                for (std::size_t i : theirs) {
                    texts[i] = buckets[i]->BuildRecordText();
                }
            };
        }
        m_wake.notify_one();
        for (std::size_t i : mine) {
            texts[i] = buckets[i]->BuildRecordText();
        }
        std::unique_lock lock(m_mutex);
        // An empty m_job means done. The worker clears it under the mutex, so its texts are
        // visible to the caller from here on.
        m_done.wait(lock, [this] { return !m_job; });
    }

private:
    // About a frame's worth of compression below which a second thread costs more than it saves.
    static constexpr std::size_t PARALLEL_BYTES = 64 * 1024;

    // The thread starts with the first save large enough to split and then sleeps between saves;
    // later calls return at once.
    void Start() {
        if (m_worker.joinable()) {
            return;
        }
        m_worker = std::thread([this] {
            std::unique_lock lock(m_mutex);
            while (true) {
                // The condition is tested before sleeping, so a job posted before the thread gets
                // here is still picked up.
                m_wake.wait(lock, [this] { return m_quit || m_job; });
                if (m_quit) {
                    return;
                }
                // Running the job unlocked lets the caller reach its own wait. m_job stays
                // unchanged meanwhile, since Build sets the next one only after this one is
                // cleared.
                lock.unlock();
                m_job();
                lock.lock();
                m_job = nullptr;
                m_done.notify_one();
            }
        });
    }

    // Guards m_job and m_quit, the state both threads use to signal each other.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void()> m_job;
    bool m_quit = false;
    std::thread m_worker;
};

BucketStore::BucketStore(Engine::KeyValueStore& storage) : m_storage(storage) {}

// Defined here because destroying the held RecordBuilder needs its full type.
BucketStore::~BucketStore() = default;

// Takes ownership. A second bucket with the same storage key is destroyed on return unless
// allowReplaceBucket is set.
void BucketStore::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket) {
    const std::string key(bucket->GetBucketKey());
    BucketBase* added = bucket.get();
    if (auto found = m_storageKeyBucketDict.find(key); found != m_storageKeyBucketDict.end()) {
        if (!allowReplaceBucket) {
            return;
        }
        BucketBase* old = found->second;
        // The raw pointers to the old bucket go before m_buckets frees it. Its keys then fall to
        // the default bucket until RegisterKeys runs again.
        std::erase_if(m_keyBucketDict, [old](const auto& entry) { return entry.second == old; });
        if (m_bucketDefault == old) {
            m_bucketDefault = nullptr;
        }
        std::erase_if(m_buckets, [old](const auto& held) { return held.get() == old; });
        found->second = added;
    } else {
        m_storageKeyBucketDict.emplace(key, added);
    }
    if (key == BucketKeyTable::BUCKET_DEFAULT) {
        m_bucketDefault = added;
    }
    m_buckets.push_back(std::move(bucket));
}

void BucketStore::AddBuckets(std::span<const BucketKeyTable::Row> rows) {
    for (const BucketKeyTable::Row& row : rows) {
        AddBucket(BucketKeyTable::CreateBucket(row));
    }
}

void BucketStore::RegisterKeys() {
    for (const auto& bucket : m_buckets) {
        bucket->AddKeys(m_keyBucketDict);
    }
}

// An unregistered key goes to the default bucket. The result is null if there is none, so callers
// must check it.
BucketBase* BucketStore::GetBucketForKey(std::string_view key) const {
    const auto found = m_keyBucketDict.find(key);
    return found != m_keyBucketDict.end() ? found->second : m_bucketDefault;
}

BucketBase* BucketStore::GetBucket(std::string_view bucketKey) const {
    const auto found = m_storageKeyBucketDict.find(bucketKey);
    return found != m_storageKeyBucketDict.end() ? found->second : nullptr;
}

// Asks the buckets in the order they were added, and the first non-empty stem wins. With no match
// the full key comes back unchanged.
std::string_view BucketStore::CutLegacyKey(std::string_view fullKey) const {
    for (const auto& bucket : m_buckets) {
        if (bucket.get() == m_bucketDefault) {
            continue;
        }
        if (const std::string_view stem = bucket->CutLegacyKey(fullKey); !stem.empty()) {
            return stem;
        }
    }
    return fullKey;
}

void BucketStore::ReadLegacyRecord() {
    m_legacyData.reset();
    const std::string text = m_storage.GetString(DISK_URI);
    if (text.empty()) {
        return;
    }
    JsonValue decoded = JSON::JsonDecode(text);
    if (JsonTable* table = decoded.AsTable()) {
        m_legacyData = std::move(*table);
        return;
    }
    // The record is deleted with the next save: keep what it held, as an unreadable bucket is kept.
    const std::string keep = std::string(DISK_URI) + BucketBase::UNREADABLE_SUFFIX;
    if (!m_storage.HasKey(keep) && m_storage.SetString(keep, text)) {
        Engine::Log::Warning(
            std::string("The legacy save record is not a table and is ignored; it is kept as ") + keep);
    } else {
        Engine::Log::Error(
            "The legacy save record is not a table and is ignored; it is lost with the next save");
    }
}

void BucketStore::LoadBuckets() {
    for (const auto& bucket : m_buckets) {
        bucket->LoadFromDisk(m_storage);
    }
}

void BucketStore::ProcessLegacyData() {
    if (m_legacyData) {
        for (const auto& [key, value] : *m_legacyData) {
            if (BucketBase* bucket = GetBucketForKey(CutLegacyKey(key))) {
                // The stem only chooses the bucket; the entry keeps its full key, the form in
                // which Find looks it up.
                bucket->SetValue(key, value);
            }
        }
    }
    m_legacyData.reset();
    // Deleted in the same transaction as the buckets that now hold its entries: until that save
    // the record is the only copy on disk.
    m_legacyDeletePending = m_storage.HasKey(DISK_URI);
}

void BucketStore::MoveKeysOutOfDefaultBucket() {
    if (m_bucketDefault == nullptr) {
        return;
    }
    // Keys are gathered first because deleting inside the loop would change the table being
    // walked.
    std::vector<std::string> moved;
    for (const auto& [key, value] : m_bucketDefault->GetData()) {
        const auto found = m_keyBucketDict.find(CutLegacyKey(key));
        if (found == m_keyBucketDict.end() || found->second == m_bucketDefault) {
            continue;
        }
        found->second->SetValue(key, value);
        moved.push_back(key);
    }
    for (const std::string& key : moved) {
        m_bucketDefault->DeleteKey(key);
    }
}

// Buckets receive the store itself, but must not add or replace buckets from this call, as
// m_buckets is being walked.
void BucketStore::TransferAnyDataBetweenBuckets() {
    for (const auto& bucket : m_buckets) {
        bucket->TransferAnyKeysToAnotherBucket(*this);
    }
}

void BucketStore::RemoveAnyOldKeys() {
    for (const auto& bucket : m_buckets) {
        bucket->RemoveAnyOldKeys();
    }
}

// The order matters. Legacy entries are set on buckets already loaded, transfers come once entries
// sit in their own buckets, and old keys go last so that a transfer can still read them.
void BucketStore::Load() {
    ReadLegacyRecord();
    LoadBuckets();
    ProcessLegacyData();
    MoveKeysOutOfDefaultBucket();
    TransferAnyDataBetweenBuckets();
    RemoveAnyOldKeys();
}

// The key alone picks the bucket and the subkey only completes the entry's name: "ab" with "3"
// looks for "ab3" in the bucket of "ab".
const JsonValue* BucketStore::Find(std::string_view key, std::string_view subKey) const {
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr) {
        return nullptr;
    }
    return subKey.empty() ? bucket->GetValue(key) : bucket->GetValue(FullKey(key, subKey));
}

// With neither a registered nor a default bucket, the value is dropped silently.
void BucketStore::Store(std::string_view key, std::string_view subKey, JsonValue value) {
    if (BucketBase* bucket = GetBucketForKey(key)) {
        bucket->SetValue(FullKey(key, subKey), std::move(value));
    }
}

// A bucket's entry comes first; a value held directly in the storage under the key is the
// fallback.
int32_t BucketStore::GetInt(std::string_view key, std::string_view subKey, int32_t defaultValue) const {
    if (const JsonValue* value = Find(key, subKey)) {
        return value->AsInt(defaultValue);
    }
    return m_storage.HasKey(key) ? m_storage.GetInt(key, defaultValue) : defaultValue;
}

// Only 1 reads as true; a stored 2 is false.
bool BucketStore::GetBool(std::string_view key, std::string_view subKey, bool defaultValue) const {
    return GetInt(key, subKey, defaultValue ? 1 : 0) == 1;
}

float BucketStore::GetFloat(std::string_view key, std::string_view subKey, float defaultValue) const {
    if (const JsonValue* value = Find(key, subKey)) {
        // A float may also be held as text; text that is not a number gives defaultValue.
        if (value->IsString()) {
            return ParseNumber<float>(value->AsString()).value_or(defaultValue);
        }
        return value->AsFloat(defaultValue);
    }
    return m_storage.HasKey(key) ? m_storage.GetFloat(key, defaultValue) : defaultValue;
}

std::string BucketStore::GetString(std::string_view key, std::string_view subKey,
                                   std::string_view defaultValue) const {
    if (const JsonValue* value = Find(key, subKey)) {
        return value->AsString(defaultValue);
    }
    return m_storage.HasKey(key) ? m_storage.GetString(key, defaultValue) : std::string(defaultValue);
}

// Reads the text SetLong writes. A missing or non-text value gives defaultValue, while text that
// does not parse gives 0. The storage is not consulted.
int64_t BucketStore::GetLong(std::string_view key, std::string_view subKey, int64_t defaultValue) const {
    const JsonValue* value = Find(key, subKey);
    if (value == nullptr || !value->IsString()) {
        return defaultValue;
    }
    return ParseNumber<int64_t>(value->AsString()).value_or(0);
}

void BucketStore::SetInt(std::string_view key, std::string_view subKey, int32_t value) {
    Store(key, subKey, JsonValue(value));
}

void BucketStore::SetBool(std::string_view key, std::string_view subKey, bool value) {
    Store(key, subKey, JsonValue(value ? 1 : 0));
}

void BucketStore::SetFloat(std::string_view key, std::string_view subKey, float value) {
    Store(key, subKey, JsonValue(value));
}

void BucketStore::SetString(std::string_view key, std::string_view subKey, std::string_view value) {
    Store(key, subKey, JsonValue(value));
}

void BucketStore::SetLong(std::string_view key, std::string_view subKey, int64_t value) {
    // As text: the record's numbers go through doubles and would lose digits.
    Store(key, subKey, JsonValue(std::to_string(value)));
}

void BucketStore::DeleteKey(std::string_view key) {
    if (BucketBase* bucket = GetBucketForKey(key)) {
        bucket->DeleteKey(key);
    }
    // The getters fall back on the storage, so a value left there would reappear after the delete.
    m_storage.DeleteKey(key);
}

void BucketStore::DeleteKey(std::string_view key, std::string_view subKey) {
    if (BucketBase* bucket = GetBucketForKey(key)) {
        bucket->DeleteKey(FullKey(key, subKey));
    }
}

void BucketStore::DeleteAll() {
    for (const auto& bucket : m_buckets) {
        bucket->DeleteAll(m_storage);
    }
}

// True when nothing was due or everything due was written.
bool BucketStore::WriteMarkedBuckets() {
    std::vector<BucketBase*> marked;
    for (const auto& bucket : m_buckets) {
        if (bucket->NeedsSaveToDisk()) {
            marked.push_back(bucket.get());
        }
    }
    // A pending delete of the legacy record is reason enough for a transaction, even with no
    // bucket marked.
    if (marked.empty() && !m_legacyDeletePending) {
        return true;
    }
    if (!m_recordBuilder) {
        m_recordBuilder = std::make_unique<RecordBuilder>();
    }
    std::vector<std::optional<std::string>> texts;
    // Built before the transaction opens, so it is not held open during the slow part.
    m_recordBuilder->Build(marked, texts);

    Engine::KeyValueStore::Transaction transaction(m_storage);
    std::vector<BucketBase*> written;
    std::string unwritten;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        BucketBase* bucket = marked[i];
        const std::optional<std::string>& text = texts[i];
        // A bucket without text or with a failed write is only left out; the others still go into
        // the commit.
        if (text && m_storage.SetString(bucket->GetBucketKey(), *text)) {
            written.push_back(bucket);
        } else {
            unwritten.append(unwritten.empty() ? "" : ", ").append(bucket->GetBucketKey());
        }
    }
    if (m_legacyDeletePending && !m_storage.DeleteKey(DISK_URI)) {
        unwritten.append(unwritten.empty() ? "" : ", ").append(DISK_URI);
    }
    if (!transaction.Commit()) {
        // Every save until the cause goes fails alike: reported once, until a save works again.
        m_saveFailure.Report(
            Engine::Log::Level::ERROR,
            "The save could not be committed; every changed bucket stays marked for the next save");
        return false;
    }
    // Marks are cleared only after the commit; cleared sooner, a failed commit would keep these
    // changes out of the next save.
    for (BucketBase* bucket : written) {
        bucket->ClearSaveToDiskMark();
    }
    // Asks the storage itself, so a delete that failed stays pending and is tried again.
    if (!m_storage.HasKey(DISK_URI)) {
        m_legacyDeletePending = false;
    }
    if (!unwritten.empty()) {
        m_saveFailure.Report(Engine::Log::Level::ERROR,
                             "The save left out " + unwritten + "; they stay marked for the next save");
        return false;
    }
    m_saveFailure.Clear();
    return true;
}

bool BucketStore::Save() {
    const bool written = WriteMarkedBuckets();
    // The storage's Save stands first so that it runs even when a bucket was left out.
    return m_storage.Save() && written;
}

// Data for an unknown bucket is ignored. Changes stay in memory until the next write.
void BucketStore::HandleBucketServerData(const JsonValue& data, std::string_view bucketKey) {
    if (BucketBase* bucket = GetBucket(bucketKey)) {
        bucket->HandleServerData(data);
    }
    RemoveAnyOldKeys();
}

// Every bucket is offered the same table. Unlike the handler above, this one writes the marked
// buckets at once, though without calling the storage's Save.
void BucketStore::HandleLegacyServerData(const JsonTable& data) {
    for (const auto& bucket : m_buckets) {
        bucket->HandleLegacyServerData(data);
    }
    RemoveAnyOldKeys();
    WriteMarkedBuckets();
}

} // namespace Core::Utils
