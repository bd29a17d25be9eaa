/*
 * Serves typed preferences from an in-memory map and passes each change to SQLite before applying
 * it to the map. Opening checks the file, prepares the statements and loads all rows; an unusable
 * file is moved aside, with a memory database as the last resort. Transactions are SQLite
 * savepoints paired with a stack of undo lists, so a rollback restores the map along with the
 * table. Both stacks must keep the same depth, including when SQLite drops a transaction by
 * itself. Public methods take the store's mutex; the private helpers expect it to be held already.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"

#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace Engine {
namespace {

// These numbers are stored in the kind column of existing files, so a changed or reused number
// would make old rows load as the wrong kind.
constexpr int KIND_INT = 1;
constexpr int KIND_FLOAT = 2;
constexpr int KIND_STRING = 3;
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr const char* IN_MEMORY = ":memory:";

// The value column has no declared type, so SQLite stores each value exactly as bound: a string of
// digits stays a string.
constexpr const char* SQL_CREATE =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* SQL_FIND_TABLE = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'";
constexpr const char* SQL_SELECT_ALL = "SELECT key, kind, value FROM prefs";
// Kind and value are replaced together, so setting an int key as a string leaves one row with the
// new kind.
constexpr const char* SQL_UPSERT =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* SQL_DELETE = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* SQL_DELETE_ALL = "DELETE FROM prefs";
// One savepoint name for every level: SQLite resolves it to the innermost, which is the one ended.
constexpr const char* SQL_SAVEPOINT = "SAVEPOINT dorix_tx";
constexpr const char* SQL_RELEASE = "RELEASE dorix_tx";
constexpr const char* SQL_ROLLBACK_TO = "ROLLBACK TO dorix_tx";

// Guards only the s_current pointer; the contents of a store are guarded by its own m_mutex.
std::mutex s_currentMutex;
std::unique_ptr<KeyValueStore> s_current;

// Results that mean the file itself is unusable (damaged, not a database, a foreign schema, no
// access), as opposed to a passing state such as another process holding a lock.
bool IsUnusableFile(int rc) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT. Codes not listed, such as SQLITE_BUSY or SQLITE_FULL, leave the
    // file where it is.
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

// The pointer SQLite gets for an empty view must not be null: null binds as NULL, not "".
const char* TextPointer(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

bool SameValue(const std::variant<int32_t, float, std::string>& a,
               const std::variant<int32_t, float, std::string>& b) {
    // Kind is part of the value: int 1 and float 1 differ, so setting one over the other is
    // written.
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise, so that NaN and -0 are not mistaken for what is stored.
        const float fb = std::get<float>(b);
        // With == a repeated NaN would be written every time, and -0 set over 0 would be skipped.
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// Looks at a symbolic link itself, so a link whose target is gone still counts as present.
bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : m_file(std::move(file)) {
    if (m_file.has_parent_path()) {
        Paths::EnsurePrivateFolder(m_file.parent_path());
    }
    // No lock is needed in the constructor, since no other thread can have the object yet.
    int rc = TryOpen(m_file);
    if (rc == SQLITE_OK) {
        m_persistent = true;
        return;
    }
    // A file that is merely busy stays in place and this session runs in memory; moving it would
    // take it from the process using it.
    if (Exists(m_file) && IsUnusableFile(rc)) {
        if (const auto moved = AtomicFile::MoveAside(m_file)) {
            // A journal left beside the old file belongs to it, not to the fresh one.
            for (const char* suffix : {"-wal", "-shm"}) {
                const std::filesystem::path companion = m_file.string() + suffix;
                if (Exists(companion)) {
                    AtomicFile::MoveAside(companion);
                }
            }
            // Logged before the second TryOpen, which overwrites m_openError if it fails too.
            Log::Error("storage: preferences file " + m_file.string() + " cannot be used (" + m_openError +
                       "); moved aside to " + moved->string() + ", starting empty");
            rc = TryOpen(m_file);
            if (rc == SQLITE_OK) {
                m_persistent = true;
                return;
            }
        }
    }
    Log::Error("storage: no usable preferences file at " + m_file.string() + " (" + m_openError +
               "); preferences last only this session");
    // m_persistent stays false here. If even this open fails, m_db is null, which Write, DeleteAll
    // and BeginLocked check before using a statement.
    TryOpen(IN_MEMORY);
}

KeyValueStore::~KeyValueStore() {
    std::lock_guard lock(m_mutex);
    // Closing rolls back a transaction still open: only committed writes are kept.
    CloseDatabase();
}

// Also cleans up after a TryOpen that stopped half way: finalizing a null statement does nothing.
// Clearing m_levels discards the undo lists without applying them to m_values.
void KeyValueStore::CloseDatabase() {
    for (sqlite3_stmt** statement :
         {&m_upsert, &m_delete, &m_deleteAll, &m_savepoint, &m_release, &m_rollbackTo}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_levels.clear();
}

// Opens the database, checks it, prepares the statements and loads m_values. Returns SQLITE_OK
// with everything ready, or another code with the connection closed, the map empty and m_openError
// set, so the constructor can call it again with another file.
int KeyValueStore::TryOpen(const std::filesystem::path& file) {
    const bool inMemory = file == IN_MEMORY;
    // NOMUTEX turns off SQLite's own locking of the connection, so every use of m_db and its
    // statements has to be serialized by m_mutex.
    int rc = sqlite3_open_v2(file.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The caller reports the failure, with what it did about it, in one line.
    auto fail = [&](int code) {
        // The message belongs to the connection and must be copied before CloseDatabase. SQLite
        // usually hands out a connection even when opening fails, and that one needs closing as
        // well.
        m_openError = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        CloseDatabase();
        m_values.clear();
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A statement that meets another process's lock retries for up to 2000 ms before it fails with
    // SQLITE_BUSY. A write waits with m_mutex held, so getters on other threads wait too.
    sqlite3_busy_timeout(m_db, BUSY_TIMEOUT_MS);
    // A file we may not write would silently lose every Set.
    if (!inMemory && sqlite3_db_readonly(m_db, "main") == 1) {
        return fail(SQLITE_READONLY);
    }

    // Check what the file holds before changing anything in it: a file of some other program is moved
    // aside exactly as it was.
    sqlite3_stmt* statement = nullptr;
    bool haveTable = false;
    // SQLite reads the file's content only when it is first needed, so a file that is not a
    // database usually shows up here and not at the open. A new, empty file simply has no such
    // table.
    rc = sqlite3_prepare_v2(m_db, SQL_FIND_TABLE, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        haveTable = rc == SQLITE_ROW;
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    if (rc == SQLITE_OK && haveTable) {
        // Preparing is enough to check the columns: a prefs table without key, kind or value fails
        // with SQLITE_ERROR, which IsUnusableFile counts as unusable. No row is read yet.
        rc = sqlite3_prepare_v2(m_db, SQL_SELECT_ALL, -1, &statement, nullptr);
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (rc != SQLITE_OK) {
        return fail(rc);
    }

    rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (!inMemory && (mode == nullptr || std::strcmp(mode, "wal") != 0)) {
                Log::Warning("storage: " + file.string() + ": WAL journal unavailable, using " +
                             (mode != nullptr ? std::string(mode) : std::string("the default")));
            }
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    // FULL syncs the log on every commit: a write is on disk when its call returns.
    if ((rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_exec(m_db, SQL_CREATE, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc);
    }

    // Must follow SQL_CREATE, because preparing a statement on prefs needs the table to exist.
    // Each one goes straight into its member, so CloseDatabase finalizes those already made if a
    // later one fails.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&m_upsert, SQL_UPSERT},       {&m_delete, SQL_DELETE},   {&m_deleteAll, SQL_DELETE_ALL},
        {&m_savepoint, SQL_SAVEPOINT}, {&m_release, SQL_RELEASE}, {&m_rollbackTo, SQL_ROLLBACK_TO},
    };
    for (const auto& [target, sql] : statements) {
        if ((rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr)) !=
            SQLITE_OK) {
            return fail(rc);
        }
    }

    // Filled separately and moved into m_values only after the last row, so a read error part way
    // never leaves half a table in memory.
    Map values;
    rc = sqlite3_prepare_v2(m_db, SQL_SELECT_ALL, -1, &statement, nullptr);
    // rc first carries the result of the prepare, then that of each step. A row sets it back to
    // SQLITE_OK to go on; the loop ends with SQLITE_DONE after the last row, or with an error.
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The length comes from SQLite, not from a terminator, so a key with a zero byte inside
        // keeps its full length.
        std::string key(keyText != nullptr ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        switch (sqlite3_column_int(statement, 1)) {
        case KIND_INT:
            values.emplace(std::move(key), static_cast<int32_t>(sqlite3_column_int(statement, 2)));
            break;
        case KIND_FLOAT:
            // NaN is the one float SQLite cannot hold as a number: it is stored as NULL.
            values.emplace(std::move(key), sqlite3_column_type(statement, 2) == SQLITE_NULL
                                               ? std::nanf("")
                                               : static_cast<float>(sqlite3_column_double(statement, 2)));
            break;
        case KIND_STRING: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            values.emplace(
                std::move(key),
                std::string(text != nullptr ? text : "",
                            text != nullptr ? static_cast<size_t>(sqlite3_column_bytes(statement, 2)) : 0));
            break;
        }
        default:
            // A kind from some later version: left in the file, invisible here.
            break;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        return fail(rc);
    }
    m_values = std::move(values);
    if (!inMemory && file.has_parent_path()) {
        // The file may be new: make its name durable too.
        AtomicFile::SyncFolder(file.parent_path());
    }
    return SQLITE_OK;
}

// The pointer leads into m_values: use it only while m_mutex is held and before the entry is
// erased or replaced.
const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    const auto it = m_values.find(key);
    return it != m_values.end() ? &it->second : nullptr;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(m_mutex);
    const Value* value = Find(key);
    // std::get_if gives null for another kind, so a missing key and a key of the wrong kind both
    // end in defaultValue.
    const int32_t* result = value != nullptr ? std::get_if<int32_t>(value) : nullptr;
    return result != nullptr ? *result : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(m_mutex);
    const Value* value = Find(key);
    const float* result = value != nullptr ? std::get_if<float>(value) : nullptr;
    return result != nullptr ? *result : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_mutex);
    const Value* value = Find(key);
    const std::string* result = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    // Returned as a copy, because the stored string may change once the lock is released.
    return result != nullptr ? *result : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return Find(key) != nullptr;
}

size_t KeyValueStore::KeyCount() const {
    std::lock_guard lock(m_mutex);
    return m_values.size();
}

bool KeyValueStore::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(m_mutex);
    const Value v = value;
    return Write(key, &v);
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(m_mutex);
    const Value v = value;
    return Write(key, &v);
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_mutex);
    const Value v = std::string(value);
    return Write(key, &v);
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    return Write(key, nullptr);
}

bool KeyValueStore::DeleteAll() {
    std::lock_guard lock(m_mutex);
    if (m_db == nullptr || !Step(m_deleteAll, "delete all keys", {})) {
        return false;
    }
    // The whole old map becomes a single undo record, which spares one record per key. Outside a
    // transaction the delete is already committed and nothing needs keeping.
    if (!m_levels.empty()) {
        m_levels.back().undo.emplace_back(std::move(m_values));
    } else {
        Committed();
    }
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    m_values.clear();
    return true;
}

bool KeyValueStore::Save() {
    return true;
}

// Sets key to *value, or deletes it when value is null. SQLite goes first and m_values changes
// only after it succeeds, so a failure leaves the old value readable.
bool KeyValueStore::Write(std::string_view key, const Value* value) {
    const Value* current = Find(key);
    // Setting an equal value or deleting an absent key succeeds without touching the database,
    // which saves a disk sync.
    if (value != nullptr ? current != nullptr && SameValue(*current, *value) : current == nullptr) {
        return true;
    }
    if (m_db == nullptr) {
        return false;
    }
    sqlite3_stmt* statement = value != nullptr ? m_upsert : m_delete;
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying them. That holds because
    // key and *value outlive Step, which clears the bindings before it returns.
    sqlite3_bind_text64(statement, 1, TextPointer(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value != nullptr) {
        if (const int32_t* i = std::get_if<int32_t>(value)) {
            sqlite3_bind_int(statement, 2, KIND_INT);
            sqlite3_bind_int(statement, 3, *i);
        } else if (const float* f = std::get_if<float>(value)) {
            sqlite3_bind_int(statement, 2, KIND_FLOAT);
            if (std::isnan(*f)) {
                sqlite3_bind_null(statement, 3);
            } else {
                sqlite3_bind_double(statement, 3, static_cast<double>(*f));
            }
        } else {
            const std::string& s = std::get<std::string>(*value);
            sqlite3_bind_int(statement, 2, KIND_STRING);
            sqlite3_bind_text64(statement, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (!Step(statement, value != nullptr ? "write" : "delete", key)) {
        return false;
    }
    if (m_levels.empty()) {
        Committed();
    }
    // Must run before m_values changes, since it saves the value it finds there.
    RecordUndo(key);
    if (value == nullptr) {
        // The find cannot miss: deleting an absent key returned at the top.
        m_values.erase(m_values.find(key));
    } else if (const auto it = m_values.find(key); it != m_values.end()) {
        it->second = *value;
    } else {
        m_values.emplace(std::string(key), *value);
    }
    return true;
}

// Runs a statement that returns no rows and makes it ready for reuse, whether it worked or not. On
// failure it may also empty m_levels through DropLostTransactions, so callers must look at
// m_levels again before using its back.
bool KeyValueStore::Step(sqlite3_stmt* statement, const char* what, std::string_view key) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        return true;
    }
    std::string line = std::string("storage: cannot ") + what;
    if (!key.empty()) {
        line.append(" \"").append(key).append("\"");
    }
    line.append(" in ").append(m_file.string()).append(": ").append(sqlite3_errmsg(m_db));
    if (DropLostTransactions()) {
        line += "; the open transaction was rolled back";
    }
    // Every later write fails the same way until the cause goes (a full disk, a lock held elsewhere):
    // one line for the lot.
    m_writeFailure.Report(Log::Level::ERROR, line);
    return false;
}

void KeyValueStore::Committed() {
    m_writeFailure.Clear();
}

void KeyValueStore::RecordUndo(std::string_view key) {
    if (m_levels.empty()) {
        return;
    }
    const Value* current = Find(key);
    m_levels.back().undo.push_back(
        KeyUndo{std::string(key), current != nullptr ? std::optional<Value>(*current) : std::nullopt});
}

// Goes backwards so that the oldest record of a key wins. From {a=1}, setting b, DeleteAll and
// setting c record "b absent", the map {a, b} and "c absent"; undoing erases c, restores {a, b},
// then erases b, leaving {a=1}.
void KeyValueStore::UndoLevel(Level& level) {
    for (auto it = level.undo.rbegin(); it != level.undo.rend(); ++it) {
        if (Map* all = std::get_if<Map>(&*it)) {
            m_values = std::move(*all);
            continue;
        }
        KeyUndo& undo = std::get<KeyUndo>(*it);
        // An empty previous means the key did not exist before the write, so undoing it removes
        // the key.
        if (undo.previous) {
            m_values.insert_or_assign(std::move(undo.key), std::move(*undo.previous));
        } else if (const auto found = m_values.find(undo.key); found != m_values.end()) {
            m_values.erase(found);
        }
    }
    level.undo.clear();
}

// Some failures (a full disk, an I/O error) make SQLite roll back the whole transaction on its own;
// the in-memory copy must then forget those writes too.
bool KeyValueStore::DropLostTransactions() {
    // While a savepoint is open, autocommit is off. Autocommit on with levels still listed means
    // SQLite has already ended the transaction.
    if (m_levels.empty() || m_db == nullptr || sqlite3_get_autocommit(m_db) == 0) {
        return false;
    }
    // Innermost first: the records of an outer level describe an older state and must be applied
    // last.
    while (!m_levels.empty()) {
        UndoLevel(m_levels.back());
        m_levels.pop_back();
    }
    return true;
}

size_t KeyValueStore::FindLevel(uint64_t id) const {
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels[i].id == id) {
            return i;
        }
    }
    return std::string::npos;
}

// Returns the id of the new level, or 0 on failure. Ids start at 1, so FindLevel never matches 0,
// and a later commit or rollback with it does nothing. The level is pushed only once SQLite has
// its savepoint.
uint64_t KeyValueStore::BeginLocked() {
    if (m_db == nullptr || !Step(m_savepoint, "begin a transaction", {})) {
        return 0;
    }
    m_levels.push_back(Level{m_nextLevelId++, {}});
    return m_levels.back().id;
}

// Ends the innermost level and returns true only if it was committed. There must be an open level;
// at least one is gone afterwards in every case, which the loops in CommitLocked and
// RollbackLocked rely on.
bool KeyValueStore::EndTopLevel(bool commit) {
    if (commit) {
        if (Step(m_release, "commit", {})) {
            Level top = std::move(m_levels.back());
            m_levels.pop_back();
            if (!m_levels.empty()) {
                // Folded into the outer level, so an outer rollback still undoes these writes.
                auto& outer = m_levels.back().undo;
                // Appended at the end to keep the records in time order for UndoLevel: outer [a]
                // and inner [b, c] become [a, b, c].
                outer.insert(outer.end(), std::make_move_iterator(top.undo.begin()),
                             std::make_move_iterator(top.undo.end()));
            } else {
                Committed();
            }
            return true;
        }
        // The failed release may have made SQLite drop everything, and Step has then already
        // undone the map.
        if (m_levels.empty()) {
            return false;
        }
        // The commit did not happen and the writes are still pending: undo them rather than leave
        // them to be committed by whatever comes next.
    }
    // ROLLBACK TO undoes the writes but keeps the savepoint open; the RELEASE after it removes the
    // savepoint. m_levels is tested again after each step because either one may have emptied it.
    Step(m_rollbackTo, "roll back", {});
    if (!m_levels.empty()) {
        Step(m_release, "end a rolled back transaction", {});
    }
    if (!m_levels.empty()) {
        UndoLevel(m_levels.back());
        m_levels.pop_back();
    }
    return false;
}

// With levels 1, 2 and 3 open, committing 1 finds index 0, rolls back 3 and then 2, and releases
// 1. An id that has already ended gives false.
bool KeyValueStore::CommitLocked(uint64_t id) {
    const size_t index = FindLevel(id);
    if (index == std::string::npos) {
        return false;
    }
    if (index + 1 < m_levels.size()) {
        Log::Error("storage: a transaction on " + m_file.string() +
                   " ended inside an inner one; the inner one is rolled back");
    }
    while (index + 1 < m_levels.size()) {
        EndTopLevel(false);
    }
    // Rolling back an inner level can lose the whole transaction, and then there is nothing left
    // to commit.
    return index < m_levels.size() && EndTopLevel(true);
}

void KeyValueStore::RollbackLocked(uint64_t id) {
    const size_t index = FindLevel(id);
    // The index stays fixed while the stack shrinks: with three levels open, rolling back the one
    // at index 1 ends two and leaves one.
    while (index != std::string::npos && index < m_levels.size()) {
        EndTopLevel(false);
    }
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : m_store(store) {
    std::lock_guard lock(m_store.m_mutex);
    m_id = m_store.BeginLocked();
}

KeyValueStore::Transaction::~Transaction() {
    // Does nothing after a Commit or Rollback: the id is no longer listed, and ids are not reused,
    // so a newer level is never hit by mistake.
    Rollback();
}

bool KeyValueStore::Transaction::Commit() {
    std::lock_guard lock(m_store.m_mutex);
    return m_store.CommitLocked(m_id);
}

void KeyValueStore::Transaction::Rollback() {
    std::lock_guard lock(m_store.m_mutex);
    m_store.RollbackLocked(m_id);
}

bool KeyValueStore::Transaction::IsOpen() const {
    std::lock_guard lock(m_store.m_mutex);
    return m_store.FindLevel(m_id) != std::string::npos;
}

// The store is made under the lock, so two threads cannot both open the file. The reference is
// good only until the current store is replaced or closed.
KeyValueStore& KeyValueStore::Current() {
    std::lock_guard lock(s_currentMutex);
    if (!s_current) {
        s_current = std::make_unique<KeyValueStore>(Paths::PersistentDataPath() / FILE_NAME);
    }
    return *s_current;
}

KeyValueStore& KeyValueStore::OpenCurrent(const std::filesystem::path& dataFolder) {
    std::lock_guard lock(s_currentMutex);
    // The old store closes first, which rolls back its open transaction before the new one loads
    // its copy, possibly from the same file.
    s_current.reset();
    s_current = std::make_unique<KeyValueStore>(dataFolder / FILE_NAME);
    return *s_current;
}

// The store held before is destroyed here. Passing null leaves none, and the next Current() opens
// the default file.
void KeyValueStore::SetCurrent(std::unique_ptr<KeyValueStore> store) {
    std::lock_guard lock(s_currentMutex);
    s_current = std::move(store);
}

void KeyValueStore::CloseCurrent() {
    std::lock_guard lock(s_currentMutex);
    s_current.reset();
}

bool KeyValueStore::HasCurrent() {
    std::lock_guard lock(s_currentMutex);
    return s_current != nullptr;
}

} // namespace Engine
