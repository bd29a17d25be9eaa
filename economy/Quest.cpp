/*
 * Keeps a quest's progress and judges events against it. The constructor reads the two flags from
 * the save data, Start and Complete write them back through Save, and Reset erases them.
 * CheckTriggers and CheckEvent only report a result, so the caller has to act on it.
 */
#include "economy/Quest.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"

using Core::Utils::SaveDataManager;

namespace Quests {

bool TriggerQuestFinished::CheckEvent(const std::string& triggerEvent, const Metadata& metadata) {
    // Gives null when the event carries another kind of metadata, which then counts as no match.
    const QuestFinishedMetadata* finished = std::get_if<QuestFinishedMetadata>(&metadata);
    return triggerEvent == TriggerEvents::QUEST_COMPLETE && finished != nullptr &&
           finished->m_questName == m_questName;
}

Quest::Quest(std::string id, std::string name) : m_id(std::move(id)), m_name(std::move(name)) {
    m_isCompleted = SaveDataManager::GetBool(SaveKeys::Quests::QUEST_COMPLETE, m_id, false);
    m_isActive = SaveDataManager::GetBool(SaveKeys::Quests::QUEST_ACTIVE, m_id, false);
}

SubQuest* Quest::AddSubquest(std::string id, std::string description) {
    m_subquests.push_back(std::make_unique<SubQuest>(std::move(id), this, std::move(description)));
    return m_subquests.back().get();
}

void Quest::AddTrigger(std::unique_ptr<QuestTriggerCondition> trigger) {
    m_triggers.push_back(std::move(trigger));
}

void Quest::AddReward(int32_t ammount, std::string resourceCode, std::string resourceObjectType) {
    m_rewards.emplace_back(ammount, std::move(resourceCode), std::move(resourceObjectType));
}

void Quest::Start() {
    m_isActive = true;
    Save();
}

void Quest::Complete() {
    m_isCompleted = true;
    m_isActive = false;
    Save();
}

bool Quest::CheckTriggers(const std::string& questTriggerEvent, const Metadata& metadata) {
    // A quest without triggers answers false, so this check alone never lets it start.
    bool answer = !m_triggers.empty();
    for (const auto& trigger : m_triggers) {
        // A trigger already met is skipped, so different events may meet different triggers: of
        // two, the first event sets one and gives false, a later one sets the other and gives
        // true. These marks are not saved.
        if (!trigger->m_isTriggered) {
            trigger->m_isTriggered = trigger->CheckEvent(questTriggerEvent, metadata);
            answer = answer && trigger->m_isTriggered;
        }
    }
    return answer;
}

bool Quest::CheckEvent(const std::string& questObjectiveEvent, const Metadata& metadata) {
    bool answer = true;
    for (const auto& subquest : m_subquests) {
        if (!subquest->IsCompleted()) {
            // The call stands left of && so that each unfinished sub-quest sees the event even
            // after another has failed. With none left unfinished the answer stays true.
            answer = subquest->CheckEvent(questObjectiveEvent, metadata) && answer;
        }
    }
    return answer;
}

SubQuest* Quest::GetSubQuest(std::size_t subquestIndex) const {
    return subquestIndex < m_subquests.size() ? m_subquests[subquestIndex].get() : nullptr;
}

SubQuest* Quest::SearchSubQuestByName(const std::string& subquestName) const {
    for (const auto& subquest : m_subquests) {
        // The text is compared with sub-quest ids; the first match wins.
        if (subquest->GetId() == subquestName) {
            return subquest.get();
        }
    }
    return nullptr;
}

void Quest::Reset() {
    m_isCompleted = false;
    m_isActive = false;
    for (const auto& trigger : m_triggers) {
        trigger->m_isTriggered = false;
    }
    for (const auto& subquest : m_subquests) {
        subquest->Reset(0, false);
    }
    // The keys are removed, not written as false: the constructor reads a missing key as false for
    // both flags.
    DeleteSave();
}

void Quest::Save() {
    SaveDataManager::SetBool(SaveKeys::Quests::QUEST_COMPLETE, m_id, m_isCompleted);
    SaveDataManager::SetBool(SaveKeys::Quests::QUEST_ACTIVE, m_id, m_isActive);
    // Both flags are set before the save is asked for, so they go out together.
    if (SaveDataManager* saves = SaveDataManager::Instance()) {
        saves->Save(false);
    }
}

void Quest::DeleteSave() {
    SaveDataManager::DeleteKey(SaveKeys::Quests::QUEST_ACTIVE, m_id);
    SaveDataManager::DeleteKey(SaveKeys::Quests::QUEST_COMPLETE, m_id);
}

} // namespace Quests
