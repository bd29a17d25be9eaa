/*
 * Walks an event through an ordered chain of elements and keeps the position in saved data.
 * CheckEvent offers the event to the element at m_step and moves on for as long as elements pass,
 * then saves. Reset moves the position back and deletes the saved values, and its flag can end a
 * walk that is still running.
 */
#include "economy/SubQuest.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/Quest.h"

using Core::Utils::SaveDataManager;

namespace Quests {

SubQuest::SubQuest(std::string id, Quest* parentQuest, std::string description)
    : m_id(std::move(id)), m_description(std::move(description)), m_parentQuest(parentQuest) {
    Load();
}

std::string SubQuest::SaveKey() const {
    return (m_parentQuest != nullptr ? m_parentQuest->GetId() : std::string()) + m_id;
}

bool SubQuest::CheckEvent(const std::string& eventName, const Metadata& metadata) {
    bool anyPassed = false;
    bool wasReset = false;
    while (true) {
        if (m_reset) {
            wasReset = true;
            break;
        }
        if (m_step >= static_cast<int32_t>(m_elements.size())) {
            break;
        }
        if (m_step < 0) {
            m_step = 0;
        }
        QuestElement* element = m_elements[static_cast<std::size_t>(m_step)].get();
        // A running element means this call was raised from inside that element's own Pass, so the
        // nested walk stops instead of entering it again.
        if (element->IsRunning()) {
            break;
        }
        element->SetRunning(true);
        const bool passed = element->Pass(eventName, metadata);
        if (passed) {
            ++m_step;
            anyPassed = true;
        }
        element->SetRunning(false);
        if (!passed) {
            break;
        }
    }
    m_isCompleted = m_step == static_cast<int32_t>(m_elements.size());
    if (anyPassed) {
        Save();
    }
    if (wasReset) {
        m_reset = false;
        return true;
    }
    return m_isCompleted;
}

void SubQuest::Reset(int32_t step, bool setReset) {
    // Stored one lower because CheckEvent adds one after a passing element: Reset(2, true) made
    // inside such a Pass stores 1, and the increment makes it 2. Reset(0, true) stores -1, which
    // CheckEvent raises to 0 if no increment followed.
    m_step = step - 1;
    m_isCompleted = false;
    m_reset = setReset;
    for (std::size_t i = static_cast<std::size_t>(std::max(step, 0)); i < m_elements.size(); ++i) {
        m_elements[i]->Reset();
    }
    DeleteSave();
}

void SubQuest::Save() {
    SaveDataManager::SetBool(SaveKeys::Quests::SUB_QUEST_COMPLETE, SaveKey(), m_isCompleted);
    SaveDataManager::SetInt(SaveKeys::Quests::SUB_QUEST_STEP, SaveKey(), m_step);
    if (SaveDataManager* saves = SaveDataManager::Instance()) {
        saves->Save(false);
    }
}

void SubQuest::Load() {
    m_isCompleted = SaveDataManager::GetBool(SaveKeys::Quests::SUB_QUEST_COMPLETE, SaveKey(), false);
    m_step = SaveDataManager::GetInt(SaveKeys::Quests::SUB_QUEST_STEP, SaveKey(), 0);
}

void SubQuest::DeleteSave() {
    SaveDataManager::DeleteKey(SaveKeys::Quests::SUB_QUEST_COMPLETE, SaveKey());
    SaveDataManager::DeleteKey(SaveKeys::Quests::SUB_QUEST_STEP, SaveKey());
}

} // namespace Quests
