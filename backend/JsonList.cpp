/*
 * Edits an ordered vector of values in place, passing indices on without checking them.
 */
#include "backend/JsonList.h"

JsonList::JsonList(std::initializer_list<JsonValue> items) : m_items(items) {}

JsonList::JsonList(std::vector<JsonValue>&& items) : m_items(std::move(items)) {}

JsonValue JsonList::Pop() {
    if (m_items.empty()) {
        return JsonValue();
    }
    // Moved out first, because pop_back destroys the element.
    JsonValue last = std::move(m_items.back());
    m_items.pop_back();
    return last;
}

// index may equal the size, which appends; a larger one is undefined behaviour.
void JsonList::Insert(std::size_t index, JsonValue value) {
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

// index must be below the size; later items shift down by one.
void JsonList::RemoveAt(std::size_t index) {
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void JsonList::Clear() {
    m_items.clear();
}

void JsonList::Reserve(std::size_t capacity) {
    m_items.reserve(capacity);
}

bool JsonList::operator==(const JsonList& other) const {
    return m_items == other.m_items;
}
