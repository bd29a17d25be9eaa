/*
 * Moves quests between the queued, active and completed lists in answer to named events. A trigger
 * can start a queued quest and an objective event can complete an active one. Completing a quest
 * sends a trigger of its own, so one completion can start the next quest in a chain. Before
 * activation, both kinds of event only store their name and touch no quest. The event loops walk
 * copies of the lists, because starting or completing a quest changes the list being walked.
 */
#include "economy/QuestSystem.h"

#include "economy/QuestEvents.h"
#include "engine/Random.h"

#include <algorithm>

namespace Quests {

QuestSystem& QuestSystem::Instance() {
    static QuestSystem instance;
    return instance;
}

void QuestSystem::Activate() {
    // The flag is set before the replay. With it still false, SendQuestObjectiveEvent would put
    // each name back in the queue instead of offering it to the quests.
    m_activated = true;
    const std::vector<std::string> events = std::move(m_queuedEvents);
    m_queuedEvents.clear();
    for (const std::string& name : events) {
        SendQuestObjectiveEvent(name, {});
    }
    // Sent after the replay, so listeners see the lists with any quest the waiting events
    // completed already moved.
    Core::Events::QuestEvents::SendQuestSystemActivatedEvent();
}

// Leaves the activation and the waiting event names alone, so a reload can empty the lists, fill
// them again and still have those names replayed by the next Activate.
void QuestSystem::Clear() {
    m_queuedQuests.clear();
    m_activeQuests.clear();
    m_completedQuests.clear();
}

void QuestSystem::ResetForTests() {
    Clear();
    m_activated = false;
    m_queuedEvents.clear();
    m_queuedTriggers.clear();
}

void QuestSystem::SendQuestObjectiveEvent(const std::string& questEvent, const Metadata& metadata) {
    if (!m_activated) {
        m_queuedEvents.push_back(questEvent);
        return;
    }
    // A snapshot from last to first: completing a quest moves it out of the list.
    const std::vector<QuestPtr> active = m_activeQuests;
    // A quest that starts during this loop, through the trigger CompleteQuest sends, is not in the
    // snapshot and so does not see the event that started it.
    for (auto it = active.rbegin(); it != active.rend(); ++it) {
        if ((*it)->CheckEvent(questEvent, metadata)) {
            CompleteQuest(*it);
        }
    }
}

void QuestSystem::SendQuestTriggerEvent(const std::string& questTrigger, const Metadata& metadata) {
    if (!m_activated) {
        m_queuedTriggers.push_back(questTrigger);
        return;
    }
    // StartQuest takes quests out of m_queuedQuests, which would invalidate iterators into it. The
    // copy also holds a share of each quest while the loop runs.
    const std::vector<QuestPtr> queued = m_queuedQuests;
    for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
        if ((*it)->CheckTriggers(questTrigger, metadata)) {
            StartQuest(*it);
        }
    }
}

void QuestSystem::AddQuest(QuestPtr quest) {
    if (!quest) {
        return;
    }
    // Completed is tested before active, so a quest with both flags set is filed as completed.
    // Nothing here looks for an equal id: adding a second quest with the same id keeps both.
    if (quest->IsCompleted()) {
        m_completedQuests.push_back(std::move(quest));
    } else if (quest->IsActive()) {
        m_activeQuests.push_back(std::move(quest));
    } else {
        m_queuedQuests.push_back(std::move(quest));
    }
}

void QuestSystem::StartQuest(const QuestPtr& quest) {
    if (!quest) {
        return;
    }
    quest->Start();
    // Find answers the first quest with this id and the pointers are then compared, so starting a
    // quest that is already active does not list it twice.
    if (Find(m_activeQuests, quest->GetId()) != quest) {
        m_activeQuests.push_back(quest);
    }
    Remove(m_queuedQuests, quest);
}

// Looks in the queue first, then among the active quests. The id of a completed quest is not
// found: nothing starts and the answer is null. Such a quest has to go through ResetQuest first.
QuestSystem::QuestPtr QuestSystem::StartQuest(const std::string& questId) {
    QuestPtr quest = Find(m_queuedQuests, questId);
    if (!quest) {
        quest = Find(m_activeQuests, questId);
    }
    StartQuest(quest);
    return quest;
}

QuestSystem::QuestPtr QuestSystem::StartRandomQuest() {
    if (m_queuedQuests.empty()) {
        return nullptr;
    }
    // The index is used unchecked, so Range has to stay below its second argument: with three
    // queued quests only 0, 1 and 2 are valid.
    QuestPtr quest = m_queuedQuests[static_cast<std::size_t>(
        Engine::Random::Range(0, static_cast<int>(m_queuedQuests.size())))];
    StartQuest(quest);
    return quest;
}

QuestSystem::QuestPtr QuestSystem::StartQuestByIndex(int index) {
    if (m_queuedQuests.empty()) {
        return nullptr;
    }
    // At answers null for an index outside the list, and StartQuest ignores null, so a bad index
    // starts nothing and returns null.
    QuestPtr quest = At(m_queuedQuests, index);
    StartQuest(quest);
    return quest;
}

// The quest changes lists before anyone is told, so a quest or listener that reacts finds it among
// the completed ones and may reset it at once.
void QuestSystem::CompleteQuest(const QuestPtr& quest) {
    if (!quest) {
        return;
    }
    quest->Complete();
    Remove(m_activeQuests, quest);
    if (Find(m_completedQuests, quest->GetId()) != quest) {
        m_completedQuests.push_back(quest);
    }
    // The trigger goes out before the completed event, so quests waiting for this id have already
    // started when listeners hear of the completion. Before activation the trigger is only stored,
    // but the event is still sent.
    SendQuestTriggerEvent(TriggerEvents::QUEST_COMPLETE, QuestFinishedMetadata{quest->GetId()});
    Core::Events::QuestEvents::SendQuestCompletedEvent(quest.get());
}

