#pragma once

#include "backend/JsonTable.h"

#include <string>

namespace TestSupport {

// Documents by id in the order they were added, as a back-end answer lists them.
class LoopbackDocumentList {
public:
    // Gives the document its identity (object type and id, and times when it has none) and adds it,
    // or replaces the one with that id in its place.
    void Put(const std::string& objectType, const std::string& id, JsonTable document);
    const JsonTable* Find(const std::string& id) const;
    // {"hits": {...}, "order": [...]} of all of them, or of the one id (none when it is unknown).
    JsonTable Resources() const;
    JsonTable ResourcesOf(const std::string& id) const;

private:
    JsonTable m_documents;
};

} // namespace TestSupport
