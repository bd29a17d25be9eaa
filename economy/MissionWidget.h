/*
 * Declares a card that is made and filled by CreateMissionWidget and ended by DoOutroAnimation,
 * which destroys its object, so an owner lets go of its pointer when it asks for the outro.
 */
#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class GameObject;
class Text;
} // namespace Engine
namespace Quests {
class Quest;
}
namespace UI {
class UIAnimator;
}

// A card showing one quest as the current mission: its text, its progress and its reward.
class MissionWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Widgets/MissionWidget";
    // These names must match in the template's two animators and in the PlayAnimation calls.
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    static constexpr const char* ANIM_COMPLETE = "Complete";
    static constexpr const char* REWARD_FOR_SWAP_MISSION = "swap_mission";
    static constexpr const char* AUDIO_SFX_CONFIRM = "AUDIO_SFX_CONFIRM";

    // The card's template, built from the widget kit.
    static void RegisterTemplate();
    static MissionWidget* CreateMissionWidget(const std::shared_ptr<Quests::Quest>& quest,
                                              Engine::GameObject* parent);
    void Init(const std::shared_ptr<Quests::Quest>& quest);
    void PressedSwapButton();
    void DoIntroAnimation();
    void DoOutroAnimation(std::function<void()> callback);
    void DoCompleteAnimation();
    // Has no effect unless a completion is under way.
    void CompleteFinished();
    void OutroFinished();
    void SendMissionCompleteAnalytic();

    const std::shared_ptr<Quests::Quest>& GetQuest() const { return m_quest; }

    // Scene references, set by the template.
    Engine::Ref<UI::UIAnimator> m_uiAnimator;
    Engine::Ref<Engine::Text> m_descText;
    Engine::Ref<Engine::Text> m_progressText;
    Engine::Ref<Engine::Text> m_rewardText;

protected:
    void OnDisabled() override;

private:
    std::shared_ptr<Quests::Quest> m_quest;
    // May be empty; OutroFinished runs it once and clears it.
    std::function<void()> m_outroCallback;
    // True from the start of a completion until it is reported, which limits the report to one.
    bool m_completing = false;
};
