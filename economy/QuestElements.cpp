/*
 * Implements the links of a sub-quest's chain, each of which answers an event with true when the
 * chain may go on. Running totals are saved, while met conditions and the marks of QuestAnd live
 * in memory only. A delay does not block: it later sends an event back through QuestSystem, for
 * which another link can wait.
 */
#include "economy/QuestElements.h"

#include "core/BucketKeyTable.h"
#include "core/RoutineRunner.h"
#include "core/SaveDataManager.h"
#include "economy/QuestSystem.h"
#include "economy/SubQuest.h"
#include "engine/WaitSeconds.h"

using Core::Utils::SaveDataManager;

namespace Quests {

void QuestObjective::DeleteSave() {
    SaveDataManager::DeleteKey(SaveKeys::Quests::ELEMENT_IS_RUNNING, m_saveId);
}

ObjectiveTargetValue::ObjectiveTargetValue(std::string id, SubQuest* parent, std::string description,
                                           std::string eventType, std::string comparator, int32_t targetValue,
                                           bool accumulates)
    : QuestObjective(std::move(id), parent), m_description(std::move(description)),
      m_eventType(std::move(eventType)), m_comparator(std::move(comparator)), m_targetValue(targetValue),
      m_accumulates(accumulates) {}

bool ObjectiveTargetValue::CheckEvent(const std::string& eventName, const Metadata& metadata) {
    if (eventName != m_eventType) {
        return false;
    }
    // An event without a number (one replayed at activation) cannot meet a value: it fails rather
    // than counting as some number.
    const std::optional<int32_t> value = MetadataValue(metadata);
    if (!value) {
        return false;
    }
    int32_t compared = *value;
    // With accumulation, events of 4 and then 7 are compared as 4 and 11; without it, as 4 and 7.
    // The total is saved at each addition, so Load can pick it up again.
    if (m_accumulates) {
        m_accumulatedValue += *value;
        Save();
        compared = m_accumulatedValue;
    }
    return QuestSystem::IntValueComparisson(compared, m_targetValue, m_comparator);
}

void ObjectiveTargetValue::Reset() {
    DeleteSave();
    // The flag is cleared directly, since SetRunning would call Save and write back the keys just
    // deleted.
    m_isRunning = false;
    m_accumulatedValue = 0;
}

void ObjectiveTargetValue::Save() {
    QuestObjective::Save();
    SaveDataManager::SetInt(SaveKeys::Quests::OBJECTIVE_ACCUMULATION, m_saveId, m_accumulatedValue);
}

void ObjectiveTargetValue::Load() {
    QuestObjective::Load();
    m_accumulatedValue = SaveDataManager::GetInt(SaveKeys::Quests::OBJECTIVE_ACCUMULATION, m_saveId, 0);
}

void ObjectiveTargetValue::DeleteSave() {
    QuestObjective::DeleteSave();
    SaveDataManager::DeleteKey(SaveKeys::Quests::OBJECTIVE_ACCUMULATION, m_saveId);
}

bool ObjectiveWaitEvent::CheckEvent(const std::string& eventName, const Metadata& metadata) {
    (void)metadata;
    return eventName == m_eventType;
}

QuestCondition::QuestCondition(std::string id, SubQuest* parent) : QuestElement(std::move(id), parent) {}

QuestCondition::~QuestCondition() = default;

void QuestCondition::SetSubquest(std::unique_ptr<SubQuest> subquest) {
    m_subquest = std::move(subquest);
}

bool QuestCondition::Pass(const std::string& eventName, const Metadata& metadata) {
    // The condition is asked only until it first holds. From then until Reset the branch stays
    // open, even if the condition would turn false again. Until then the answer is true, which
    // skips the branch.
    if (!m_conditionAccomplished && !Condition()) {
        return true;
    }
    m_conditionAccomplished = true;
    // With the condition met but no sub-quest set, the answer is false and the chain waits.
    return m_subquest != nullptr && m_subquest->CheckEvent(eventName, metadata);
}

void QuestCondition::Reset() {
    QuestElement::Reset();
    m_conditionAccomplished = false;
    if (m_subquest) {
        // QuestElement::Reset has already cleared m_isRunning, so the nested sub-quest receives
        // false.
        m_subquest->Reset(0, m_isRunning);
    }
}

bool ConditionQuestCompleted::Condition() const {
    return QuestSystem::Instance().IsQuestCompleted(m_questName) == m_completed;
}

namespace {

// Takes the time by value and never touches the action, which may be gone when the wait ends. The
// event carries no metadata, so a listener cannot tell which delay sent it.
Engine::Routine DelayThenTimerFinished(float seconds) {
    co_await Engine::WaitSeconds{seconds};
    QuestSystem::Instance().SendQuestObjectiveEvent(ObjectiveEvents::TIME_FINISHED, {});
}

} // namespace

void ActionDelay::Execute() {
    // Without a runner no wait begins and no event follows.
    if (Core::Utils::RoutineRunner* runner = Core::Utils::RoutineRunner::Instance()) {
        runner->Run(DelayThenTimerFinished(m_time));
    }
}

void QuestAnd::AddObjective(std::unique_ptr<QuestObjective> objective) {
    m_objectives.push_back(std::move(objective));
    // Keeps the marks in step with the objectives, as Pass and Reset use one index for both.
    m_completed.push_back(false);
}

bool QuestAnd::Pass(const std::string& eventName, const Metadata& metadata) {
    bool all = true;
    for (std::size_t i = 0; i < m_objectives.size(); ++i) {
        // There is no early exit, because one event may meet several objectives. With two of them,
        // marks of true and false give false; once a later event sets the second, the answer is
        // true. An empty group passes at once.
        if (!m_completed[i] && m_objectives[i]->CheckEvent(eventName, metadata)) {
            m_completed[i] = true;
        }
        all = all && m_completed[i];
    }
    return all;
}

void QuestAnd::Reset() {
    QuestElement::Reset();
    for (std::size_t i = 0; i < m_objectives.size(); ++i) {
        m_objectives[i]->Reset();
        m_completed[i] = false;
    }
}

void QuestOr::AddObjective(std::unique_ptr<QuestObjective> objective) {
    m_objectives.push_back(std::move(objective));
}

bool QuestOr::Pass(const std::string& eventName, const Metadata& metadata) {
    for (const auto& objective : m_objectives) {
        // Stops at the first objective that passes, so those after it do not see this event and an
        // accumulating one among them does not add its value. An empty group never passes.
        if (objective->CheckEvent(eventName, metadata)) {
            return true;
        }
    }
    return false;
}

void QuestOr::Reset() {
    QuestElement::Reset();
    for (const auto& objective : m_objectives) {
        objective->Reset();
    }
}

} // namespace Quests
