/*
 * Checks how lives are lost, refilled over time, reminded of and kept across restarts. Time is a
 * manual clock: AdvanceMillis moves it, Check runs the game long enough for the refill routine to
 * notice, and RestartAfter lets time pass while the game is closed. Expected values are built from
 * the live settings, so most tests hold for other periods and maximums. The remaining tests cover
 * the difficulty value that follows losses, a damaged saved clock, a refill period of zero and the
 * cost of quitting during a level.
 */
#include "economy/LivesManager.h"

#include "core/SaveDataManager.h"
#include "engine/Time.h"
#include "gameplay/LevelManager.h"
#include "platform/LocalNotifications.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixGeneralEvents.h"
#include "shell/TextManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using Core::Utils::SaveDataManager;
using Platform::LocalNotifications;

// In milliseconds, the unit of the clock and of the refill period.
constexpr std::int64_t MINUTE = 60000;

class LivesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.Boot();
        m_period = LivesManager::GetLivesSettings()->replenishTime;
        m_max = LivesManager::GetLivesSettings()->maxReplenishLives;
        ASSERT_GT(m_period, 0);
        // The tests count down from this number, so a changed starting value should fail here and
        // not in the middle of a test.
        ASSERT_EQ(Lives()->GetNumLives(), LivesManager::GetLivesSettings()->startingLives);
    }

    static LivesManager* Lives() { return LivesManager::Instance(); }
    // Moves the clock only. No game code runs until the next Check, so several periods can pass in
    // one step.
    static void AdvanceMillis(std::int64_t millis) {
        Engine::Time::GetManualClock()->SetEpochMillis(Now() + millis);
    }
    static std::int64_t Now() { return Engine::Time::EpochMillis(); }
    // Lets the refill routine make its next check.
    void Check() { m_game.RunSeconds(1.1); }

    // Stops, lets wall-clock time pass while the game is closed and starts again, writing `stored` into
    // the saved clock first when given.
    void RestartAfter(std::int64_t millis, const char* stored = nullptr) {
        // Worked out before Shutdown, while the old clock can still be read. The new clock is set
        // inside the boot callback.
        const std::int64_t resumeAt = Now() + millis;
        m_game.Shutdown();
        m_game.Boot([resumeAt, stored] {
            Engine::Time::GetManualClock()->SetEpochMillis(resumeAt);
            if (stored != nullptr) {
                // Written during the boot and not before Shutdown, so that nothing saved on the
                // way out can replace it.
                SaveDataManager::SetString(LivesManager::LAST_REPLINSIH_TIME, stored);
            }
        });
    }

    TestSupport::GameHarness m_game;
    std::int64_t m_period = 0;
    int m_max = 0;
};

TEST_F(LivesManagerTest, LivesLostAfterSittingFullComeBackOnePeriodLaterAcrossARestart) {
    AdvanceMillis(120 * MINUTE);
    Lives()->DeductLife();
    Lives()->DeductLife();
    Lives()->DeductLife();
    EXPECT_EQ(Lives()->GetNumLives(), m_max - 3);
    // The two hours spent full do not count toward the next life.
    Check();
    EXPECT_EQ(Lives()->GetNumLives(), m_max - 3);
    EXPECT_NEAR(static_cast<double>(Lives()->GetTimeMillUntilNextLife()), static_cast<double>(m_period),
                2000.0);

    // Two and a half periods pass while the game is closed: two lives, the remainder dropped.
    RestartAfter(m_period * 5 / 2);
    Check();
    EXPECT_EQ(Lives()->GetNumLives(), m_max - 1);
    EXPECT_NEAR(static_cast<double>(Lives()->GetTimeMillUntilNextLife()), static_cast<double>(m_period),
                2000.0);

    // Nothing before the period is over; a life just after.
    AdvanceMillis(m_period - 3000);
    Check();
    EXPECT_EQ(Lives()->GetNumLives(), m_max - 1);
    AdvanceMillis(2000);
    Check();
    EXPECT_EQ(Lives()->GetNumLives(), m_max);
    // One more check lets the routine see that the lives are full and stop.
    Check();
    EXPECT_FALSE(Lives()->IsReplenishing());
    EXPECT_EQ(SaveDataManager::GetInt(LivesManager::NUM_LIVES, -1), m_max);
}

