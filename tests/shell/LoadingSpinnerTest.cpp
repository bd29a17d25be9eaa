/*
 * Exercises the two loading indicators in a booted game: a spinner that counts outstanding
 * requests and a segmented progress bar. The spinner tests send and answer requests, then run
 * frames to move it through waiting, shown, fading and hidden. The bar tests set progress and read
 * back the lit segments and the time of the last update. Both depend on simulated time, so the
 * number of frames run between steps is part of what is checked.
 */
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "shell/FullScreenLoading.h"
#include "shell/LoadingBarSpinnerWidget.h"
#include "shell/LoadingSpinnerWidget.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

class LoadingSpinnerTest : public ::testing::Test {
protected:
    LoadingSpinnerTest() { m_game.Boot(); }

    TestSupport::GameHarness m_game;
};

// All three parts must be on, because the widget's object can be active while it is still waiting
// out its delay.
bool Shown(const UI::LoadingSpinnerWidget* widget) {
    return widget->GetGameObject()->IsActiveInHierarchy() && widget->m_spinner->IsActiveSelf() &&
           widget->m_background->IsEnabled();
}

TEST_F(LoadingSpinnerTest, BlockingSpinnerShowsAfterItsDelayAndGoesWithTheLastAnswer) {
    UI::FullScreenLoading* loading = UI::FullScreenLoading::Instance();
    UI::LoadingSpinnerWidget* widget = loading->GetSpinnerWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->GetGameObject()->IsActiveSelf());
    for (int i = 0; i < 3; ++i) {
        loading->RequestSent();
    }
    Engine::GameObject* canvas = UI::ScreenManager::Instance()->GetCanvasObject();
    // The last sibling on a canvas is drawn over the others, which a blocking spinner needs.
    EXPECT_EQ(widget->GetGameObject()->GetSiblingIndex(), canvas->ChildCount() - 1);
    EXPECT_EQ(widget->GetNumRequests(), 3);

    // 0.2 s of game time must pass first (12 frames make 0.2 s; it shows once the timer exceeds it).
    m_game.RunFrames(11);
    // Eleven frames are about 0.183 s, still under the delay; two more make about 0.217 s and pass
    // it.
    EXPECT_TRUE(widget->IsWaitingToShow());
    EXPECT_FALSE(Shown(widget));
    m_game.RunFrames(2);
    EXPECT_TRUE(widget->IsActive());
    EXPECT_TRUE(Shown(widget));

    loading->RequestReceived();
    loading->RequestReceived();
    EXPECT_TRUE(Shown(widget));
    loading->RequestReceived();
    EXPECT_FALSE(widget->GetGameObject()->IsActiveSelf());
    // One answer more than there were requests: the count stays at 0 instead of going negative.
    loading->RequestReceived();
    EXPECT_EQ(widget->GetNumRequests(), 0);
    EXPECT_FALSE(widget->GetGameObject()->IsActiveSelf());
}

TEST_F(LoadingSpinnerTest, TheDelayNeverElapsesWhileGameTimeIsStopped) {
    UI::FullScreenLoading* loading = UI::FullScreenLoading::Instance();
    loading->RequestSent();
    // The delay counts game time, so five seconds at scale 0 add nothing to it. At scale 1 again,
    // 0.3 s is enough to pass 0.2 s.
    Engine::Time::SetTimeScale(0.0f);
    m_game.RunSeconds(5.0);
    EXPECT_TRUE(loading->GetSpinnerWidget()->IsWaitingToShow());
    EXPECT_FALSE(Shown(loading->GetSpinnerWidget()));
    Engine::Time::SetTimeScale(1.0f);
    m_game.RunSeconds(0.3);
    EXPECT_TRUE(Shown(loading->GetSpinnerWidget()));
}

