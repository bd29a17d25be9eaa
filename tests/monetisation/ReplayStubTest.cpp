/*
 * Boots the game and checks replay recording that never starts: both start and stop report false,
 * while the events about replays still reach the analytics records. The same test then builds a
 * replay button by hand, with a main and a timer animator, and drives it through hide, show,
 * countdown and finish. The analytics part needs an emptied log first, as it checks the exact
 * number of records.
 */
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "monetisation/EveryplayManager.h"
#include "monetisation/EveryplayReplayButtonWidget.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/RecordingAnalytics.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplayStubTest, RecordingDoesNothingButItsEventsAreSentAndTheButtonCountsDownAtTheSettingsSpeed) {
    TestSupport::RecordingAnalytics analytics;
    TestSupport::GameHarness game;
    game.Boot();
    Core::Analytics::Handler::SetUserId(std::string("p1"));
    // Flushes what the boot queued so that the Clear below can drop it; otherwise the count of 2
    // further down would include those records.
    Core::Analytics::Handler::FlushSession();
    analytics.Clear();

    EXPECT_FALSE(EveryplayManager::Instance()->StartRecording());
    EXPECT_FALSE(EveryplayManager::Instance()->StopRecording());
    EveryplayManager::SendReplayPressedAnalyticEvent("combo");
    EveryplayManager::SendUploadAnalyticEvent("combo+multiline", 42);
    Core::Analytics::Handler::FlushSession();
    const std::vector<JsonTable> records = analytics.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Get("event_type").AsString(), "replay_moment_clicked");
    EXPECT_EQ(records[0].Get("parameters").AsTable()->Get("method").AsString(), "combo");
    const JsonTable& shared = *records[1].Get("parameters").AsTable();
    // The order of the keys is checked too: method comes first, ahead of video_id.
    EXPECT_EQ(shared.KeyAt(0), "method");
    EXPECT_EQ(shared.Get("method").AsString(), "combo+multiline");
    EXPECT_EQ(shared.Get("video_id").AsInt(), 42);

    DorixGameSettingsManager::Instance()->GetGameSettings()->everyplaySettings->removeReplayButtonTime = 2.f;
    Engine::GameObject* object = Engine::GameObject::Create("ReplayButton");
    auto* widget = object->AddComponent<EveryplayReplayButtonWidget>();
    widget->m_animatorMain = object->AddComponent<Engine::Animator>();
    auto* timer = Engine::GameObject::Create("Timer", object)->AddComponent<Engine::Animator>();
    widget->m_animatorTimer = timer;
    widget->Hide();
    EXPECT_FALSE(widget->IsShown());
    widget->Show();
    // A repeated Show must leave the button shown.
    widget->Show();
    EXPECT_TRUE(widget->IsShown());
    widget->AnimEventTriggerTimerCountdown();
    // The speed is one over the configured time: 1 / 2 s = 0.5.
    EXPECT_FLOAT_EQ(timer->GetSpeed(), 0.5f);
    widget->FinishedTimerCountdown();
    EXPECT_FALSE(widget->IsShown());
}

} // namespace
