/*
 * Checks how the gameplay event channels deliver to their subscribers. A Send function calls the
 * handlers subscribed to its channel with the arguments given, and a handler is identified by its
 * method and its object together. The channels are shared by the whole process and are given
 * pointers to listeners on the stack, so a test has to leave the channels it joined before its
 * listeners go out of scope.
 */
#include "gameplay/GameplayEvents.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Handlers that record what reached them; the one-shot one leaves during its own call.
struct Listener {
    int gridChanged = 0;
    int oneShot = 0;
    std::vector<std::pair<bool, ScoreBar::GameoverLocation>> gameOvers;

    void OnGridChanged() { ++gridChanged; }
    void OnOneShot() {
        ++oneShot;
        // Leaving here changes the subscriber list while the send is still going through it, which
        // the channel has to withstand.
        GameplayEvents::TurnStarted.Unsubscribe<&Listener::OnOneShot>(this);
    }
    void OnGameOver(bool triggerUI, ScoreBar::GameoverLocation location) {
        gameOvers.emplace_back(triggerUI, location);
    }
};

TEST(GameplayEvents, ASendWithoutSubscribersDoesNothing) {
    // A subscriber left behind by another test would make the sends below prove nothing, so this
    // is a precondition and not a result.
    ASSERT_TRUE(GameplayEvents::NoMovesLeft.Empty());
    GameplayEvents::SendNoMovesLeftEvent();
    GameplayEvents::SendAddToScoreEvent(1);
}

TEST(GameplayEvents, AHandlerThatLeavesDuringASendIsCalledOnceAndNeverAgain) {
    Listener one;
    Listener other;
    GameplayEvents::TurnStarted.Subscribe<&Listener::OnOneShot>(&one);
    // The second listener shows that the first one leaving in mid-send does not make the channel
    // skip the one after it.
    GameplayEvents::TurnStarted.Subscribe<&Listener::OnOneShot>(&other);
    GameplayEvents::SendTurnStartEvent();
    // By now both have left, so this send must reach nobody and the counts stay at 1.
    GameplayEvents::SendTurnStartEvent();
    EXPECT_EQ(one.oneShot, 1);
    EXPECT_EQ(other.oneShot, 1);
    EXPECT_TRUE(GameplayEvents::TurnStarted.Empty());
}

TEST(GameplayEvents, TwoSubscriptionsAreCalledTwiceAndOneUnsubscribeRemovesOne) {
    Listener listener;
    GameplayEvents::GridHasChanged.Subscribe<&Listener::OnGridChanged>(&listener);
    // The same pair is added twice on purpose: the channel keeps duplicates, so one send adds 2.
    GameplayEvents::GridHasChanged.Subscribe<&Listener::OnGridChanged>(&listener);
    GameplayEvents::SendGridHasChangedEvent();
    EXPECT_EQ(listener.gridChanged, 2);
    GameplayEvents::GridHasChanged.Unsubscribe<&Listener::OnGridChanged>(&listener);
    GameplayEvents::SendGridHasChangedEvent();
    // One of the two subscriptions is left, so the count goes from 2 to 3. Removing both at once
    // would have left it at 2.
    EXPECT_EQ(listener.gridChanged, 3);
    GameplayEvents::GridHasChanged.Unsubscribe<&Listener::OnGridChanged>(&listener);
    // Leaving again when not there changes nothing.
    GameplayEvents::GridHasChanged.Unsubscribe<&Listener::OnGridChanged>(&listener);
    GameplayEvents::SendGridHasChangedEvent();
    EXPECT_EQ(listener.gridChanged, 3);
}

TEST(GameplayEvents, GameOverCarriesItsArgumentsToEveryListener) {
    Listener first;
    Listener second;
    GameplayEvents::GameOver.Subscribe<&Listener::OnGameOver>(&first);
    GameplayEvents::GameOver.Subscribe<&Listener::OnGameOver>(&second);
    // The two sends differ in both arguments, so swapped, stale or reordered values would show up
    // in the comparison.
    GameplayEvents::SendGameOverEvent(false, ScoreBar::GameoverLocation::VIDEO_NO_THANKS);
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::CHALLENGE_COMPLETE);
    const std::vector<std::pair<bool, ScoreBar::GameoverLocation>> expected = {
        {false, ScoreBar::GameoverLocation::VIDEO_NO_THANKS},
        {true, ScoreBar::GameoverLocation::CHALLENGE_COMPLETE}};
    EXPECT_EQ(first.gameOvers, expected);
    EXPECT_EQ(second.gameOvers, expected);
    // Both listeners are locals, and a later game over would otherwise be sent to objects that no
    // longer exist.
    GameplayEvents::GameOver.Unsubscribe<&Listener::OnGameOver>(&first);
    GameplayEvents::GameOver.Unsubscribe<&Listener::OnGameOver>(&second);
}

} // namespace
