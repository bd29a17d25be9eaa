/*
 * Builds the card's template in code, creates cards from it and runs each card from intro to
 * removal. Init copies the quest into the texts and starts the intro or the completion animation.
 * The card does not choose the next mission: the swap button and the end of the completion
 * animation only send MissionEvents, and the owner then calls DoOutroAnimation, which destroys the
 * card. Outro and completion finish at once when there is no animator or the card is inactive, so
 * the sequence still moves on.
 */
#include "economy/MissionWidget.h"

#include "economy/MissionEvents.h"
#include "economy/QuestElements.h"
#include "economy/QuestSystem.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "monetisation/Dispatcher.h"
#include "shell/AudioManager.h"
#include "shell/UIAnimator.h"
#include "shell/UIEvents.h"
#include "shell/WidgetKit.h"

namespace {

Engine::GameObject* BuildMissionWidget() {
    using namespace WidgetKit;
    RectTransform* root = Rect("MissionWidget", nullptr, {{900.0f, 220.0f}});
    Surface(root, CARD, 44.0f)->SetShadow(SHADOW, {0.0f, -8.0f});
    Engine::GameObject* object = root->GetGameObject();
    auto* widget = object->AddComponent<MissionWidget>();
    // The intro and outro fade the whole card.
    object->AddComponent<Engine::CanvasGroup>();
    auto* animator = object->AddComponent<Engine::Animator>();
    // The three names are registered twice, here with their clips and below in the UIAnimator that
    // PlayAnimation goes through, so a new state needs both.
    animator->AddState(MissionWidget::ANIM_INTRO, "anim/Popup_Intro");
    animator->AddState(MissionWidget::ANIM_OUTRO, "anim/Popup_Outro");
    animator->AddState(MissionWidget::ANIM_COMPLETE, "anim/Pulse");
    auto* ui = object->AddComponent<UI::UIAnimator>();
    ui->SetAnimator(animator);
    for (const char* state :
         {MissionWidget::ANIM_INTRO, MissionWidget::ANIM_OUTRO, MissionWidget::ANIM_COMPLETE}) {
        ui->AddState(state);
    }
    widget->m_uiAnimator = ui;
    Label(Rect("Caption", object, {{560.0f, 50.0f}, {-120.0f, -40.0f}, TOP}), "Missions.Title",
          {36, SOFT_INK, Engine::FontFace::Bold});
    widget->m_descText = Label(Rect("Description", object, {{560.0f, 90.0f}, {-120.0f, -10.0f}}),
                               Caption::Plain(""), {44, INK});
    widget->m_progressText = Label(Rect("Progress", object, {{560.0f, 50.0f}, {-120.0f, 40.0f}, BOTTOM}),
                                   Caption::Plain(""), {38, POSITIVE, Engine::FontFace::Bold});
    RectTransform* reward = Rect("Reward", object, {{150.0f, 70.0f}, {-290.0f, 0.0f}, RIGHT});
    Paint(Rect("Coin", reward->GetGameObject(), {{44.0f, 44.0f}, {-50.0f, 0.0f}}), GOLD, 22.0f);
    widget->m_rewardText = Label(Rect("Amount", reward->GetGameObject(), {{100.0f, 60.0f}, {24.0f, 0.0f}}),
                                 Caption::Plain(""), {44, INK, Engine::FontFace::Bold});
    Pill swap = PillButton("SwapButton", object, {{150.0f, 100.0f}, {-100.0f, 0.0f}, RIGHT}, SECONDARY,
                           "Missions.Swap", 36);
    OnClick(swap.button, widget, &MissionWidget::PressedSwapButton);
    return object;
}

} // namespace

void MissionWidget::RegisterTemplate() {
    // Ties the path to the builder; this has to happen before CreateMissionWidget instantiates
    // that path.
    Engine::Resources::RegisterTemplate(TEMPLATE_PATH, BuildMissionWidget);
}

MissionWidget* MissionWidget::CreateMissionWidget(const std::shared_ptr<Quests::Quest>& quest,
                                                  Engine::GameObject* parent) {
    Engine::GameObject* object = Engine::Resources::Instantiate(TEMPLATE_PATH, parent);
    MissionWidget* widget = object != nullptr ? object->GetComponent<MissionWidget>() : nullptr;
    if (widget == nullptr) {
        // An instance without the component is of no use to the caller, so it is destroyed rather
        // than left under the parent.
        if (object != nullptr) {
            Engine::Object::Destroy(object);
        }
        return nullptr;
    }
    widget->Init(quest);
    // Sent after Init, so that listeners find the card already filled.
    UIEvents::SendMissionWidgetCreatedEvent();
    return widget;
}

