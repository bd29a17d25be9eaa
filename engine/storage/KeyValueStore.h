#pragma once

#include "engine/Log.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// The game's saved preferences: ints, floats and strings under string keys, in one SQLite file.
//
// Every write is durable when the call returns (WAL journal, synchronous=FULL), so a process killed
// right after a Set finds the value on the next start. Reads come from an in-memory copy of the table
// that every successful write updates. Each key has one kind: reading it as another kind gives the
// default, and setting it as another kind replaces it.
//
// A file that cannot be opened or read is moved aside to "<name>.corrupt-<epoch ms>" and the store
// starts empty; if even a fresh file cannot be made, the store runs in memory for the session.
// Safe to call from several threads; a transaction covers the whole store, not one thread. Two stores
// open on one file at the same time do not see each other's writes: the game uses Current() only.
class KeyValueStore {
public:
    static constexpr const char* FILE_NAME = "prefs.sqlite";

    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    size_t KeyCount() const;

    // Each returns false when the write did not reach the file; the value read back is then the one
    // from before the call. A failure is logged once, and again only after a write has been committed.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Every write is already durable; kept for callers written against stores that batch.
    bool Save();

    // False when the store fell back to memory because no file could be used.
    bool IsPersistent() const { return m_persistent; }
    const std::filesystem::path& FilePath() const { return m_file; }

    // Groups many writes into one durable commit. Writes inside are seen by readers of this store at
    // once but reach the file only at the outermost Commit(); ending the scope without Commit() rolls
    // them back. Transactions nest: an inner commit folds into the outer one, an inner rollback undoes
    // only its own writes. Ending an outer transaction while an inner one is still open rolls the inner
    // one back first. A Transaction must not outlive its store.
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // True when the writes were committed (durable when this was the outermost transaction).
        bool Commit();
        void Rollback();
        bool IsOpen() const;

    private:
        KeyValueStore& m_store;
        uint64_t m_id;
    };

    // The store the game uses. Current() opens PersistentDataPath()/"prefs.sqlite" if the application
    // has not opened one yet.
    static KeyValueStore& Current();
    // Opens dataFolder/"prefs.sqlite" as the current store, closing the one before.
    static KeyValueStore& OpenCurrent(const std::filesystem::path& dataFolder);
    static void SetCurrent(std::unique_ptr<KeyValueStore> store);
    static void CloseCurrent();
    static bool HasCurrent();

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    struct KeyUndo {
        std::string key;
        std::optional<Value> previous;
    };
    using Undo = std::variant<KeyUndo, Map>;
    struct Level {
        uint64_t id;
        std::vector<Undo> undo;
    };

    int TryOpen(const std::filesystem::path& file);
    void CloseDatabase();
    bool Write(std::string_view key, const Value* value);
    bool Step(sqlite3_stmt* statement, const char* what, std::string_view key);
    // A write reached the file for good: the next failure is worth a line again.
    void Committed();
    void RecordUndo(std::string_view key);
    void UndoLevel(Level& level);
    bool DropLostTransactions();
    uint64_t BeginLocked();
    bool CommitLocked(uint64_t id);
    void RollbackLocked(uint64_t id);
    bool EndTopLevel(bool commit);
    size_t FindLevel(uint64_t id) const;
    const Value* Find(std::string_view key) const;

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    sqlite3_stmt* m_savepoint = nullptr;
    sqlite3_stmt* m_release = nullptr;
    sqlite3_stmt* m_rollbackTo = nullptr;
    bool m_persistent = false;
    // Why the last TryOpen failed.
    std::string m_openError;
    LogLatch m_writeFailure;
    Map m_values;
    std::vector<Level> m_levels;
    uint64_t m_nextLevelId = 1;
};

} // namespace Engine
