#pragma once

#include "core/BaseBehaviour.h"
#include "core/BucketKeyTable.h"
#include "engine/Ref.h"

#include <memory>

namespace Engine {
class GameObject;
}
namespace Quests {
class Quest;
}
class MissionWidget;

// Keeps one mission card alive in its screen: picks the current mission, replaces a finished one
// after its completion animation, and swaps a mission on request. Missions cycle: a finished or
// swapped quest is reset and queued again.
class MissionHandler : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* CURRENT_QUEST_INDEX_KEY = SaveKeys::Mission::CURRENT_QUEST_INDEX;

    void Init();
    std::shared_ptr<Quests::Quest> GetCurrentQuest();
    void SwapMission();
    void HandleSwapMissions();
    void HandleCurrentMissionCompletedAnimationFinished() { SwapMission(); }
    void QuestSystemInitialized() { Init(); }
    static bool ShouldQuestsBeRandom();
    static int GetCurrentMissionIndex();
    static int IncreaseCurrentMissionIndex();
    void SendSwapMissionAnalytic();

    MissionWidget* GetWidget() const { return m_widget.Get(); }
    const std::shared_ptr<Quests::Quest>& CurrentQuest() const { return m_currentQuest; }

    // From the template.
    bool m_waitForOutro = false;
    Engine::Ref<Engine::GameObject> m_overrideParentTransform;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void CreateCard();

    std::shared_ptr<Quests::Quest> m_currentQuest;
    Engine::Ref<MissionWidget> m_widget;
};
