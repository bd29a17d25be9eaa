/*
 * Tests when the settings manager fetches again, which copy it holds meanwhile, and how often it
 * raises the update event. GetGameSettings returns the held copy at once and may queue a request;
 * the tests then pump frames until Settled. Fetches() counts what reached the back end and
 * m_updates counts the events, so the two together show merged, failed and cached cases. The
 * manual clock starts at the real time and is moved by hand to either side of the delay.
 */
#include "backend/Player.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "engine/Time.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/DorixServer.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/loopback/LoopbackGameSettings.h"

#include <gtest/gtest.h>

#include <chrono>

using TestSupport::LoopbackBackend;
using TestSupport::LoopbackGameSettings;

namespace {

class GameSettingsRefreshTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // The back end stamps its documents with the real time; the manual clock starts there too.
        Engine::Time::GetManualClock()->SetEpochMillis(
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count());
        m_settings = m_backend.FeatureOf<LoopbackGameSettings>();
        ASSERT_NE(m_settings, nullptr);
        // The shipped settings have this off, as the first test checks, so true marks a copy that
        // came from the back end.
        m_settings->Set("adsIconOn", true);
    }
    void TearDown() override {
        // The handler captures this fixture, so it must leave the event before the fixture is
        // destroyed.
        Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(Counter());
        BackendFixture::TearDown();
    }

    // The game's client with a player on the back end, so its requests are sent.
    void StartWithPlayer() {
        StartGameClientWithPlayer();
        // Subscribed only once the player exists, so events raised while the client starts are not
        // counted.
        Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(Counter());
    }
    // Each call builds a new delegate, so unsubscribing relies on it comparing equal to the
    // subscribed one, with this fixture as the owner.
    Core::Events::Delegate<> Counter() {
        return Core::Events::Delegate<>::FromFunction(this, [this] { ++m_updates; });
    }
    DorixGameSettingsManager* Manager() { return DorixGameSettingsManager::Instance(); }
    // The settings request waiting in the client's queue, or null.
    std::shared_ptr<Tarvo::QueueItem> QueuedSettingsRequest() const {
        for (const auto& item : Tarvo::Server::Instance()->GetRequestQueue()) {
            // Finished items and items without a request are passed over, so a null result means
            // that no settings request is waiting.
            if (item->IsActive() && item->request && item->request->endpoint == "games-settings") {
                return item;
            }
        }
        return nullptr;
    }
    // Also true before anything was asked, so a test must call GetGameSettings first or Pump
    // returns at once.
    bool Settled() { return !Manager()->IsRequestOutstanding(); }
    // Moves the clock by the difference: at 1000, a target of 1500 advances it by 500.
    void SetNow(std::int64_t epochMillis) {
        Engine::Time::GetManualClock()->AdvanceMillis(epochMillis - Engine::Time::EpochMillis());
    }

    LoopbackGameSettings* m_settings = nullptr;
    int m_updates = 0;
};

TEST_F(GameSettingsRefreshTest, RefetchesOnlyAfterTheDelayWithTheCacheTimeOutAndOnceForTwoUsesInAFrame) {
    StartWithPlayer();
    EXPECT_FALSE(Manager()->GetGameSettings()->adsIconOn);
    // A second use before any frame has run; the single fetch counted below shows that it adds no
    // request of its own.
    Manager()->GetGameSettings();
    ASSERT_TRUE(QueuedSettingsRequest());
    EXPECT_EQ(QueuedSettingsRequest()->cacheTimeout, 0);
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    EXPECT_EQ(m_settings->Fetches(), 1);
    EXPECT_EQ(m_updates, 1);
    EXPECT_TRUE(Manager()->HasSettings());
    EXPECT_TRUE(Manager()->GetGameSettings()->adsIconOn);

    const std::int64_t fetchedAt = Manager()->LastRequestTime();
    // Exactly at the delay nothing is asked, and one millisecond later it is: the elapsed time
    // must be greater than the delay, not equal to it.
    SetNow(fetchedAt + Tarvo::GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY);
    Manager()->GetGameSettings();
    EXPECT_FALSE(Manager()->IsRequestOutstanding()) << "not before the delay has passed";

    // Changed before the second fetch, so the new copy can be told from the held one.
    m_settings->Set("adsIconOn", false);
    SetNow(fetchedAt + Tarvo::GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY + 1);
    Manager()->GetGameSettings();
    Manager()->GetGameSettings();
    ASSERT_TRUE(Manager()->IsRequestOutstanding());
    ASSERT_TRUE(QueuedSettingsRequest());
    EXPECT_EQ(QueuedSettingsRequest()->cacheTimeout,
              Tarvo::GameSettingsManager::GAME_SETTINGS_REQUEST_CACHE_TIME);
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    EXPECT_EQ(m_settings->Fetches(), 2);
    EXPECT_EQ(m_updates, 2);
    EXPECT_FALSE(Manager()->GetGameSettings()->adsIconOn) << "the fresh copy replaces the held one";
}

