/*
 * Forwards gameplay events to the quest system as named objective events with a number. Install
 * subscribes the handlers and Uninstall removes them, with s_installed keeping the two in balance.
 * The delegates share the address of s_owner, which Uninstall passes again with a null function.
 */
#include "economy/QuestGameEvents.h"

#include "economy/QuestSystem.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"

namespace {

// The owner of the forwarding delegates.
const int s_owner = 0;
bool s_installed = false;

void Send(const char* name, int32_t value) {
    // The number travels as the event's metadata, where value objectives read it.
    Quests::QuestSystem::Instance().SendQuestObjectiveEvent(name, value);
}

} // namespace

void QuestGameEvents::Install() {
    if (s_installed) {
        return;
    }
    s_installed = true;
    // Sending 1 lets an accumulating objective count: three turns add 3.
    GameplayEvents::TurnStarted.Subscribe(
        Core::Events::Delegate<>::FromFunction(&s_owner, [] { Send(DICE_PLACED, 1); }));
    GameplayEvents::TenMade.Subscribe(
        Core::Events::Delegate<>::FromFunction(&s_owner, [] { Send(TEN_MADE, 1); }));
    GameplayEvents::AddToScore.Subscribe(
        Core::Events::Delegate<int>::FromFunction(&s_owner, [](int points) { Send(SCORE, points); }));
    GameplayEvents::GameOver.Subscribe(Core::Events::Delegate<bool, ScoreBar::GameoverLocation>::FromFunction(
        &s_owner, [](bool, ScoreBar::GameoverLocation) {
            // GameOver does not carry the score, so it is read from the current screen. Without a
            // screen or score bar, 0 is sent and the game is still reported.
            const GameplayScreen* screen = GameplayScreen::GetCurrent();
            const ScoreBar* score = screen != nullptr ? screen->GetScoreBar() : nullptr;
            Send(GAME_PLAYED, score != nullptr ? score->Score() : 0);
        }));
}

void QuestGameEvents::Uninstall() {
    if (!s_installed) {
        return;
    }
    s_installed = false;
    GameplayEvents::TurnStarted.Unsubscribe(Core::Events::Delegate<>::FromFunction(&s_owner, nullptr));
    GameplayEvents::TenMade.Unsubscribe(Core::Events::Delegate<>::FromFunction(&s_owner, nullptr));
    GameplayEvents::AddToScore.Unsubscribe(Core::Events::Delegate<int>::FromFunction(&s_owner, nullptr));
    GameplayEvents::GameOver.Unsubscribe(
        Core::Events::Delegate<bool, ScoreBar::GameoverLocation>::FromFunction(&s_owner, nullptr));
}