void QuestSystem::ResetQuest(const QuestPtr& quest) {
    // -1 is outside the valid positions, so the quest goes to the end of the queue.
    ResetQuest(quest, -1);
}

void QuestSystem::ResetQuest(const QuestPtr& quest, int resetIndex) {
    if (!quest) {
        return;
    }
    quest->Reset();
    Remove(m_activeQuests, quest);
    Remove(m_completedQuests, quest);
    // A quest that is already queued keeps its place, even when resetIndex asks for another one.
    if (std::find(m_queuedQuests.begin(), m_queuedQuests.end(), quest) != m_queuedQuests.end()) {
        return;
    }
    // An index equal to the size is valid and inserts at the end. With three queued quests, 0 to 3
    // are positions, while -1 or 4 falls through to the append.
    if (resetIndex >= 0 && resetIndex <= static_cast<int>(m_queuedQuests.size())) {
        m_queuedQuests.insert(m_queuedQuests.begin() + resetIndex, quest);
    } else {
        m_queuedQuests.push_back(quest);
    }
}

// Only queued quests are considered; an active quest named here stays as it is. The flags are set
// directly rather than through CompleteQuest, so no completion trigger or event goes out, and
// whatever hangs on them, such as paying rewards, does not happen.
void QuestSystem::ForceCompleteQuests(const std::vector<std::string>& questNames) {
    const std::vector<QuestPtr> queued = m_queuedQuests;
    for (const QuestPtr& quest : queued) {
        if (quest->IsCompleted() ||
            std::find(questNames.begin(), questNames.end(), quest->GetId()) == questNames.end()) {
            continue;
        }
        quest->SetCompleted(true);
        quest->SetActive(false);
        quest->Save();
        // Out of the queue too: a completed quest is in one list only.
        Remove(m_queuedQuests, quest);
        m_completedQuests.push_back(quest);
    }
}

bool QuestSystem::IsQuestActive(const std::string& questName) const {
    const QuestPtr quest = Find(m_activeQuests, questName);
    // Both the list and the quest's own flag must agree; an unknown id answers false.
    return quest && quest->IsActive();
}

bool QuestSystem::IsQuestCompleted(const std::string& questName) const {
    const QuestPtr quest = Find(m_completedQuests, questName);
    return quest && quest->IsCompleted();
}

QuestSystem::QuestPtr QuestSystem::SearchWaitingQuestById(const std::string& questId) const {
    return Find(m_queuedQuests, questId);
}

QuestSystem::QuestPtr QuestSystem::SearchActiveQuestByName(const std::string& questName) const {
    return Find(m_activeQuests, questName);
}

QuestSystem::QuestPtr QuestSystem::SearchCompletedQuestByName(const std::string& questName) const {
    return Find(m_completedQuests, questName);
}

QuestSystem::QuestPtr QuestSystem::GetQuestByRewardResourceCode(const std::string& code,
                                                                bool includeCompletedQuests) const {
    const auto withReward = [&code](const std::vector<QuestPtr>& list) -> QuestPtr {
        for (const QuestPtr& quest : list) {
            for (const Reward& reward : quest->Rewards()) {
                if (reward.ResourceCode() == code) {
                    return quest;
                }
            }
        }
        return nullptr;
    };
    // Queued quests win over active ones, and active over completed. Within a list the earliest
    // quest with a matching reward is returned.
    if (QuestPtr quest = withReward(m_queuedQuests)) {
        return quest;
    }
    if (QuestPtr quest = withReward(m_activeQuests)) {
        return quest;
    }
    return includeCompletedQuests ? withReward(m_completedQuests) : nullptr;
}

void QuestSystem::ApplyBlackList(const std::vector<std::string>& blackList) const {
    for (const std::string& id : blackList) {
        (void)SearchWaitingQuestById(id);
    }
}

// valueA is the left side: 5, 3 and ">=" answer true. The whole text has to match, so a comparator
// with a stray space answers false.
bool QuestSystem::IntValueComparisson(int32_t valueA, int32_t valueB, std::string_view comparisonType) {
    if (comparisonType == ">=") {
        return valueA >= valueB;
    }
    if (comparisonType == "<=") {
        return valueA <= valueB;
    }
    if (comparisonType == ">") {
        return valueA > valueB;
    }
    if (comparisonType == "<") {
        return valueA < valueB;
    }
    if (comparisonType == "!=") {
        return valueA != valueB;
    }
    if (comparisonType.empty() || comparisonType == "==" || comparisonType == "=") {
        return valueA == valueB;
    }
    // A comparator this version does not know never completes an objective by accident.
    return false;
}

// Entries are dereferenced without a check, so the lists must hold no null; the methods that add
// quests refuse null for this reason. With duplicate ids the first one is returned.
QuestSystem::QuestPtr QuestSystem::Find(const std::vector<QuestPtr>& list, const std::string& id) {
    for (const QuestPtr& quest : list) {
        if (quest->GetId() == id) {
            return quest;
        }
    }
    return nullptr;
}

void QuestSystem::Remove(std::vector<QuestPtr>& list, const QuestPtr& quest) {
    // Compares pointers, not ids: another quest object with the same id stays in the list.
    // Removing a quest that is not there changes nothing.
    std::erase(list, quest);
}

} // namespace Quests
