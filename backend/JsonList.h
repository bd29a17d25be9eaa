#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

class JsonValue;

// An ordered sequence of values. Its element type is completed by backend/JsonValue.h, included at the end.
class JsonList {
public:
    using iterator = std::vector<JsonValue>::iterator;
    using const_iterator = std::vector<JsonValue>::const_iterator;

    JsonList() = default;
    JsonList(std::initializer_list<JsonValue> items);
    explicit JsonList(std::vector<JsonValue>&& items);

    std::size_t Size() const;
    bool Empty() const;
    JsonValue& operator[](std::size_t index);
    const JsonValue& operator[](std::size_t index) const;

    // Appends and returns the new last item.
    JsonValue& Push(JsonValue value);
    // Removes the last item and returns it; null when the list is empty.
    JsonValue Pop();
    void Insert(std::size_t index, JsonValue value);
    void RemoveAt(std::size_t index);
    void Clear();
    void Reserve(std::size_t capacity);

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    bool operator==(const JsonList& other) const;

private:
    std::vector<JsonValue> m_items;
};

#include "backend/JsonValue.h"
