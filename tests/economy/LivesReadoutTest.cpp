/*
 * Checks the countdown text and bar position against a table of cases, then drives the no-lives
 * popup inside a booted game. The fixture replaces the two rewarded-video hooks, so a test decides
 * whether a video is available and ends it by calling the stored callback. Lives are drained to
 * zero before each popup test. Results are read from the life count, the popup's answer and the
 * pending notifications.
 */
#include "economy/LivesReadout.h"
#include "economy/LivesManager.h"
#include "economy/PopupNoLives.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "platform/LocalNotifications.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(LivesReadoutFormat, TimeTextsAndBarPositions) {
    struct Case {
        std::int64_t millis;
        std::int64_t period;
        const char* text;
        float bar;
    };
    // The bar is -90 times the share of the period still to wait: 299000 / 1800000 * 90 gives
    // 14.95. Text drops started seconds, so 999 ms reads "00:00" while the bar has already moved a
    // little.
    const Case cases[] = {
        {3723000, 7200000, "01:02:03", -46.5375f},
        {299000, 1800000, "04:59", -14.95f},
        {1800000, 1800000, "30:00", -90.0f},
        {999, 1800000, "00:00", -0.04995f},
        // An overdue life shows as due; a period that turns refilling off leaves the bar at rest.
        {-5000, 1800000, "00:00", 0.25f},
        {60000, 0, "01:00", 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LivesReadout::FormatTime(c.millis), c.text) << c.millis;
        // The tolerance is small enough to tell the 999 ms case, -0.04995, from a bar at zero.
        EXPECT_NEAR(LivesReadout::BarPosition(c.millis, c.period), c.bar, 1e-3) << c.millis;
    }
}

class PopupNoLivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both hooks are static and capture the fixture, so TearDown has to clear them before the
        // fixture is destroyed.
        RewardedVideos::CanShowUserRequestedAd = [this](const std::string& location) {
            m_askedAt = location;
            return m_available;
        };
        RewardedVideos::ShowUserRequestedAd = [this](std::function<void(RewardedVideos::VideoResult)> done,
                                                     const std::string&) { m_pending = std::move(done); };
        m_game.BootWithTutorialDone();
        // Ends only because each deduction lowers the count; it leaves the player with no life and
        // a refill under way.
        while (Lives()->GetNumLives() > 0) {
            Lives()->DeductLife();
        }
    }
    void TearDown() override {
        RewardedVideos::CanShowUserRequestedAd = nullptr;
        RewardedVideos::ShowUserRequestedAd = nullptr;
    }

    static LivesManager* Lives() { return LivesManager::Instance(); }

    PopupNoLives* Open() {
        auto* popup = Core::Utils::PopupBase::ShowPopup<PopupNoLives>(
            PopupNoLives::TEMPLATE_PATH, [this](int answer) { m_answer = answer; });
        m_game.RunFrames(2);
        return popup;
    }
    static Engine::GameObject* Find(const char* name) { return Engine::SceneManager::Find(name); }

    TestSupport::GameHarness m_game;
    bool m_available = true;
    std::string m_askedAt;
    std::function<void(RewardedVideos::VideoResult)> m_pending;
    // Empty until the popup answers, which keeps "no answer yet" apart from every answer code.
    std::optional<int> m_answer;
};

TEST_F(PopupNoLivesTest, AFinishedVideoGivesALifeAndCancelsTheReminder) {
    PopupNoLives* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(m_askedAt, RewardedVideos::LOCATION_POPUP_NO_LIVES);
    ASSERT_TRUE(popup->m_watchVideoButton);
    EXPECT_TRUE(popup->m_watchVideoButton->IsActiveSelf());
    // The readout counts down to the next life.
    const auto* timer = Find("Timer")->GetComponent<Engine::Text>();
    // Both texts come from the time left, so the clock must not cross a second between the popup's
    // last update and this call.
    EXPECT_EQ(timer->GetText(), LivesReadout::FormatTime(Lives()->GetTimeMillUntilNextLife()));
    ASSERT_GE(Lives()->GetNotificationId(), 0);

    // The back key leaves it open; a skipped video changes nothing.
    m_game.PressBack();
    EXPECT_FALSE(popup->IsClosing());
    popup->OnWatchVideoPressed();
    ASSERT_TRUE(m_pending);
    // The exchange empties m_pending before the callback runs, so the next check of m_pending
    // proves that a new video was requested.
    std::exchange(m_pending, nullptr)(RewardedVideos::VideoResult::Skipped);
    EXPECT_EQ(Lives()->GetNumLives(), 0);
    EXPECT_FALSE(m_answer);

    popup->OnWatchVideoPressed();
    ASSERT_TRUE(m_pending);
    std::exchange(m_pending, nullptr)(RewardedVideos::VideoResult::Finished);
    EXPECT_EQ(Lives()->GetNumLives(), 1);
    EXPECT_EQ(m_answer, PopupNoLives::CLOSED_FROM_AD);
    EXPECT_TRUE(popup->IsClosing());
    // The id was at least 0 before the video, so -1 together with an empty pending list shows that
    // the granted life cancelled the reminder.
    EXPECT_EQ(Lives()->GetNotificationId(), -1);
    EXPECT_TRUE(Platform::LocalNotifications::Pending().empty());
}

TEST_F(PopupNoLivesTest, WithoutAVideoOnlyClosingIsOffered) {
    m_available = false;
    PopupNoLives* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->m_watchVideoButton->IsActiveSelf());
    // A video that becomes available shows the button.
    RewardedVideos::AvailabilityChanged.Send(true);
    // m_available is still false here, so the popup has to follow the value sent with the event
    // rather than ask the hook again.
    EXPECT_TRUE(popup->m_watchVideoButton->IsActiveSelf());
    popup->OnClosePressed();
    EXPECT_EQ(m_answer, PopupNoLives::CLOSED);
    EXPECT_EQ(Lives()->GetNumLives(), 0);
}

} // namespace