void MissionWidget::Init(const std::shared_ptr<Quests::Quest>& quest) {
    m_quest = quest;
    if (!quest) {
        return;
    }
    std::string description = quest->GetName();
    if (quest->IsCompleted()) {
        // A card can be created for a quest that is already completed; the analytics and the
        // reward event then go out once for each Init with such a quest.
        DoCompleteAnimation();
        SendMissionCompleteAnalytic();
        MissionEvents::SendMissionRewardedEventEvent(
            quest->Rewards().empty() ? 0 : quest->Rewards()[0].Ammount());
    }
    if (quest->IsNew) {
        DoIntroAnimation();
        // Cleared on the shared quest, so a card made again for the same mission appears without
        // the intro.
        quest->IsNew = false;
    }
    // The progress of the first value objective of the first sub-quest; a quest without one shows none.
    const Quests::SubQuest* sub = quest->GetSubQuest(0);
    const Quests::ObjectiveTargetValue* objective =
        sub != nullptr ? sub->GetFirstObjectiveOfType<Quests::ObjectiveTargetValue>() : nullptr;
    Engine::Text* progress = m_progressText.Get();
    if (objective != nullptr && objective->Accumulates()) {
        // A value of 3 with a target of 10 reads "3/10" in the progress text; a card without that
        // text gets it after the name, as in "Name (3/10)".
        const std::string count = std::to_string(objective->GetAccumulatedValue()) + "/" +
                                  std::to_string(objective->GetTargetValue());
        if (progress != nullptr) {
            progress->GetGameObject()->SetActive(true);
            progress->SetText(count);
        } else {
            description += " (" + count + ")";
        }
    } else if (progress != nullptr) {
        progress->SetText("");
        progress->GetGameObject()->SetActive(false);
    }
    if (Engine::Text* text = m_descText.Get()) {
        text->SetText(description);
    }
    if (Engine::Text* reward = m_rewardText.Get()) {
        reward->SetText(quest->Rewards().empty() ? std::string()
                                                 : std::to_string(quest->Rewards()[0].Ammount()));
    }
}

void MissionWidget::PressedSwapButton() {
    if (Core::Audio::AudioManager* audio =
            Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr) {
        audio->PlayOneShot(AUDIO_SFX_CONFIRM, 2, 1.0f);
    }
    // The card stays as it is until a listener reacts to this request.
    MissionEvents::SendSwapMissionRequestEvent();
}

void MissionWidget::DoIntroAnimation() {
    if (UI::UIAnimator* animator = m_uiAnimator.Get()) {
        animator->PlayAnimation(ANIM_INTRO, nullptr);
    }
}

void MissionWidget::DoOutroAnimation(std::function<void()> callback) {
    // Kept in the member so that OutroFinished can run it from either route, at once or after the
    // animation.
    m_outroCallback = std::move(callback);
    UI::UIAnimator* animator = m_uiAnimator.Get();
    if (animator == nullptr || !IsActiveAndEnabled()) {
        OutroFinished();
        return;
    }
    Engine::Ref<MissionWidget> self(this);
    // The reference goes empty if the card is destroyed during the animation, and then the
    // callback is not run.
    animator->PlayAnimation(ANIM_OUTRO, [self] {
        if (MissionWidget* widget = self.Get()) {
            widget->OutroFinished();
        }
    });
}

void MissionWidget::OutroFinished() {
    // Taken out of the card before Destroy, so the call below needs no member of it. A moved-from
    // std::function has an unspecified state, hence the explicit reset.
    std::function<void()> callback = std::move(m_outroCallback);
    m_outroCallback = nullptr;
    Engine::Object::Destroy(GetGameObject());
    if (callback) {
        callback();
    }
}

void MissionWidget::DoCompleteAnimation() {
    // Set before either route, since CompleteFinished does nothing while this is false.
    m_completing = true;
    UI::UIAnimator* animator = m_uiAnimator.Get();
    if (animator == nullptr || !IsActiveAndEnabled()) {
        // Nothing to watch: the mission moves on in the next frame's order of things.
        CompleteFinished();
        return;
    }
    Engine::Ref<MissionWidget> self(this);
    animator->PlayAnimation(ANIM_COMPLETE, [self] {
        if (MissionWidget* widget = self.Get()) {
            widget->CompleteFinished();
        }
    });
}

void MissionWidget::CompleteFinished() {
    if (!m_completing) {
        return;
    }
    // Cleared before sending: a listener may remove this card during the event, and OnDisabled
    // would otherwise report the same completion again.
    m_completing = false;
    MissionEvents::SendMissionCompleteAnimationDoneEvent();
}

void MissionWidget::OnDisabled() {
    BaseBehaviour::OnDisabled();
    // Hidden during the completion: the mission is swapped all the same.
    CompleteFinished();
}

void MissionWidget::SendMissionCompleteAnalytic() {
    const bool any = m_quest != nullptr;
    // Only the first reward counts, and a quest without rewards reports 0, the same figure that
    // Init sends with MissionRewarded.
    const int amount = any && !m_quest->Rewards().empty() ? m_quest->Rewards()[0].Ammount() : 0;
    Core::Analytics::Dispatcher::SendEvent("mission_complete",
                                           {{"mission_id", any ? m_quest->GetId() : std::string("no quest")},
                                            {"name", any ? m_quest->GetName() : std::string("no quest")},
                                            {"amount", amount},
                                            {"reward_type", std::string("coin")}});
}
