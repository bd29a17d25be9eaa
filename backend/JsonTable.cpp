/*
 * Keeps members in a vector in insertion order and finds them by key, scanning while the table is
 * small and probing a hash index once it grows. Writes look the key up first and append only when
 * it is absent, which keeps keys unique. The index stores positions, not pointers, so it survives
 * reallocation of the vector but must be rebuilt when positions shift. References to values, by
 * contrast, may dangle after a later append or erase.
 */
#include "backend/JsonTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Folded 128-bit products: quick on the short member names that make up most keys, and every input bit
// reaches the low bits that pick the slot.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::size_t HashKey(std::string_view key) {
    // Seeding with the length separates keys whose zero-padded tails would match, such as "a" and
    // "a" followed by a zero byte.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ key.size();
    const char* p = key.data();
    std::size_t left = key.size();
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        hash = Mix(hash ^ word, 0xBF58476D1CE4E5B9ull);
        p += 8;
        left -= 8;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, left);
    return static_cast<std::size_t>(Mix(hash ^ tail, 0x94D049BB133111EBull));
}

// Most keys that differ in a table of member names differ in their last character ("field12", "field13").
bool KeyEquals(const std::string& held, std::string_view key) {
    const std::size_t size = key.size();
    if (held.size() != size) {
        return false;
    }
    // Without this, size - 1 below would wrap around for an empty key.
    if (size == 0) {
        return true;
    }
    return held[size - 1] == key[size - 1] && std::memcmp(held.data(), key.data(), size - 1) == 0;
}

// A slot holds the upper half of the key's hash above the entry position plus one; 0 is empty.
constexpr std::uint64_t SlotTag(std::size_t hash) {
    return static_cast<std::uint64_t>(hash) & 0xFFFFFFFF00000000ull;
}

} // namespace

JsonTable::JsonTable() noexcept = default;

JsonTable::JsonTable(std::initializer_list<Entry> entries) {
    m_entries.reserve(entries.size());
    for (const Entry& entry : entries) {
        Set(entry.first, entry.second);
    }
}

// A repeated key keeps its first position and takes its last value: a=1, b=2, a=3 becomes a=3,
// b=2.
JsonTable JsonTable::FromEntries(std::vector<Entry>&& entries) {
    JsonTable table;
    table.m_entries = std::move(entries);
    if (!table.IndexWithoutRepeats()) {
        // Rare: rebuilt member by member, which merges the repeats.
        std::vector<Entry> given = std::move(table.m_entries);
        // Drops the partly filled index left by the failed pass, so that Set starts from an empty
        // table.
        table.Clear();
        table.Reserve(given.size());
        for (Entry& entry : given) {
            table.Set(std::move(entry.first), std::move(entry.second));
        }
    }
    return table;
}

// Returns false at the first repeat, possibly leaving an index that covers only the earlier
// entries; the caller must then discard it.
bool JsonTable::IndexWithoutRepeats() {
    const std::size_t count = m_entries.size();
    if (count <= LINEAR_LIMIT) {
        for (std::size_t i = 1; i < count; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (KeyEquals(m_entries[j].first, m_entries[i].first)) {
                    return false;
                }
            }
        }
        return true;
    }
    // Word 0 holds the mask and the slots follow it. 100 indexed entries ask for 200 slots and get
    // 256, with mask 255; make_unique zeroes them, which marks them empty.
    const std::size_t slots = std::bit_ceil(count * 2);
    m_index = std::make_unique<std::uint64_t[]>(slots + 1);
    m_index[0] = slots - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t hash = HashKey(m_entries[i].first);
        // Only entries before i are in the index yet, so a hit is a true repeat and not the entry
        // itself.
        if (IndexOf(m_entries[i].first, hash) != NOT_FOUND) {
            return false;
        }
        IndexInsert(i, hash);
    }
    return true;
}

JsonTable::JsonTable(const JsonTable& other) : m_entries(other.m_entries) {
    if (other.m_index) {
        // The mask is one less than the slot count, and the mask word itself adds one more: mask
        // 255 means 257 words.
        const std::size_t count = other.m_index[0] + 2;
        m_index = std::make_unique_for_overwrite<std::uint64_t[]>(count);
        std::copy(other.m_index.get(), other.m_index.get() + count, m_index.get());
    }
}

JsonTable& JsonTable::operator=(const JsonTable& other) {
    if (this != &other) {
        // The copy is complete before this table changes, so a failed allocation leaves it as it
        // was.
        JsonTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::size_t JsonTable::IndexOf(std::string_view key) const {
    if (!m_index) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (KeyEquals(m_entries[i].first, key)) {
                return i;
            }
        }
        return NOT_FOUND;
    }
    return IndexOf(key, HashKey(key));
}

// Needs an index. Linear probing wraps at the mask and ends at the first empty slot, which exists
// because at least half the slots stay free.
std::size_t JsonTable::IndexOf(std::string_view key, std::size_t hash) const {
    const std::size_t mask = m_index[0];
    const std::uint64_t tag = SlotTag(hash);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t held = m_index[1 + slot];
        if (held == 0) {
            return NOT_FOUND;
        }
        const std::size_t position = static_cast<std::uint32_t>(held) - 1;
        // Comparing the hash halves first spares most string comparisons; the key check still
        // decides, since different keys can share a tag.
        if ((held & 0xFFFFFFFF00000000ull) == tag && KeyEquals(m_entries[position].first, key)) {
            return position;
        }
    }
}