TEST_F(GameSettingsRefreshTest, ANewPlayerResetsTheTimerAndRefetchesEvenWithARequestOnItsWay) {
    StartWithPlayer();
    Manager()->GetGameSettings();
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    ASSERT_EQ(m_updates, 1);

    // Makes the next use ask again although the delay has not passed, which puts a request on its
    // way before the new player arrives.
    Manager()->InvalidateSettings();
    Manager()->GetGameSettings();
    ASSERT_TRUE(Manager()->IsRequestOutstanding());
    // The manager asks by itself on this event, as no GetGameSettings call follows. Both requests
    // share one queue item, so the back end counts just one more fetch, 2 in all.
    Tarvo::Utils::TarvoEvents::SendNewPlayerEvent(std::make_shared<TarvoObjects::Player>());
    EXPECT_EQ(Manager()->LastRequestTime(), 0);
    ASSERT_TRUE(QueuedSettingsRequest());
    EXPECT_EQ(QueuedSettingsRequest()->cacheTimeout, 0);
    EXPECT_EQ(QueuedSettingsRequest()->callbacks.size(), 2u) << "the second request merges into the first";
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    EXPECT_EQ(m_settings->Fetches(), 2);
    EXPECT_GT(Manager()->LastRequestTime(), 0);
    EXPECT_TRUE(Manager()->HasSettings());
}

TEST_F(GameSettingsRefreshTest, AFailureClearsTheFlagAndAnAnswerWithoutASettingsRecordKeepsTheHeldOne) {
    StartWithPlayer();
    // The transport status is 200 and the 404 sits in the envelope, so the client has to find the
    // failure in the body. The reply serves one request; the next one gets the real settings.
    m_backend.PushReply({200, LoopbackBackend::Envelope(404, "not found", JsonTable(), std::nullopt)});
    const auto shipped = Manager()->GetGameSettings();
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    // The held object is still the very one returned before the failure, and the timer stays at 0,
    // so the next use may ask at once.
    EXPECT_EQ(Manager()->HeldSettings(), shipped);
    EXPECT_EQ(Manager()->LastRequestTime(), 0);
    EXPECT_EQ(m_updates, 0);
    Manager()->GetGameSettings();
    EXPECT_TRUE(Manager()->IsRequestOutstanding()) << "the next use after a failure asks again";
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    ASSERT_TRUE(Manager()->GetGameSettings()->adsIconOn);

    // Answers whose "settings" is missing or is another kind of record.
    for (const JsonTable& helpers :
         {JsonTable(),
          JsonTable{{"settings", JsonTable{{"object_type", "player"}, {"object_id", "settings"}}}}}) {
        // Without this, the delay since the last good answer would keep GetGameSettings from
        // asking, and the pushed reply would not be used.
        Manager()->InvalidateSettings();
        const auto before = Manager()->HeldSettings();
        m_backend.PushReply(
            {200, LoopbackBackend::Success(
                      JsonTable{{"hits", JsonTable()}, {"order", JsonList()}, {"helper_objects", helpers}})});
        Manager()->GetGameSettings();
        ASSERT_TRUE(Pump([&] { return Settled(); }));
        EXPECT_EQ(Manager()->HeldSettings(), before);
        EXPECT_TRUE(Manager()->GetGameSettings()->adsIconOn);
    }
}

TEST_F(GameSettingsRefreshTest, ARestartRunsOnTheCachedCopyFromTheFirstUseWithoutTheEvent) {
    StartWithPlayer();
    Manager()->GetGameSettings();
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    // Puts the settings answer on disk, where the restarted client finds it.
    DorixServer::Instance()->WriteOutCache(false);
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(Counter());

    Restart();
    // The handler is off during the restart and the count starts again from 0, so m_updates covers
    // the new client alone.
    m_updates = 0;
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(Counter());
    DorixServer::Instance()->BootStrap();
    // The back end now says false while the cached copy says true, so the value shows which one is
    // in use: true at first and without an event, then false with one event after the request
    // returns.
    m_settings->Set("adsIconOn", false);
    EXPECT_TRUE(Manager()->GetGameSettings()->adsIconOn) << "the cached document, at once";
    EXPECT_TRUE(Manager()->HasSettings());
    EXPECT_EQ(m_updates, 0);
    ASSERT_TRUE(Pump([&] { return Settled(); }));
    EXPECT_EQ(m_updates, 1);
    EXPECT_FALSE(Manager()->GetGameSettings()->adsIconOn);
}

} // namespace
