/*
 * Sends events through the dispatcher in a booted game and checks what each analytics provider
 * passes on. The back-end provider collects events and uploads them in batches, so a test flushes
 * the session before it reads the records, while the social provider's events are read directly
 * from the recorder. Sampling lists and the record flag are changed through the game settings and
 * the handler. SetUp empties the recorder after the boot, so counts start from the test's own
 * events.
 */
#include "backend/TarvoEvents.h"
#include "engine/storage/KeyValueStore.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/FacebookProvider.h"
#include "monetisation/Handler.h"
#include "monetisation/TarvoProvider.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Core::Analytics::Dispatcher;
using Core::Analytics::Handler;
using Core::Analytics::TarvoProvider;
using Param = Dispatcher::Param;
using Sampling = TarvoObjects::GameSettings::AnalyticsSamplingSettings;

class AnalyticsDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.Boot();
        // With a player id every flush is an upload the recorder sees.
        Handler::SetUserId(std::string("p1"));
        // Sends off what the boot has collected, so that the Clear below removes it and it cannot
        // turn up in a later flush.
        Handler::FlushSession();
        m_analytics.Clear();
    }

    // Relies on the back-end provider being registered first; the cast is unchecked, so a test
    // that puts another provider in front must not use this.
    TarvoProvider& Tarvo() { return static_cast<TarvoProvider&>(*Handler::Providers().at(0)); }
    // Flushes first, since events still waiting for a batch are not in the recorder. Gives the
    // names since the last Clear.
    std::vector<std::string> FlushedNames() {
        Handler::FlushSession();
        return m_analytics.RecordedNames();
    }
    // Returns a reference to the settings' own pointer, so a test can replace the record or remove
    // it.
    static std::shared_ptr<Sampling>& SamplingRecord() {
        return Tarvo::GameSettingsManager::Instance()->GetGameSettings()->analitycsSamplingSettings;
    }
    static std::shared_ptr<Sampling::List> Entry(bool white, std::vector<std::string> providers,
                                                 std::vector<std::string> events) {
        auto entry = std::make_shared<Sampling::List>();
        entry->isWhiteList = white;
        entry->providers = std::move(providers);
        entry->events = std::move(events);
        return entry;
    }

    // Declared before the game, so it exists before the game is built and is destroyed after it.
    TestSupport::RecordingAnalytics m_analytics;
    TestSupport::GameHarness m_game;
};

// Fails on each event it is given, standing in for a provider with a fault.
class ThrowingProvider : public TarvoProvider {
public:
    void LogEventInternal(const std::string&, const JsonTable*) override {
        throw std::runtime_error("broken");
    }
};

TEST_F(AnalyticsDispatcherTest, TheBootRegistersTheBackEndProviderThenTheSocialOne) {
    ASSERT_EQ(Handler::Providers().size(), 2u);
    EXPECT_EQ(Handler::Providers()[0]->GetName(), std::optional<std::string>("Tarvo"));
    EXPECT_EQ(Handler::Providers()[1]->GetName(), std::optional<std::string>("Facebook"));
}

TEST_F(AnalyticsDispatcherTest, ARecordHoldsTheEventItsCleanedParametersInOrderAndACountingOrder) {
    Dispatcher::SendEvent("first");
    Dispatcher::SendEvent(
        "second",
        {{"where", "a/b-c d"}, {"count", 3}, {"big", int64_t{1} << 40}, {"flag", true}, {"ratio", 0.5}});
    Handler::FlushSession();
    const std::vector<JsonTable> records = m_analytics.Records();
    ASSERT_EQ(records.size(), 2u);
    // An event without parameters holds null here and not an empty table.
    EXPECT_TRUE(records[0].Get("parameters").IsNull());
    const JsonTable& parameters = *records[1].Get("parameters").AsTable();
    ASSERT_EQ(parameters.Size(), 5u);
    const char* order[] = {"where", "count", "big", "flag", "ratio"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(parameters.KeyAt(i), order[i]);
    }
    // The slash, the hyphen and the space each become an underscore.
    EXPECT_EQ(parameters.Get("where").AsString(), "a_b_c_d");
    EXPECT_EQ(parameters.Get("count").AsInt(), 3);
    // 2 to the power of 40 does not fit in 32 bits, so a narrower type on the way would lose it.
    EXPECT_EQ(parameters.Get("big").AsLong(), int64_t{1} << 40);
    EXPECT_TRUE(parameters.Get("flag").AsBool());
    EXPECT_DOUBLE_EQ(parameters.Get("ratio").AsDouble(), 0.5);
    EXPECT_EQ(records[1].Get("event_type").AsString(), "second");
    // Compared with the record before it, because the boot's events have already moved the counter
    // on.
    EXPECT_EQ(records[1].Get("order").AsInt(), records[0].Get("order").AsInt() + 1);
    EXPECT_GT(records[1].Get("device_time_ms").AsLong(), 0);
    EXPECT_TRUE(records[1].Get("cumulative_session_time").IsLong());
    // The social network gets the same event with the same cleaned values.
    const auto& appEvent = m_analytics.AppEvents().back();
    EXPECT_EQ(appEvent.name, "second");
    ASSERT_TRUE(appEvent.parameters);
    EXPECT_EQ(std::get<std::string>((*appEvent.parameters)[0].second), "a_b_c_d");
}

