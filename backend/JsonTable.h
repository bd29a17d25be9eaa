#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonValue;

// A map from string keys to values that keeps insertion order, so that equal inputs give equal texts; a
// replaced member keeps its place. Small tables are searched in order, bigger ones through a hash index.
// Its value type is completed by backend/JsonValue.h, included at the end.
class JsonTable {
public:
    using Entry = std::pair<std::string, JsonValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    JsonTable() noexcept;
    // A key given twice keeps its first place and its last value.
    JsonTable(std::initializer_list<Entry> entries);
    // Takes the members as they are; a key given twice keeps its first place and its last value.
    static JsonTable FromEntries(std::vector<Entry>&& entries);
    JsonTable(const JsonTable& other);
    JsonTable(JsonTable&& other) noexcept = default;
    JsonTable& operator=(const JsonTable& other);
    JsonTable& operator=(JsonTable&& other) noexcept = default;
    ~JsonTable() = default;

    std::size_t Size() const;
    bool Empty() const;

    JsonValue* Find(std::string_view key);
    const JsonValue* Find(std::string_view key) const;
    // The member, or a null value when there is none.
    const JsonValue& Get(std::string_view key) const;
    bool Contains(std::string_view key) const;
    // Stores the value under the key and returns the stored value.
    JsonValue& Set(std::string key, const JsonValue& value);
    JsonValue& Set(std::string key, JsonValue&& value);
    // The member, added as null when there is none.
    JsonValue& operator[](std::string_view key);
    bool Erase(std::string_view key);
    void Clear();
    void Reserve(std::size_t capacity);

    // Members by position, in order. Keys are only changed through Erase and Set, so the index stays right.
    const std::string& KeyAt(std::size_t index) const;
    JsonValue& ValueAt(std::size_t index);
    const JsonValue& ValueAt(std::size_t index) const;

    const_iterator begin() const;
    const_iterator end() const;

    // Tables compare as maps: the same keys with equal values, in any order.
    bool operator==(const JsonTable& other) const;

private:
    static constexpr std::size_t LINEAR_LIMIT = 8;
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

    std::size_t IndexOf(std::string_view key) const;
    std::size_t IndexOf(std::string_view key, std::size_t hash) const;
    // hash is the key's hash whenever the table is indexed or will be after the append.
    JsonValue& Append(std::string&& key, JsonValue&& value, std::size_t hash);
    // Indexes for up to capacity members; drops the index when that is small.
    void RebuildIndex(std::size_t capacity);
    bool IndexHasRoomFor(std::size_t count) const;
    void IndexInsert(std::size_t entryIndex, std::size_t hash);
    // False when two members share a key; indexes the table on the way when it is big.
    bool IndexWithoutRepeats();

    std::vector<Entry> m_entries;
    // Open addressing over entry positions: m_index[0] is the slot mask and slot i is m_index[1 + i]. Absent
    // while the table is small.
    std::unique_ptr<std::uint64_t[]> m_index;
};

#include "backend/JsonValue.h"