TEST_F(LoadingSpinnerTest, ARequestDuringTheFadeOutKeepsTheSpinner) {
    // A separate instance of the template is used here, whose background fades out, instead of the
    // one owned by the full screen loader.
    Engine::GameObject* object = Engine::Resources::Instantiate(
        UI::LoadingSpinnerWidget::TEMPLATE_PATH, UI::ScreenManager::Instance()->GetCanvasObject());
    auto* widget = object->GetComponent<UI::LoadingSpinnerWidget>();
    ASSERT_TRUE(widget->m_backgroundFadeOut);
    // Without a delay the request activates the widget at once, with no frame in between.
    widget->SetDelay(0.0f);
    widget->RequestSent(1);
    EXPECT_TRUE(widget->IsActive());
    EXPECT_TRUE(widget->RequestReceived(false));
    EXPECT_TRUE(widget->IsFadingOut());
    // Stops partway through the fade, so the next request has to cancel it and restore the
    // opacity.
    m_game.RunFrames(3);
    widget->RequestSent(1);
    EXPECT_FALSE(widget->IsFadingOut());
    // Longer than a whole fade takes, so a cancelled fade that still ran on would have hidden the
    // object by now.
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(object->IsActiveSelf());
    EXPECT_TRUE(widget->IsActive());
    // Back at the template's opacity, not somewhere in the fade.
    EXPECT_GT(widget->m_background->GetAlpha(), 0.5f);

    // A fade that runs to its end hides the widget.
    widget->Clear();
    m_game.RunSeconds(0.5);
    EXPECT_FALSE(object->IsActiveSelf());
    // Nothing outstanding: a received answer changes nothing unless forced below zero.
    EXPECT_TRUE(widget->RequestReceived(false));
    // Forcing takes the count from 0 to -1 and returns false, whereas the unforced call left it at
    // 0 and returned true.
    EXPECT_FALSE(widget->RequestReceived(true));
    EXPECT_EQ(widget->GetNumRequests(), -1);
}

class LoadingBarTest : public LoadingSpinnerTest {
protected:
    LoadingBarTest() {
        Engine::GameObject* object = Engine::Resources::Instantiate(
            LoadingBarSpinnerWidget::TEMPLATE_PATH, UI::ScreenManager::Instance()->GetCanvasObject());
        m_bar = object->GetComponent<LoadingBarSpinnerWidget>();
        // Puts the bar in its starting state, from which the tests count lit segments and read the
        // time stamp.
        m_bar->Reset();
    }

    int Lit() const {
        int lit = 0;
        for (int i = 0; i < m_bar->GetSegmentCount(); ++i) {
            // Exact comparison of floats works as a test for "fully on": a segment at any other
            // alpha counts as unlit.
            lit += m_bar->GetSegmentAlpha(i) == LoadingBarSpinnerWidget::BAR_ON_ALPHA ? 1 : 0;
        }
        return lit;
    }

    LoadingBarSpinnerWidget* m_bar = nullptr;
};

TEST_F(LoadingBarTest, SegmentsLightUpToTheProgressRoundedUp) {
    ASSERT_EQ(m_bar->GetSegmentCount(), 10);
    struct Case {
        float progress;
        int lit;
    };
    // With ten segments, 0.25 is 2.5 segments and lights 3, and 0.07 lights 1. A progress of 0.3
    // must give 3 and not 4, although 0.3f is slightly above 0.3. Anything over 1 stops at 10.
    for (const Case c : {Case{0.25f, 3}, Case{0.3f, 3}, Case{0.07f, 1}, Case{1.0f, 10}, Case{1.5f, 10}}) {
        m_bar->Reset();
        m_bar->SetProgress(c.progress);
        EXPECT_EQ(Lit(), c.lit) << c.progress;
    }
    // Lower progress never dims what is lit.
    m_bar->Reset();
    m_bar->SetProgress(0.5f);
    // On its own 0.2 would light two segments; the five from 0.5 stay lit.
    m_bar->SetProgress(0.2f);
    EXPECT_EQ(Lit(), 5);
}

TEST_F(LoadingBarTest, OnlyAChangedPercentageRestartsTheIdleTimer) {
    // Zero is already the percentage after Reset, so no change is seen and the stamp stays 0.
    m_bar->SetProgress(0.0f);
    EXPECT_EQ(m_bar->GetLastUpdateTimeMills(), 0);
    EXPECT_EQ(Lit(), 0);

    m_bar->StartProgress(0.25f);
    const int64_t stamped = m_bar->GetLastUpdateTimeMills();
    m_game.RunFrames(10);
    // 24.99 % rounds up to the same 25 %.
    m_bar->SetProgress(0.2499f);
    EXPECT_EQ(m_bar->GetLastUpdateTimeMills(), stamped);

    // No progress for a second: the ripple plays; the next change stops it.
    m_game.RunSeconds(1.0);
    EXPECT_TRUE(m_bar->IsPlayingRipple());
    m_bar->SetProgress(0.5f);
    EXPECT_FALSE(m_bar->IsPlayingRipple());
    m_bar->Stop();
    EXPECT_FALSE(m_bar->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(Lit(), 0);
}

} // namespace
