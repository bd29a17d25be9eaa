/*
 * Keeps documents by id and shapes them as the "hits" and "order" resources of an answer. It has
 * no lock of its own, so its owner must guard each call.
 */
#include "tests/support/loopback/LoopbackDocumentList.h"

#include "backend/JsonList.h"
#include "backend/JsonValue.h"

#include <chrono>

namespace TestSupport {

void LoopbackDocumentList::Put(const std::string& objectType, const std::string& id, JsonTable document) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    document.Set("object_type", objectType);
    document.Set("object_id", id);
    // Times already in the document are kept, so a test can fix them; otherwise both get the same
    // millisecond value.
    if (!document.Contains("created_on")) {
        document.Set("created_on", now);
    }
    if (!document.Contains("updated_on")) {
        document.Set("updated_on", now);
    }
    m_documents.Set(id, std::move(document));
}

// The result points into the list, so use it before the next Put or copy it first.
const JsonTable* LoopbackDocumentList::Find(const std::string& id) const {
    return m_documents.Contains(id) ? m_documents.Get(id).AsTable() : nullptr;
}

JsonTable LoopbackDocumentList::Resources() const {
    JsonList order;
    for (const auto& [id, document] : m_documents) {
        order.Push(id);
    }
    return JsonTable{{"hits", m_documents}, {"order", std::move(order)}};
}

JsonTable LoopbackDocumentList::ResourcesOf(const std::string& id) const {
    const JsonTable* document = Find(id);
    if (document == nullptr) {
        // An unknown id gives empty hits and order, not an error.
        return JsonTable{{"hits", JsonTable()}, {"order", JsonList()}};
    }
    return JsonTable{{"hits", JsonTable{{id, *document}}}, {"order", JsonList{JsonValue(id)}}};
}

} // namespace TestSupport
