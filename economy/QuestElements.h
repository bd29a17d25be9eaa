/*
 * Declares the kinds of link a sub-quest's chain is built from, all answering through
 * QuestElement's Pass. Objectives route Pass to CheckEvent, which QuestAnd and QuestOr call
 * directly on their members. Conditions own a nested sub-quest, and actions do their work and let
 * the chain go on. Resetting a group or a condition also resets what it owns.
 */
#pragma once

#include "economy/QuestElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quests {

class QuestSystem;
class SubQuest;

// Waits for a named event.
class QuestObjective : public QuestElement {
public:
    using QuestElement::QuestElement;
    // May change state: an accumulating objective adds the value at each matching call, so pass
    // one event only once.
    virtual bool CheckEvent(const std::string& eventName, const Metadata& metadata) = 0;
    bool Pass(const std::string& eventName, const Metadata& metadata) override {
        return CheckEvent(eventName, metadata);
    }
    void DeleteSave() override;
};

// An event whose value (or the running sum of its values) compares with a target.
class ObjectiveTargetValue : public QuestObjective {
public:
    // The comparator is text read by QuestSystem::IntValueComparisson, which gets the measured
    // value first and the target second. The description is only stored.
    ObjectiveTargetValue(std::string id, SubQuest* parent, std::string description, std::string eventType,
                         std::string comparator, int32_t targetValue, bool accumulates);

    bool CheckEvent(const std::string& eventName, const Metadata& metadata) override;
    void Reset() override;
    // Save, Load and DeleteSave each handle the running flag through the base and then the total;
    // a further saved field has to be added to all three.
    void Save() override;
    void Load() override;
    void DeleteSave() override;

    const std::string& GetDescription() const { return m_description; }
    const std::string& GetEventType() const { return m_eventType; }
    int32_t GetTargetValue() const { return m_targetValue; }
    bool Accumulates() const { return m_accumulates; }
    int32_t GetAccumulatedValue() const { return m_accumulatedValue; }

private:
    std::string m_description;
    std::string m_eventType;
    std::string m_comparator;
    int32_t m_targetValue = 0;
    bool m_accumulates = false;
    // Events change it only when m_accumulates is true.
    int32_t m_accumulatedValue = 0;
};

// Met by the event's name alone, whatever metadata comes with it. Waiting for "TimerFinished"
// makes it the counterpart of an ActionDelay.
class ObjectiveWaitEvent : public QuestObjective {
public:
    ObjectiveWaitEvent(std::string id, SubQuest* parent, std::string eventType)
        : QuestObjective(std::move(id), parent), m_eventType(std::move(eventType)) {}
    bool CheckEvent(const std::string& eventName, const Metadata& metadata) override;

private:
    std::string m_eventType;
};

// A branch: skipped when its condition does not hold, otherwise its nested sub-quest must pass.
class QuestCondition : public QuestElement {
public:
    QuestCondition(std::string id, SubQuest* parent);
    // Defined in the .cpp, where SubQuest is a complete type: the unique_ptr member cannot delete
    // a class that is only declared here.
    ~QuestCondition() override;
    virtual bool Condition() const = 0;
    bool Pass(const std::string& eventName, const Metadata& metadata) override;
    void Reset() override;
    SubQuest* GetSubquest() const { return m_subquest.get(); }
    // Takes ownership and destroys any earlier sub-quest, so pointers from GetSubquest must not be
    // kept across this call.
    void SetSubquest(std::unique_ptr<SubQuest> subquest);

private:
    std::unique_ptr<SubQuest> m_subquest;
    bool m_conditionAccomplished = false;
};

// The choice is fixed at construction: true enters the nested sub-quest, false skips it.
class ConditionCheckValue : public QuestCondition {
public:
    ConditionCheckValue(std::string id, SubQuest* parent, bool value)
        : QuestCondition(std::move(id), parent), m_value(value) {}
    bool Condition() const override { return m_value; }

private:
    bool m_value = false;
};

// Compares the named quest's state with the wanted one, so passing false for completed opens the
// branch while that quest is not completed.
class ConditionQuestCompleted : public QuestCondition {
public:
    ConditionQuestCompleted(std::string id, SubQuest* parent, std::string questName, bool completed)
        : QuestCondition(std::move(id), parent), m_questName(std::move(questName)), m_completed(completed) {}
    bool Condition() const override;

private:
    std::string m_questName;
    bool m_completed = true;
};

// Runs Execute at each Pass, so asking again repeats the action. It passes at once: to hold the
// chain until a delay ends, an objective must wait for the delay's event.
class QuestAction : public QuestElement {
public:
    using QuestElement::QuestElement;
    virtual void Execute() = 0;
    bool Pass(const std::string&, const Metadata&) override {
        Execute();
        return true;
    }
};

// Sends "TimerFinished" after a wait, on the shared routine runner.
class ActionDelay : public QuestAction {
public:
    ActionDelay(std::string id, SubQuest* parent, float time)
        : QuestAction(std::move(id), parent), m_time(time) {}
    void Execute() override;

private:
    // In seconds, as given to WaitSeconds.
    float m_time = 0.0f;
};

// Passes once every objective has passed, each remembered once it did.
class QuestAnd : public QuestElement {
public:
    using QuestElement::QuestElement;
    void AddObjective(std::unique_ptr<QuestObjective> objective);
    bool Pass(const std::string& eventName, const Metadata& metadata) override;
    void Reset() override;

private:
    std::vector<std::unique_ptr<QuestObjective>> m_objectives;
    // One mark per objective at the same index, kept until Reset.
    std::vector<bool> m_completed;
};

// Passes when any objective passes on this event.
class QuestOr : public QuestElement {
public:
    using QuestElement::QuestElement;
    void AddObjective(std::unique_ptr<QuestObjective> objective);
    bool Pass(const std::string& eventName, const Metadata& metadata) override;
    void Reset() override;

private:
    std::vector<std::unique_ptr<QuestObjective>> m_objectives;
};

} // namespace Quests
