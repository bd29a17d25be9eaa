#pragma once

#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackDocumentList.h"

#include <mutex>

namespace TestSupport {

// "quests": the quests as hits and their order as the helper object "quest_order".
class LoopbackQuests : public LoopbackBackend::Feature {
public:
    explicit LoopbackQuests(LoopbackBackend& backend);

    void PutQuest(const std::string& id, JsonTable quest);

private:
    mutable std::mutex m_mutex;
    LoopbackDocumentList m_quests;
    JsonList m_order;
};

} // namespace TestSupport
