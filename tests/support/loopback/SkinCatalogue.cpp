/*
 * Loads the shipped skin catalogue, a JSON object whose keys are document paths, and hands each
 * table in it to the loopback back end.
 */
#include "tests/support/loopback/SkinCatalogue.h"

#include "backend/JSON.h"
#include "engine/Resources.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <optional>
#include <string>

namespace TestSupport {

bool ServeSkinCatalogue(LoopbackBackend& backend) {
    const std::optional<std::string> text = Engine::Resources::LoadText("items/skin_catalogue");
    if (!text) {
        return false;
    }
    bool decoded = false;
    const JsonValue catalogue = JSON::JsonDecode(*text, decoded);
    const JsonTable* documents = catalogue.AsTable();
    // Checked before the first SetDocuments, so a text that fails to decode leaves the back end
    // untouched.
    if (!decoded || documents == nullptr) {
        return false;
    }
    for (const auto& [path, document] : *documents) {
        // An entry that is not a table is passed over; the result stays true.
        if (const JsonTable* table = document.AsTable()) {
            backend.SetDocuments(path, *table);
        }
    }
    return true;
}

} // namespace TestSupport