TEST_F(AnalyticsDispatcherTest, BadNamesDropTheWholeEventWithOneLogLine) {
    LogCapture log;
    Dispatcher::SendEvent("twice", {Param("a", 1), Param("a", 2)});
    Dispatcher::SendEvent("unnamed", {Param("", 1)});
    Dispatcher::SendEvent("single", "", JsonValue(1));
    Dispatcher::SendEvent("");
    Dispatcher::SendEvent("kept", "value", JsonValue("x"));
    EXPECT_EQ(FlushedNames(), std::vector<std::string>{"kept"});
    EXPECT_EQ(log.CountLines("Analytic event twice with Param array contained errors"), 1u);
    EXPECT_EQ(log.CountLines("Analytic event unnamed with Param array contained errors"), 1u);
    // Two spaces stand between "param" and "and" because the empty name is printed between them.
    EXPECT_EQ(log.CountLines("Analytic event single with param  and value 1 contained errors"), 1u);
    EXPECT_EQ(log.CountLines("without a name"), 1u);
}

TEST_F(AnalyticsDispatcherTest, SamplingListsFilterPerProvider) {
    SamplingRecord() = std::make_shared<Sampling>();
    SamplingRecord()->samplingLists = std::vector<std::shared_ptr<Sampling::List>>{
        Entry(true, {"Tarvo"}, {"both", "white"}), Entry(false, {"Tarvo"}, {"both"}),
        // Changes nothing: an unknown provider, and an entry without events.
        Entry(false, {"Nobody"}, {"white"}), Entry(false, {"Facebook"}, {}),
        Entry(false, {"Facebook"}, {"black"})};
    // Makes the providers read the new lists. For the back end "both" is on the white and the
    // black list and the black one wins, while "black" and "other" are missing from the white one,
    // so only "white" is left. The social provider has no working white list and loses just
    // "black".
    Handler::SetSampling();
    for (const char* name : {"both", "white", "black", "other"}) {
        Dispatcher::SendEvent(name);
    }
    EXPECT_EQ(FlushedNames(), std::vector<std::string>{"white"});
    std::vector<std::string> social;
    for (const auto& event : m_analytics.AppEvents()) {
        social.push_back(event.name);
    }
    EXPECT_EQ(social, (std::vector<std::string>{"both", "white", "other"}));
}

TEST_F(AnalyticsDispatcherTest, ListsAreReadAgainOnlyAtTheFirstSettingsUpdateAfterInitialize) {
    Handler::Initialize(std::string("p1"));
    SamplingRecord() = std::make_shared<Sampling>();
    SamplingRecord()->samplingLists =
        std::vector<std::shared_ptr<Sampling::List>>{Entry(false, {"Tarvo"}, {"x"})};
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(Tarvo().IsEventOnBlackList("x"));
    SamplingRecord()->samplingLists = std::vector<std::shared_ptr<Sampling::List>>{};
    // The second update brings an empty list, yet "x" stays blocked: the first update has used up
    // the one reading that Initialize allows.
    Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(Tarvo().IsEventOnBlackList("x"));
}

TEST_F(AnalyticsDispatcherTest, WithTheRecordFlagOffOnlyMandatoryEventsAreRecorded) {
    SamplingRecord() = std::make_shared<Sampling>();
    SamplingRecord()->tarvoMandatoryEvents = std::vector<std::string>{"game_over"};
    Handler::SetPlayerRecordTarvoAnalytics(false);
    Dispatcher::SendEvent("play_pressed");
    Dispatcher::SendEvent("game_over");
    Dispatcher::SendAdEvent("ad_reward_displayed");
    EXPECT_EQ(FlushedNames(), std::vector<std::string>{"game_over"});
    // The flag holds back the back end only; the social provider still gets all three events, the
    // ad event included.
    EXPECT_EQ(m_analytics.AppEvents().size(), 3u);
    // The default is 1, so reading 0 proves that the flag was really stored.
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(Handler::PREF_RECORDANALYTICS, 1), 0);

    // Without a sampling record nothing is mandatory, and the flag survives the next Initialize.
    SamplingRecord().reset();
    Handler::Initialize(std::string("p1"));
    m_analytics.Clear();
    Dispatcher::SendEvent("game_over");
    EXPECT_TRUE(FlushedNames().empty());
    EXPECT_EQ(m_analytics.AppEvents().size(), 1u);
}

TEST_F(AnalyticsDispatcherTest, AProviderThatThrowsLosesOnlyItsOwnCall) {
    auto broken = std::make_shared<ThrowingProvider>();
    // The handler gives out only a constant view of its list. The broken provider goes in front,
    // so its exception comes before the others have had their turn.
    auto& providers =
        const_cast<std::vector<std::shared_ptr<Core::Analytics::Provider>>&>(Handler::Providers());
    providers.insert(providers.begin(), broken);
    Dispatcher::SendEvent("still_sent");
    EXPECT_EQ(FlushedNames(), std::vector<std::string>{"still_sent"});
    EXPECT_EQ(m_analytics.AppEvents().back().name, "still_sent");
}

TEST_F(AnalyticsDispatcherTest, TheThirtiethEventSendsABatchOfThirtyAndInitializeFlushesAndRestartsTheOrder) {
    // The first 30 events leave as one batch without a flush, and the 31st waits in the cache.
    for (int i = 0; i < 31; ++i) {
        Dispatcher::SendEvent("e", "i", JsonValue(i));
    }
    ASSERT_EQ(m_analytics.Batches().size(), 1u);
    EXPECT_EQ(m_analytics.Batches()[0].Size(), 30u);
    EXPECT_EQ(Tarvo().CachedCount(), 1u);

    // Initialize sends the one waiting event as a second batch and sets the counter back, so the
    // next event has order 0.
    Handler::Initialize(std::string("p1"));
    ASSERT_EQ(m_analytics.Batches().size(), 2u);
    EXPECT_EQ(m_analytics.Batches()[1].Size(), 1u);
    Dispatcher::SendEvent("after");
    Handler::FlushSession();
    EXPECT_EQ(m_analytics.Records().back().Get("order").AsInt(), 0);
}

} // namespace
