#pragma once

#include "economy/Quest.h"
#include "economy/QuestMetadata.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quests {

// Holds every quest in one of three lists (queued, active, completed), offers them objective and
// trigger events, and starts, completes and resets them. Until it is activated, event names are
// queued; objective names are replayed (without their values) at activation.
class QuestSystem {
public:
    using QuestPtr = std::shared_ptr<Quest>;

    static QuestSystem& Instance();

    void Initialize() { Activate(); }
    void Activate();
    bool Active() const { return m_activated; }
    void Clear();
    // Forgets everything, the activation too (a new run of the game in tests).
    void ResetForTests();

    void SendQuestObjectiveEvent(const std::string& questEvent, const Metadata& metadata);
    void SendQuestTriggerEvent(const std::string& questTrigger, const Metadata& metadata);

    void AddQuest(QuestPtr quest);
    void StartQuest(const QuestPtr& quest);
    QuestPtr StartQuest(const std::string& questId);
    QuestPtr StartRandomQuest();
    QuestPtr StartQuestByIndex(int index);
    void CompleteQuest(const QuestPtr& quest);
    void ResetQuest(const QuestPtr& quest);
    void ResetQuest(const QuestPtr& quest, int resetIndex);
    void ForceCompleteQuests(const std::vector<std::string>& questNames);

    int GetQueuedQuestListCount() const { return static_cast<int>(m_queuedQuests.size()); }
    int GetActiveQuestCount() const { return static_cast<int>(m_activeQuests.size()); }
    int GetCompletedQuestCount() const { return static_cast<int>(m_completedQuests.size()); }
    QuestPtr GetQueuedQuest(int index) const { return At(m_queuedQuests, index); }
    QuestPtr GetActiveQuest(int index) const { return At(m_activeQuests, index); }
    QuestPtr GetCompletedQuest(int index) const { return At(m_completedQuests, index); }
    bool IsQuestActive(const std::string& questName) const;
    bool IsQuestCompleted(const std::string& questName) const;
    QuestPtr SearchWaitingQuestById(const std::string& questId) const;
    QuestPtr SearchActiveQuestByName(const std::string& questName) const;
    QuestPtr SearchCompletedQuestByName(const std::string& questName) const;
    QuestPtr GetQuestByRewardResourceCode(const std::string& code, bool includeCompletedQuests) const;
    // Looks the ids up and changes nothing: what a black list should do is not decided.
    void ApplyBlackList(const std::vector<std::string>& blackList) const;

    // ">=", "<=", ">", "<", "==" (or "=", or no comparator at all) and "!=" ("not equal"); any other
    // text answers false.
    static bool IntValueComparisson(int32_t valueA, int32_t valueB, std::string_view comparisonType);
    static void QuestDebugger(const std::string& message, const std::string& questName) {
        (void)message;
        (void)questName;
    }

private:
    static QuestPtr At(const std::vector<QuestPtr>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                                   : nullptr;
    }
    static QuestPtr Find(const std::vector<QuestPtr>& list, const std::string& id);
    static void Remove(std::vector<QuestPtr>& list, const QuestPtr& quest);

    std::vector<QuestPtr> m_queuedQuests;
    std::vector<QuestPtr> m_activeQuests;
    std::vector<QuestPtr> m_completedQuests;
    bool m_activated = false;
    std::vector<std::string> m_queuedEvents;
    std::vector<std::string> m_queuedTriggers;
};

} // namespace Quests
