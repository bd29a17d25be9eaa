#pragma once

#include "economy/QuestMetadata.h"

#include <string>

namespace Quests {

class SubQuest;

// One link of a sub-quest's chain. Its running flag is saved under the quest's id followed by its own.
class QuestElement {
public:
    QuestElement(std::string id, SubQuest* parent);
    virtual ~QuestElement() = default;
    QuestElement(const QuestElement&) = delete;
    QuestElement& operator=(const QuestElement&) = delete;

    const std::string& GetId() const { return m_id; }
    const std::string& GetSaveId() const { return m_saveId; }
    bool IsRunning() const { return m_isRunning; }
    void SetRunning(bool running);

    virtual void Reset();
    virtual void Save();
    virtual void Load();
    virtual void DeleteSave();
    // Whether the element lets the chain go on for this event.
    virtual bool Pass(const std::string& eventName, const Metadata& metadata) = 0;

protected:
    std::string m_id;
    SubQuest* m_parentSubquest = nullptr;
    bool m_isRunning = false;
    std::string m_saveId;
};

} // namespace Quests
