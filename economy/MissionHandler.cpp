/*
 * Turns quest state into a visible mission card. Enabling the component or the activation of the
 * quest system leads to Init, which settles the current quest and creates a card if there is none.
 * The card answers through MissionEvents: a finished completion animation and a swap request both
 * end in SwapMission, which starts the next quest and replaces the card. In ordered mode the
 * position in the quest list is kept in the save data, so it outlasts the session.
 */
#include "economy/MissionHandler.h"

#include "core/SaveDataManager.h"
#include "economy/MissionEvents.h"
#include "economy/MissionWidget.h"
#include "economy/QuestEvents.h"
#include "economy/QuestSystem.h"
#include "engine/GameObject.h"
#include "monetisation/Dispatcher.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"

using Quests::QuestSystem;

void MissionHandler::OnCreated() {
    BaseBehaviour::OnCreated();
    MissionEvents::MissionCompleteAnimationDone
        .Subscribe<&MissionHandler::HandleCurrentMissionCompletedAnimationFinished>(this);
    MissionEvents::RequestedSwapMission.Subscribe<&MissionHandler::HandleSwapMissions>(this);
    Core::Events::QuestEvents::QuestSystemActivated.Subscribe<&MissionHandler::QuestSystemInitialized>(this);
}

void MissionHandler::OnDestroyed() {
    MissionEvents::MissionCompleteAnimationDone
        .Unsubscribe<&MissionHandler::HandleCurrentMissionCompletedAnimationFinished>(this);
    MissionEvents::RequestedSwapMission.Unsubscribe<&MissionHandler::HandleSwapMissions>(this);
    Core::Events::QuestEvents::QuestSystemActivated.Unsubscribe<&MissionHandler::QuestSystemInitialized>(
        this);
    BaseBehaviour::OnDestroyed();
}

void MissionHandler::OnEnabled() {
    BaseBehaviour::OnEnabled();
    // If the system is not active yet, QuestSystemActivated calls Init later.
    if (QuestSystem::Instance().Active()) {
        Init();
    }
}

void MissionHandler::OnDisabled() {
    BaseBehaviour::OnDisabled();
    if (MissionWidget* widget = m_widget.Get()) {
        Engine::Object::Destroy(widget->GetGameObject());
    }
    m_widget = nullptr;
}

void MissionHandler::Init() {
    GetCurrentQuest();
    // Init can run from both enabling and activation; the widget check prevents a second card.
    if (m_currentQuest && !m_widget) {
        CreateCard();
    }
}

void MissionHandler::CreateCard() {
    Engine::GameObject* parent =
        m_overrideParentTransform ? m_overrideParentTransform.Get() : GetGameObject();
    m_widget = MissionWidget::CreateMissionWidget(m_currentQuest, parent);
}

std::shared_ptr<Quests::Quest> MissionHandler::GetCurrentQuest() {
    QuestSystem& quests = QuestSystem::Instance();
    // An active quest wins over a completed one, and a completed one is still returned so that its
    // card can play the completion and trigger the swap. Only with neither is a new quest started,
    // which makes this getter change state.
    if (quests.GetActiveQuestCount() > 0) {
        m_currentQuest = quests.GetActiveQuest(0);
    } else if (quests.GetCompletedQuestCount() > 0) {
        m_currentQuest = quests.GetCompletedQuest(0);
    } else {
        m_currentQuest = ShouldQuestsBeRandom() ? quests.StartRandomQuest()
                                                : quests.StartQuestByIndex(GetCurrentMissionIndex());
        if (m_currentQuest) {
            m_currentQuest->IsNew = true;
        }
    }
    return m_currentQuest;
}

bool MissionHandler::ShouldQuestsBeRandom() {
    const Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings && settings->questSettings && settings->questSettings->shouldQuestsBeRandom;
}

int MissionHandler::GetCurrentMissionIndex() {
    return Core::Utils::SaveDataManager::GetInt(CURRENT_QUEST_INDEX_KEY, 0);
}

int MissionHandler::IncreaseCurrentMissionIndex() {
    const int next = GetCurrentMissionIndex() + 1;
    // Wraps at the end: with 3 queued quests index 1 becomes 2, and 2 becomes 0. An empty queue
    // also gives 0.
    const int index = next < QuestSystem::Instance().GetQueuedQuestListCount() ? next : 0;
    Core::Utils::SaveDataManager::SetInt(CURRENT_QUEST_INDEX_KEY, index);
    return index;
}

void MissionHandler::HandleSwapMissions() {
    // Sent first, because SwapMission replaces m_currentQuest and the event must name the mission
    // being given up.
    SendSwapMissionAnalytic();
    SwapMission();
}

void MissionHandler::SwapMission() {
    QuestSystem& quests = QuestSystem::Instance();
    const std::shared_ptr<Quests::Quest> current = m_currentQuest;
    if (!current) {
        return;
    }
    std::shared_ptr<Quests::Quest> next;
    if (ShouldQuestsBeRandom()) {
        // The current quest is not in the queue yet, so it is never drawn again at once.
        next = quests.StartRandomQuest();
        quests.ResetQuest(current);
    } else {
        // The current quest goes back to its own place before the index moves on, so the count
        // used for the wrap includes it.
        quests.ResetQuest(current, GetCurrentMissionIndex());
        next = quests.StartQuestByIndex(IncreaseCurrentMissionIndex());
    }
    if (!next) {
        // Nothing else to offer: the same mission goes on from the start.
        next = current;
        quests.StartQuest(current);
    }
    next->IsNew = true;
    m_currentQuest = next;
    MissionWidget* old = m_widget.Get();
    // The old card destroys itself after its outro, so it is let go here and the slot is free for
    // the new one.
    m_widget = nullptr;
    if (old == nullptr) {
        // While disabled no card is made; the next OnEnabled does that through Init.
        if (IsActiveAndEnabled()) {
            CreateCard();
        }
        return;
    }
    Engine::Ref<MissionHandler> self(this);
    if (m_waitForOutro) {
        old->DoOutroAnimation([self] {
            // The handler may be gone or disabled by the time the outro ends.
            if (MissionHandler* handler = self.Get(); handler != nullptr && handler->IsActiveAndEnabled()) {
                handler->CreateCard();
            }
        });
    } else {
        old->DoOutroAnimation(nullptr);
        CreateCard();
    }
}

void MissionHandler::SendSwapMissionAnalytic() {
    const bool any = m_currentQuest != nullptr;
    const int amount = any && !m_currentQuest->Rewards().empty() ? m_currentQuest->Rewards()[0].Ammount() : 0;
    Core::Analytics::Dispatcher::SendEvent(
        "mission_swap",
        {{"mission_id", any ? m_currentQuest->GetId() : std::string("no quest")}, {"amount", amount}});
}
