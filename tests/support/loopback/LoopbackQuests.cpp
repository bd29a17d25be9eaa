/*
 * Answers GET requests for "quests" with the stored quest documents and a helper object giving
 * their order. PutQuest feeds both parts, m_quests with the document and m_order with its id, in
 * the order of the calls. m_mutex keeps the two in step while a request reads them.
 */
#include "tests/support/loopback/LoopbackQuests.h"

#include <chrono>

namespace TestSupport {

LoopbackQuests::LoopbackQuests(LoopbackBackend& backend) {
    backend.AddRoute(
        "quests",
        [this, &backend](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            if (received.path != "quests" || received.method != "GET") {
                return std::nullopt;
            }
            std::lock_guard lock(m_mutex);
            // Resources returns a table by value, so adding helper_objects below does not touch
            // the stored quests.
            JsonTable resources = m_quests.Resources();
            const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
            resources.Set("helper_objects",
                          JsonTable{{"quest_order", JsonTable{{"object_type", "quest_order"},
                                                              {"object_id", "quest_order"},
                                                              {"updated_on", now},
                                                              {"ordered_quest_ids", m_order}}}});
            return LoopbackBackend::Reply{200,
                                          LoopbackBackend::Success(resources, backend.CurrentServerTime())};
        });
}

void LoopbackQuests::PutQuest(const std::string& id, JsonTable quest) {
    std::lock_guard lock(m_mutex);
    m_quests.Put("quest", id, std::move(quest));
    m_order.Push(id);
}

} // namespace TestSupport
