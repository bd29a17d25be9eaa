/*
 * Provides process-wide quest events with helpers to send them, so that listeners such as
 * QuestRewards need no tie to the sender.
 */
#pragma once

#include "core/Event.h"

namespace Quests {
class Quest;
}

namespace Core::Events {

// The quest engine's news, raised on the main thread.
class QuestEvents {
public:
    // Being static inline, it is one object shared by all sources that include this header.
    static inline Event<Quests::Quest*> QuestCompleted;
    static inline Event<Quests::Quest*> QuestStarted;
    static inline Event<> QuestSystemActivated;

    static void SendQuestCompletedEvent(Quests::Quest* quest) { QuestCompleted.Send(quest); }
    static void SendQuestStartedEvent(Quests::Quest* quest) { QuestStarted.Send(quest); }
    static void SendQuestSystemActivatedEvent() { QuestSystemActivated.Send(); }

    QuestEvents() = delete;
};

} // namespace Core::Events
