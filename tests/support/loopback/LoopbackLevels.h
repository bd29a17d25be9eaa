#pragma once

#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackDocumentList.h"

#include <mutex>

namespace TestSupport {

// "dorix/levels-new" and "dorix/level-templates" (the catalogue), and "dorix/adventure-progress",
// which keeps the best stars each upload reported per level.
class LoopbackLevels : public LoopbackBackend::Feature {
public:
    explicit LoopbackLevels(LoopbackBackend& backend);

    void PutLevel(const std::string& id, JsonTable level);
    void PutTemplate(const std::string& id, JsonTable blockTemplate);
    // level id -> {"max_stars", "high_score"} of the last upload.
    JsonTable Progress() const;

private:
    mutable std::mutex m_mutex;
    LoopbackDocumentList m_levels;
    LoopbackDocumentList m_templates;
    JsonTable m_progress;
    bool m_hasLevels = false;
    bool m_hasTemplates = false;
};

} // namespace TestSupport
