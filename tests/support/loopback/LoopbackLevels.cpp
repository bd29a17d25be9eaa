/*
 * Serves level and template documents and records progress uploads, all through one route
 * registered for "dorix/". PutLevel and PutTemplate fill the two document lists and raise their
 * flags, which switch each list on separately. Progress hands a test a copy of what was uploaded;
 * m_mutex guards all of this state.
 */
#include "tests/support/loopback/LoopbackLevels.h"

namespace TestSupport {

LoopbackLevels::LoopbackLevels(LoopbackBackend& backend) {
    backend.AddRoute(
        "dorix/",
        [this, &backend](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            std::lock_guard lock(m_mutex);
            const auto time = backend.CurrentServerTime();
            // Without documents of its own the back end's stored documents answer.
            if (received.path == "dorix/levels-new" && received.method == "GET" && m_hasLevels) {
                return LoopbackBackend::Reply{200, LoopbackBackend::Success(m_levels.Resources(), time)};
            }
            if (received.path == "dorix/level-templates" && received.method == "GET" && m_hasTemplates) {
                return LoopbackBackend::Reply{200, LoopbackBackend::Success(m_templates.Resources(), time)};
            }
            if (received.path == "dorix/adventure-progress") {
                if (received.method == "PUT") {
                    // Set replaces the level's whole entry, so only the latest upload counts: 3
                    // stars followed by 1 leaves 1.
                    m_progress.Set(std::to_string(received.args.Get("level_id").AsLong(-1)),
                                   JsonTable{{"max_stars", received.args.Get("max_stars")},
                                             {"high_score", received.args.Get("high_score")}});
                }
                // Other methods than PUT get this same empty result, so the recorded progress is
                // visible through Progress() and not through the route.
                return LoopbackBackend::Reply{
                    200,
                    LoopbackBackend::Success(JsonTable{{"hits", JsonTable()}, {"order", JsonList()}}, time)};
            }
            return std::nullopt;
        });
}

void LoopbackLevels::PutLevel(const std::string& id, JsonTable level) {
    std::lock_guard lock(m_mutex);
    m_levels.Put("dorix_level", id, std::move(level));
    // Nothing clears the flag again, so once a level has been put, this list keeps answering for
    // the path.
    m_hasLevels = true;
}

void LoopbackLevels::PutTemplate(const std::string& id, JsonTable blockTemplate) {
    std::lock_guard lock(m_mutex);
    m_templates.Put("dorix_level_block_template", id, std::move(blockTemplate));
    m_hasTemplates = true;
}

JsonTable LoopbackLevels::Progress() const {
    std::lock_guard lock(m_mutex);
    return m_progress;
}

} // namespace TestSupport
