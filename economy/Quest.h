/*
 * Models a quest as a definition plus progress: what lets it start, what must be done and what it
 * pays. Triggers, sub-quests and rewards are added first; events are then passed in, and the
 * answers tell the caller when to call Start or Complete. The quest owns its parts and only stores
 * the rewards, which are paid elsewhere.
 */
#pragma once

#include "economy/QuestMetadata.h"
#include "economy/SubQuest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quests {

class Quest;

// Starts a queued quest when its event comes.
class QuestTriggerCondition {
public:
    virtual ~QuestTriggerCondition() = default;
    // CheckTriggers calls this only while m_isTriggered is false and stores the answer there.
    virtual bool CheckEvent(const std::string& triggerEvent, const Metadata& metadata) = 0;
    bool m_isTriggered = false;
};

// Met when the named quest completes.
class TriggerQuestFinished : public QuestTriggerCondition {
public:
    explicit TriggerQuestFinished(std::string questName) : m_questName(std::move(questName)) {}
    bool CheckEvent(const std::string& triggerEvent, const Metadata& metadata) override;

private:
    // Matched by exact text against the name in the event's QuestFinishedMetadata.
    std::string m_questName;
};

// An amount of one resource, fixed at construction. The amount is not checked here: QuestRewards
// skips one that is zero or negative.
class Reward {
public:
    Reward(int32_t ammount, std::string resourceCode, std::string resourceObjectType)
        : m_ammount(ammount), m_resourceCode(std::move(resourceCode)),
          m_resourceObjectType(std::move(resourceObjectType)) {}
    int32_t Ammount() const { return m_ammount; }
    const std::string& ResourceCode() const { return m_resourceCode; }
    const std::string& ResourceObjectType() const { return m_resourceObjectType; }

private:
    int32_t m_ammount = 0;
    std::string m_resourceCode;
    std::string m_resourceObjectType;
};

// Sub-quests that must all complete, the triggers that start it and its rewards. Its completion
// and activity are loaded when it is made and saved under its id.
class Quest {
public:
    Quest(std::string id, std::string name);
    // Sub-quests are given this quest's address as their parent, so the object must stay where it
    // is. Deleting the copies also rules out an implicit move.
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    // The quest keeps ownership. The returned pointer stays good while the quest lives, even as
    // more sub-quests are added, because each one is allocated on its own.
    SubQuest* AddSubquest(std::string id, std::string description);
    void AddTrigger(std::unique_ptr<QuestTriggerCondition> trigger);
    void AddReward(int32_t ammount, std::string resourceCode, std::string resourceObjectType);

    void Start();
    void Complete();
    bool CheckTriggers(const std::string& questTriggerEvent, const Metadata& metadata);
    bool CheckEvent(const std::string& questObjectiveEvent, const Metadata& metadata);
    SubQuest* GetSubQuest(std::size_t subquestIndex) const;
    SubQuest* SearchSubQuestByName(const std::string& subquestName) const;
    void Reset();
    void Save();
    void DeleteSave();

    const std::string& GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    bool IsCompleted() const { return m_isCompleted; }
    bool IsActive() const { return m_isActive; }
    // Changes memory only, and Save must follow for it to last. Complete, by contrast, also clears
    // the active flag and saves.
    void SetCompleted(bool completed) { m_isCompleted = completed; }
    void SetActive(bool active) { m_isActive = active; }
    std::size_t GetSubQuestCount() const { return m_subquests.size(); }
    const std::vector<Reward>& Rewards() const { return m_rewards; }

    // Not saved: the mission card plays its intro for it once.
    bool IsNew = false;

private:
    // Also the save key of both flags: quests with equal ids would share their progress, and a
    // changed id no longer finds what was saved.
    std::string m_id;
    std::string m_name;
    std::vector<std::unique_ptr<QuestTriggerCondition>> m_triggers;
    std::vector<std::unique_ptr<SubQuest>> m_subquests;
    std::vector<Reward> m_rewards;
    bool m_isCompleted = false;
    bool m_isActive = false;
};

} // namespace Quests
