/*
 * Holds a group of saved keys in memory and moves it between the device's store and the back end.
 * A change raises two separate marks, one that SaveToDisk clears after a successful write and one
 * that ShouldSaveToCloud takes down when asked. BuildRecordText turns the table into JSON, gzip
 * and Base64; LoadFromDisk and HandleServerData both undo this through BuildDecompressedData.
 * Loading replaces the whole table while a server record is merged into it, so LoadFromDisk has to
 * come first.
 */
#include "core/BucketBase.h"

#include "backend/JSON.h"
#include "core/Application.h"
#include "core/Compression.h"
#include "core/Utf8.h"
#include "engine/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Compression::DecompressStringGZip, without its text conversion when the bytes are ASCII (as every
// record this writer makes is): that conversion is then the identity and a fifth of the load time.
std::optional<std::string> Unpack(std::string_view packed) {
    const std::optional<std::string> bytes = Compression::FromBase64(packed);
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<std::string> text = Compression::GUnzip(*bytes);
    if (text && !std::all_of(text->begin(), text->end(), [](char c) { return (c & 0x80) == 0; })) {
        text = Core::Utils::Utf8::TextFromBytes(*text);
    }
    return text;
}

} // namespace

// Only a reference to the row is kept, so the row must outlive the bucket.
BucketBase::BucketBase(const BucketKeyTable::Row& row) : m_row(row) {}

BucketBase::~BucketBase() = default;

// Marks even when the new value equals the old one, so storing an unchanged value still leads to a
// write.
void BucketBase::SetValue(std::string key, JsonValue value) {
    m_data.Set(std::move(key), std::move(value));
    MarkChanged();
}

void BucketBase::DeleteKey(std::string_view key) {
    if (m_data.Erase(key)) {
        MarkChanged();
    }
}

void BucketBase::DeleteAll(Engine::KeyValueStore& storage) {
    m_data.Clear();
    storage.DeleteKey(GetBucketKey());
    MarkChanged();
}

bool BucketBase::SaveToDisk(Engine::KeyValueStore& storage) {
    if (!m_needsSaveToDisk) {
        return true;
    }
    const std::optional<std::string> text = BuildRecordText();
    if (!text || !storage.SetString(GetBucketKey(), *text)) {
        // Still marked: the next save tries again rather than dropping the changes.
        return false;
    }
    m_needsSaveToDisk = false;
    return true;
}

void BucketBase::LoadFromDisk(Engine::KeyValueStore& storage) {
    const std::string key(GetBucketKey());
    const std::string text = storage.GetString(key);
    JsonTable table;
    if (ReadRecordText(text, table) == RecordState::Unreadable) {
        const std::string keep = key + UNREADABLE_SUFFIX;
        if (storage.HasKey(keep)) {
            Engine::Log::Error(
                "Save bucket " + key + " could not be read and starts empty; " + keep +
                " holds an earlier unreadable record, so this one is replaced by the next save");
        } else if (storage.SetString(keep, text)) {
            Engine::Log::Warning("Save bucket " + key +
                                 " could not be read and starts empty; the record is kept as " + keep);
        } else {
            Engine::Log::Error("Save bucket " + key +
                               " could not be read and starts empty; keeping its record as " + keep +
                               " failed, so it is replaced by the next save");
        }
    }
    // After an empty or unreadable record the table is empty here, because ReadRecordText clears
    // it first. Replacing the data leaves both marks as they were, so it does not by itself ask
    // for a save.
    m_data = std::move(table);
    ProcessDataFromDisk();
}

bool BucketBase::ShouldSaveToCloud() {
    if (GetAllowsCloudSave() && m_needsSaveToCloud) {
        // Asking uses up the mark, so a caller whose upload fails must call MarkForCloudSave, or
        // the data waits for the next change.
        m_needsSaveToCloud = false;
        return true;
    }
    return false;
}

void BucketBase::HandleServerData(const JsonValue& record) {
    if (record.IsNull()) {
        return;
    }
    std::optional<JsonTable> table = BuildDecompressedData(record);
    if (!table) {
        Engine::Log::Warning("Save bucket " + std::string(GetBucketKey()) +
                             ": the back end's record could not be read and is ignored");
        return;
    }
    // Missing keys, except the ignored ones, are added before the hook runs, which leaves the hook
    // to settle the keys both sides hold. With 50 here and 80 on the server, this loop keeps 50
    // and a hook using TakeGreaterInt then raises it to 80.
    for (const auto& [key, value] : *table) {
        if (m_data.Contains(key) || m_keysToIgnoreOnServerLoad.contains(key)) {
            continue;
        }
        SetValue(key, value);
    }
    HandleBucketServerData(*table);
}

std::optional<JsonTable> BucketBase::BuildCompressedData() const {
    const std::optional<std::string> json = JSON::JsonEncode(m_data);
    if (!json) {
        return std::nullopt;
    }
    std::optional<std::string> packed = Compression::CompressStringGZip(*json, Compression::FASTEST_LEVEL);
    if (!packed) {
        return std::nullopt;
    }
    JsonTable record;
    record.Set(KEY_VERSION, Core::Utils::Application::GetApplicationVersion());
    record.Set(KEY_COMPRESSED, true);
    record.Set(KEY_DATA, std::move(*packed));
    return record;
}