TEST_F(LivesManagerTest, TheLastLifeSchedulesTheFullLivesReminderAndFullLivesCancelIt) {
    // Taking the last life is what schedules the reminder, so the loop has to go all the way to 0.
    for (int i = 0; i < m_max; ++i) {
        Lives()->DeductLife();
    }
    ASSERT_EQ(Lives()->GetNumLives(), 0);
    const int id = Lives()->GetNotificationId();
    ASSERT_GE(id, 0);
    const auto& pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, id);
    // The reminder is due when all lives are back, so it waits one period for each of the m_max
    // lives, turned from milliseconds into seconds.
    EXPECT_EQ(pending[0].delaySeconds, m_period * m_max / 1000);
    EXPECT_EQ(pending[0].title, Core::Localisation::TextManager::Get(LivesManager::PUSH_TITLE));
    EXPECT_EQ(pending[0].message, Core::Localisation::TextManager::Get(LivesManager::PUSH_MESSAGE));

    int heard = 0;
    // Kept in a variable because the same delegate has to be passed to Unsubscribe. It refers to a
    // local counter and must not stay subscribed.
    auto onReplenished = Core::Events::Delegate<>::FromFunction(this, [&heard] { ++heard; });
    Dorix::GeneralEvents::LifeReplenished.Subscribe(onReplenished);
    AdvanceMillis(m_period * m_max + 1000);
    Check();
    Dorix::GeneralEvents::LifeReplenished.Unsubscribe(onReplenished);
    EXPECT_EQ(Lives()->GetNumLives(), m_max);
    // All lives come back in a single check, and listeners hear of it once and not once per life.
    EXPECT_EQ(heard, 1);
    // The value -1 means that no reminder is scheduled.
    EXPECT_EQ(Lives()->GetNotificationId(), -1);
    EXPECT_TRUE(LocalNotifications::Pending().empty());

    // A life above the maximum restarts the clock and starts no refilling.
    Lives()->AddLife(1);
    EXPECT_EQ(Lives()->GetNumLives(), m_max + 1);
    EXPECT_FALSE(Lives()->IsReplenishing());
    EXPECT_NEAR(static_cast<double>(Lives()->GetTimeMillUntilNextLife()), static_cast<double>(m_period),
                100.0);
}

TEST_F(LivesManagerTest, DifficultyStaysWithinItsCap) {
    const int cap = LivesManager::GetLivesSettings()->difficultyCap;
    ASSERT_EQ(cap, 3);
    for (int i = 0; i < 4; ++i) {
        Lives()->IncreaseDifficulty();
    }
    // Four increases from the start stop at the cap of 3.
    EXPECT_EQ(Lives()->GetDifficulty(), 3);
    for (int i = 0; i < 4; ++i) {
        Lives()->DeductLife();
    }
    // Each lost life lowers the value by one: 3, 2, 1, 0, -1.
    EXPECT_EQ(Lives()->GetDifficulty(), -1);
    Lives()->DeductLife();
    // Provides lives for the losses that follow.
    Lives()->AddLife(5);
    Lives()->DeductLife();
    Lives()->DeductLife();
    Lives()->DeductLife();
    // The cap holds below zero too. From -1, four more losses would lead to -5, but the value
    // stops at -3.
    EXPECT_EQ(Lives()->GetDifficulty(), -3);
    RestartAfter(0);
    EXPECT_EQ(Lives()->GetDifficulty(), -3);
}

TEST_F(LivesManagerTest, ADamagedStoredClockReadsAsNowAndRefillsNothing) {
    Lives()->DeductLife();
    Lives()->DeductLife();
    // Ten periods would be enough to bring both lives back. As the text cannot be read as a time,
    // the clock starts from now and none of that counts.
    RestartAfter(10 * m_period, "12:30 yesterday");
    Check();
    EXPECT_EQ(Lives()->GetNumLives(), m_max - 2);
    // Written back at once as decimal text.
    const std::int64_t stored =
        std::stoll(SaveDataManager::GetString(LivesManager::LAST_REPLINSIH_TIME, "0"));
    EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(Now()), 2000.0);
    EXPECT_GT(Lives()->GetTimeMillUntilNextLife(), m_period - 2000);
}

TEST_F(LivesManagerTest, AZeroRefillPeriodTurnsRefillingOff) {
    auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    ASSERT_TRUE(settings && settings->livesSettings);
    // Changes the live settings while the game runs. The fixture's m_period keeps the old value
    // and is not used in this test.
    settings->livesSettings->replenishTime = 0;
    Lives()->DeductLife();
    AdvanceMillis(600 * MINUTE);
    Check();
    Check();
    EXPECT_EQ(Lives()->GetNumLives(), m_max - 1);
    EXPECT_FALSE(Lives()->IsReplenishing());
}

TEST_F(LivesManagerTest, QuittingDuringAnAdventureLevelCostsOneLifeInAll) {
    LevelManager::Instance()->SetCurrentLevel(0);
    // Leaves exactly one life, so that quitting takes the last one and the reminder is scheduled
    // during Shutdown.
    while (Lives()->GetNumLives() > 1) {
        Lives()->DeductLife();
    }
    // The gameplay screen also records the departure as a life owed at the next start.
    SaveDataManager::SetInt(SaveKeys::Start::DEDUCT_LIFE_ON_BOOT, 1);
    m_game.Shutdown();
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    m_game.Boot();
    EXPECT_EQ(Lives()->GetNumLives(), 0);
    // The debt is cleared at the start, so it cannot be charged again on the next one.
    EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::Start::DEDUCT_LIFE_ON_BOOT, -1), 0);
    // The boot clears every reminder: they only fire while the game is away.
    EXPECT_TRUE(LocalNotifications::Pending().empty());

    // With no life left, quitting takes nothing.
    LevelManager::Instance()->SetCurrentLevel(0);
    m_game.Shutdown();
    m_game.Boot();
    EXPECT_EQ(Lives()->GetNumLives(), 0);
}

TEST_F(LivesManagerTest, QuittingOutsideAnAdventureLevelCostsNothing) {
    // The endless mode has its own level number, and leaving it must not count as giving up a
    // level.
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    m_game.Shutdown();
    m_game.Boot();
    EXPECT_EQ(Lives()->GetNumLives(), m_max);
}

} // namespace
