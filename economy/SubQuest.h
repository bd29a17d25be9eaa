#pragma once

#include "economy/QuestElement.h"
#include "economy/QuestMetadata.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Quests {

class Quest;

// An ordered chain of elements; one event may pass several in a row. Its step and completion are saved
// under the quest's id followed by its own.
class SubQuest {
public:
    // Loads its step and completion; a quest adds the sub-quests it makes (Quest::AddSubquest).
    SubQuest(std::string id, Quest* parentQuest, std::string description);
    SubQuest(const SubQuest&) = delete;
    SubQuest& operator=(const SubQuest&) = delete;

    // Makes, loads and appends an element.
    template <class T, class... Args>
    T* Add(std::string id, Args&&... args) {
        auto element = std::make_unique<T>(std::move(id), this, std::forward<Args>(args)...);
        T* raw = element.get();
        raw->Load();
        m_elements.push_back(std::move(element));
        return raw;
    }

    bool CheckEvent(const std::string& eventName, const Metadata& metadata);
    void Reset(int32_t step, bool setReset);
    void Save();
    void Load();
    void DeleteSave();

    const std::string& GetId() const { return m_id; }
    const std::string& GetDescription() const { return m_description; }
    Quest* GetParentQuest() const { return m_parentQuest; }
    int32_t GetStep() const { return m_step; }
    bool IsCompleted() const { return m_isCompleted; }
    std::size_t GetElementCount() const { return m_elements.size(); }
    QuestElement* GetElement(std::size_t index) const {
        return index < m_elements.size() ? m_elements[index].get() : nullptr;
    }

    // The first element whose exact class is T.
    template <class T>
    T* GetFirstObjectiveOfType() const {
        for (const auto& element : m_elements) {
            if (typeid(*element) == typeid(T)) {
                return static_cast<T*>(element.get());
            }
        }
        return nullptr;
    }

private:
    std::string SaveKey() const;

    std::string m_id;
    std::string m_description;
    Quest* m_parentQuest = nullptr;
    std::vector<std::unique_ptr<QuestElement>> m_elements;
    int32_t m_step = 0;
    bool m_isCompleted = false;
    bool m_reset = false;
};

} // namespace Quests