// Does not look for duplicates or for space: the caller has already ruled out the key and made
// room.
void JsonTable::IndexInsert(std::size_t entryIndex, std::size_t hash) {
    const std::size_t mask = m_index[0];
    std::size_t slot = hash & mask;
    while (m_index[1 + slot] != 0) {
        slot = (slot + 1) & mask;
    }
    // The plus one keeps entry 0 from looking like an empty slot when its tag is zero.
    m_index[1 + slot] = SlotTag(hash) | static_cast<std::uint32_t>(entryIndex + 1);
}

void JsonTable::RebuildIndex(std::size_t capacity) {
    capacity = std::max(capacity, m_entries.size());
    // A small table goes back to scanning, including one that has shrunk through Erase.
    if (capacity <= LINEAR_LIMIT) {
        m_index.reset();
        return;
    }
    // At most half full, so that probes stay short.
    const std::size_t slots = std::bit_ceil(capacity * 2);
    m_index = std::make_unique<std::uint64_t[]>(slots + 1);
    m_index[0] = slots - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        IndexInsert(i, HashKey(m_entries[i].first));
    }
}

bool JsonTable::IndexHasRoomFor(std::size_t count) const {
    // With 256 slots, 128 entries fit and the 129th does not. Also false when there is no index.
    return m_index && count * 2 <= m_index[0] + 1;
}

JsonValue& JsonTable::Append(std::string&& key, JsonValue&& value, std::size_t hash) {
    m_entries.emplace_back(std::move(key), std::move(value));
    const std::size_t count = m_entries.size();
    if (IndexHasRoomFor(count)) {
        IndexInsert(count - 1, hash);
    } else if (count > LINEAR_LIMIT) {
        // The new entry is already in the vector, so the rebuild indexes it too.
        RebuildIndex(count);
    }
    return m_entries.back().second;
}

JsonValue* JsonTable::Find(std::string_view key) {
    const std::size_t i = IndexOf(key);
    return i == NOT_FOUND ? nullptr : &m_entries[i].second;
}

const JsonValue* JsonTable::Find(std::string_view key) const {
    const std::size_t i = IndexOf(key);
    return i == NOT_FOUND ? nullptr : &m_entries[i].second;
}

// A missing key and a stored null look the same here; Find or Contains tells them apart.
const JsonValue& JsonTable::Get(std::string_view key) const {
    const JsonValue* found = Find(key);
    return found ? *found : JsonValue::Null();
}

bool JsonTable::Contains(std::string_view key) const {
    return IndexOf(key) != NOT_FOUND;
}

JsonValue& JsonTable::Set(std::string key, const JsonValue& value) {
    // Copies before anything changes, so value may refer to a member of this same table.
    return Set(std::move(key), JsonValue(value));
}

JsonValue& JsonTable::Set(std::string key, JsonValue&& value) {
    // Hashed before the key is moved away, and used for both lookup and insertion. Zero is passed
    // only without an index, where Append ignores it.
    const std::size_t hash = m_index || m_entries.size() >= LINEAR_LIMIT ? HashKey(key) : 0;
    const std::size_t i = m_index ? IndexOf(key, hash) : IndexOf(key);
    if (i != NOT_FOUND) {
        m_entries[i].second = std::move(value);
        return m_entries[i].second;
    }
    return Append(std::move(key), std::move(value), hash);
}

// Adds a null member when the key is absent, so reading through it can grow the table; Get does
// not.
JsonValue& JsonTable::operator[](std::string_view key) {
    const std::size_t hash = m_index || m_entries.size() >= LINEAR_LIMIT ? HashKey(key) : 0;
    const std::size_t i = m_index ? IndexOf(key, hash) : IndexOf(key);
    if (i != NOT_FOUND) {
        return m_entries[i].second;
    }
    return Append(std::string(key), JsonValue(), hash);
}

bool JsonTable::Erase(std::string_view key) {
    const std::size_t i = IndexOf(key);
    if (i == NOT_FOUND) {
        return false;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    // Positions after the erased member shift, so the index is rebuilt.
    if (m_index) {
        RebuildIndex(m_entries.size());
    }
    return true;
}

void JsonTable::Clear() {
    m_entries.clear();
    m_index.reset();
}

void JsonTable::Reserve(std::size_t capacity) {
    m_entries.reserve(capacity);
    // Building the index for the final size now avoids repeated rebuilds while the table is
    // filled.
    if (capacity > LINEAR_LIMIT && !IndexHasRoomFor(capacity)) {
        RebuildIndex(capacity);
    }
}

// Member order does not matter. Equal sizes and unique keys make checking one direction enough.
bool JsonTable::operator==(const JsonTable& other) const {
    if (m_entries.size() != other.m_entries.size()) {
        return false;
    }
    for (const Entry& entry : m_entries) {
        const JsonValue* theirs = other.Find(entry.first);
        if (!theirs || !(*theirs == entry.second)) {
            return false;
        }
    }
    return true;
}