std::optional<JsonTable> BucketBase::BuildDecompressedData(const JsonValue& record) {
    const JsonTable* object = record.AsTable();
    if (object == nullptr) {
        return std::nullopt;
    }
    const JsonValue* compressed = object->Find(KEY_COMPRESSED);
    // No flag, or a false one, means a plain table and the whole object is the data; this is how
    // the uncompressed text from BuildRecordText is read back.
    if (compressed == nullptr || (compressed->IsBool() && !compressed->AsBool())) {
        return *object;
    }
    if (!compressed->IsBool()) {
        return std::nullopt;
    }
    const JsonValue* data = object->Find(KEY_DATA);
    if (data == nullptr || !data->IsString()) {
        return std::nullopt;
    }
    const std::optional<std::string> json = Unpack(data->AsString());
    if (!json) {
        return std::nullopt;
    }
    bool success = false;
    JsonValue decoded = JSON::JsonDecode(*json, success);
    JsonTable* table = decoded.AsTable();
    if (!success || table == nullptr) {
        return std::nullopt;
    }
    return std::move(*table);
}

std::optional<std::string> BucketBase::BuildRecordText() const {
    // The record's text written out directly: the table is encoded once, packed once and its Base64
    // goes straight into the text, rather than through a record table that the writer encodes again.
    std::optional<std::string> json = JSON::JsonEncode(m_data);
    if (!json) {
        return std::nullopt;
    }
    // The buffer keeps its capacity between calls, and each thread has its own, so concurrent
    // builds do not overwrite each other's bytes.
    thread_local std::string t_packed;
    t_packed.clear();
    if (!Compression::AppendGZip(*json, t_packed, Compression::FASTEST_LEVEL)) {
        return json;
    }
    const std::optional<std::string> version =
        JSON::JsonEncode(JsonValue(Core::Utils::Application::GetApplicationVersion()));
    if (!version) {
        return json;
    }
    std::string text;
    // Base64 makes 4 characters from every 3 bytes, rounded up: 100 packed bytes give 102 / 3 * 4
    // = 136. The fixed text takes 42 characters, which the 64 covers.
    text.reserve(64 + version->size() + (t_packed.size() + 2) / 3 * 4);
    text.append("{\"").append(KEY_VERSION).append("\":").append(*version);
    text.append(", \"").append(KEY_COMPRESSED).append("\":true, \"").append(KEY_DATA).append("\":\"");
    // Base64 contains no quotes or backslashes, so it can stand between the quotes without JSON
    // escaping.
    Compression::AppendBase64(t_packed, text);
    text.append("\"}");
    m_lastRecordBytes.store(text.size(), std::memory_order_relaxed);
    return text;
}

BucketBase::RecordState BucketBase::ReadRecordText(std::string_view text, JsonTable& table) {
    table.Clear();
    if (text.empty()) {
        return RecordState::Empty;
    }
    bool success = false;
    const JsonValue record = JSON::JsonDecode(text, success);
    if (!success) {
        return RecordState::Unreadable;
    }
    std::optional<JsonTable> read = BuildDecompressedData(record);
    if (!read) {
        return RecordState::Unreadable;
    }
    table = std::move(*read);
    return RecordState::Read;
}

void BucketBase::AddKeys(KeyBucketDict& keyBucketDict) {
    for (const char* key : m_row.keys) {
        // A key belongs to one bucket: a second claim throws, even from the same bucket, and the
        // keys entered before it stay in the dictionary.
        if (!keyBucketDict.emplace(key, this).second) {
            throw std::logic_error(std::string("Save key registered twice: ") + key);
        }
    }
}

std::string_view BucketBase::CutLegacyKey(std::string_view fullKey) const {
    // The first match in row order wins, so a stem that begins with another one has to be listed
    // before it.
    for (const char* stem : m_row.stems) {
        if (fullKey.starts_with(stem)) {
            return stem;
        }
    }
    return {};
}

void BucketBase::CompareKeysGreater(const JsonTable& serverData, std::string_view param,
                                    std::string_view append) {
    std::string fullKey(param);
    fullKey.append(append);
    TakeGreaterInt(serverData, fullKey);
}

bool BucketBase::TakeGreaterInt(const JsonTable& serverData, const std::string& fullKey) {
    const JsonValue* server = serverData.Find(fullKey);
    const JsonValue* local = m_data.Find(fullKey);
    if (server == nullptr || local == nullptr || !server->IsInt() || !local->IsInt()) {
        return false;
    }
    // Equal values count as not greater, so a server record that matches ours sets no mark and
    // causes no new save.
    if (server->AsInt() <= local->AsInt()) {
        return false;
    }
    SetValue(fullKey, *server);
    return true;
}
