#include "economy/QuestElement.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/Quest.h"
#include "economy/SubQuest.h"

using Core::Utils::SaveDataManager;

namespace Quests {

QuestElement::QuestElement(std::string id, SubQuest* parent) : m_id(std::move(id)), m_parentSubquest(parent) {
    const Quest* quest = parent != nullptr ? parent->GetParentQuest() : nullptr;
    m_saveId = (quest != nullptr ? quest->GetId() : std::string()) + m_id;
}

void QuestElement::SetRunning(bool running) {
    m_isRunning = running;
    Save();
}

void QuestElement::Reset() {
    m_isRunning = false;
    DeleteSave();
}

void QuestElement::Save() {
    SaveDataManager::SetBool(SaveKeys::Quests::ELEMENT_IS_RUNNING, m_saveId, m_isRunning);
}

void QuestElement::Load() {
    // A flag left set by a run that stopped while the element was being checked would hold its
    // sub-quest for ever: it is cleared, and the key stays.
    if (SaveDataManager::GetBool(SaveKeys::Quests::ELEMENT_IS_RUNNING, m_saveId, false)) {
        SaveDataManager::SetBool(SaveKeys::Quests::ELEMENT_IS_RUNNING, m_saveId, false);
    }
    m_isRunning = false;
}

void QuestElement::DeleteSave() {
    SaveDataManager::DeleteKey(SaveKeys::Quests::ELEMENT_IS_RUNNING, m_saveId);
}

} // namespace Quests
