/*
 * Checks the request functions from the call down to what the back end receives. One table-driven
 * test calls most of them in turn, inspects the queued item for its cache, retry and grouping
 * rules, then compares the request that arrives. The others cover what a table cannot show:
 * answers that come only from the cache, sending while requests are frozen, consent uploads before
 * a player exists or after a restart, and the callbacks of the competitions facade. They rely on
 * the fixture to start the client and to pump it until a condition holds.
 */
#include "backend/GDPRServer.h"
#include "backend/JSON.h"
#include "backend/requests/AdRequests.h"
#include "backend/requests/CrossPromotion.h"
#include "backend/requests/Debug.h"
#include "backend/requests/GDPR.h"
#include "backend/requests/PostcardsRequest.h"
#include "backend/requests/Quests.h"
#include "backend/requests/TarvoAnalytics.h"
#include "settings/CompetitionsServer.h"
#include "settings/DorixServer.h"
#include "settings/LevelBlockTemplate.h"
#include "settings/LevelSettings.h"
#include "settings/PostcardData.h"
#include "settings/Quest.h"
#include "settings/QuestOrder.h"
#include "settings/requests/AdventureProgress.h"
#include "settings/requests/Competitions.h"
#include "settings/requests/Levels.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/loopback/LoopbackAnalytics.h"
#include "tests/support/loopback/LoopbackCompetitions.h"
#include "tests/support/loopback/LoopbackConsent.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using TestSupport::LoopbackBackend;
using Criteria = Tarvo::CacheSearchCriteria;

namespace {

// The options a caller passes where the function takes its group and time-out from them.
template <class T = TarvoRequests::BaseOptions, class... A>
T Options(A&&... args) {
    // The arguments go to the constructor of the options type, then the group and time-out are
    // overwritten. "caller" and 7 are recognisable values, so a row that expects them proves that
    // the function passed on the caller's settings instead of its own.
    T options(std::forward<A>(args)...);
    options.requestGroupId = "caller";
    options.cacheTimeOut = 7;
    return options;
}

// One request function and everything expected of it. The first fields describe the request as it
// arrives, the later ones the item as it waits in the queue; the last two default to false because
// few rows need them.
struct Row {
    const char* function;
    // Makes the call with null callbacks, since the table checks only the outgoing side.
    std::function<void()> call;
    const char* method;
    const char* rawPath; // as the back end receives it
    JsonTable args;      // besides "limit" 1000 and "sort_by" "new" (none at all where noted)
    bool baseArgs;
    bool cacheToDisk;
    int hitSearches; // 0 or 1
    int helperSearches;
    // An empty string and no value are different expectations here: the consent update expects a
    // group that is present but empty.
    std::optional<std::string> group;
    std::int64_t cacheTimeOut;
    bool retryFromDisk = false;
    bool ignoresFreeze = false;
};

class RequestFunctionsTest : public BackendFixture {
protected:
    // Finds the first request with this exact method and raw path, slashes included, and returns a
    // copy. Having no value until one arrives makes it usable as a condition to pump on.
    std::optional<LoopbackBackend::Received> ReceivedAt(const std::string& method,
                                                        const std::string& rawPath) const {
        for (const auto& received : m_backend.Requests()) {
            if (received.method == method && received.rawPath == rawPath) {
                return received;
            }
        }
        return std::nullopt;
    }
};

// Each row goes through the same steps: call, find the queued item, check its rules, wait for the
// request, compare the arguments. The client is started with a player because the test also
// expects a valid signature.
TEST_F(RequestFunctionsTest, EachFunctionSendsItsMethodEndpointArgumentsAndCacheRules) {
    StartGameClientWithPlayer();
    using namespace DorixRequests;
    using namespace TarvoRequests;
    // The element passed to the consent update; the list after it is the same data in the form
    // expected on the wire.
    auto element = std::make_shared<TarvoObjects::GDPRConsentRecord::Element>();
    element->consentID = "v2";
    element->status = "consented";
    element->deviceTime = 123;
    const JsonList consentList{
        JsonValue(JsonTable{{"consent_id", "v2"}, {"status", "consented"}, {"device_time", 123}})};

    const Row rows[] = {
        {"RequestLevels",
         [] {
             Levels::RequestLevels(Options(), Criteria::Of<DorixServerObjects::LevelSettings>(), nullptr,
                                   nullptr, nullptr);
         },
         "GET",
         "//dorix/levels-new",
         {},
         true,
         true,
         1,
         0,
         "caller",
         7},
        {"RequestAdventureProgress",
         [] { AdventureProgress::RequestAdventureProgress(Options(), nullptr, nullptr, nullptr); },
         "GET",
         "//dorix/adventure-progress",
         {},
         true,
         false,
         0,
         0,
         "caller",
         7},
        {"UpdateAdventureProgress",
         [] {
             // The three constructor values are told apart by name on arrival: 4 becomes level_id,
             // 3 max_stars and 900 high_score.
             AdventureProgress::UpdateAdventureProgress(
                 Options<AdventureProgress::UpdateAdventureProgressOptions>(4, 3, 900), nullptr, nullptr,
                 nullptr);
         },
         "PUT",
         "//dorix/adventure-progress",
         {{"level_id", 4}, {"max_stars", 3}, {"high_score", 900}},
         true,
         false,
         0,
         0,
         "caller",
         7},
        {"GetCompetitions",
         [] { Competitions::GetCompetitions(Options(), nullptr, nullptr, nullptr); },
         "GET",
         "/competitions",
         {},
         true,
         false,
         0,
         0,
         "caller",
         7},
        {"GetCompetition",
         [] {
             // GetCompetition puts its own time-out into the options, so this row expects that
             // constant where the other rows with a caller's group expect 7.
             auto options = Options<Competitions::GetCompetitionOptions>("xmas1");
             Competitions::GetCompetition(options, nullptr, nullptr, nullptr);
         },
         "GET",
         "/competitions/xmas1",
         {},
         true,
         false,
         0,
         0,
         "caller",
         Competitions::GET_COMPETITION_CACHE_TIME_OUT},
        {"SendCompetitonDorixScore",
         [] {
             // The first value ends up in the path, as competitions/c1, and only the team and the
             // score are sent as arguments.
             Competitions::SendCompetitonDorixScore(
                 Options<Competitions::SendCompetitonDorixScoreOptions>("c1", "red", 12), nullptr, nullptr,
                 nullptr);
         },
         "PUT",
         "/competitions/c1",
         {{"team_id", "red"}, {"score", 12}},
         true,
         false,
         0,
         0,
         "caller",
         7},
        {"MopubILRD",
         [] {
             // The device time does not fit in 32 bits, so the row spells out a 64-bit integer and
             // would catch a value cut short on the way.
             AdRequests::MopubILRD(
                 Options<AdRequests::MopubILDROptions>("vendor", "{\"r\":1}", 1767225600123), nullptr,
                 nullptr);
         },
         "POST",
         "/mopub-impressions",
         {{"vendor_id", "vendor"},
          {"ildr_response", "{\"r\":1}"},
          {"device_time_ms", std::int64_t{1767225600123}}},
         true,
         false,
         0,
         0,
         "caller",
         7},
        {"RequestCrossPromotion",
         [] { CrossPromotion::RequestCrossPromotion(Options(), nullptr, nullptr, nullptr); },
         "GET",
         "/cross-promotion",
         {},
         true,
         true,
         0,
         0,
         "caller",
         7},
        {"GDPR.Update",
         [&] { GDPR::Update(Options<GDPR::GDPROptions>(std::vector{element}), nullptr, nullptr, nullptr); },
         "PUT",
         "/gdpr/consent",
         {{"consent_list", consentList}},
         true,
         false,
         0,
         0,
         std::string(),
         0,
         true,
         true},
        {"GetPostcards",
         [] {
             PostcardsRequest::GetPostcards(Options(), Criteria::Of<TarvoObjects::PostcardData>(), nullptr,
                                            nullptr, nullptr);
         },
         "GET",
         "//postcards",
         {},
         true,
         true,
         1,
         0,
         "caller",
         7},
        {"TarvoAnalytics.Send",
         [] {
             // With the flag false, the events are the only argument beyond the common ones. The
             // row also expects both a retry from disk and sending during a freeze, as the consent
             // update does.
             TarvoAnalytics::Send(Options<TarvoAnalytics::AnalyticsOptions>(JsonList{JsonValue("e")}, false),
                                  nullptr, nullptr);
         },
         "POST",
         "/analytics_events",
         {{"events", JsonList{JsonValue("e")}}},
         true,
         false,
         0,
         0,
         "caller",
         7,
         true,
         true},
        {"Debug.DebugDump",
         [] { Debug::DebugDump(Options<Debug::DebugDumpOptions>("log", "boot"), nullptr, nullptr, nullptr); },
         "POST",
         "/debug-dump",
         {{"log_text", "log"}, {"log_category", "boot"}},
         true,
         false,
         0,
         0,
         "caller",
         7},
        {"GetQuests",
         [] {
             // The only row with a helper search as well as a hit search: the quests are the hits,
             // their order comes as a helper object.
             Quests::GetQuests(Options<Quests::QuestsOptions>(), Criteria::Of<TarvoObjects::Quest>(),
                               {Criteria::Of<TarvoObjects::QuestOrder>()}, nullptr, nullptr, nullptr);
         },
         "GET",
         "/quests",
         {},
         true,
         true,
         1,
         1,
         "caller",
         7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        // Drops the requests of earlier rows, since two rows may share a path or a method and an
        // old request must not satisfy the new wait.
        m_backend.ClearRequests();
        row.call();
        std::shared_ptr<Tarvo::QueueItem> item;
        // Takes an active item with the row's method; if several match, the last one in the queue
        // wins. Keeping a shared pointer lets the test go on reading the item after it has left
        // the queue.
        for (const auto& candidate : Tarvo::Server::Instance()->GetRequestQueue()) {
            if (candidate->IsActive() && candidate->request && candidate->request->method == row.method) {
                item = candidate;
            }
        }
        ASSERT_TRUE(item);
        const Tarvo::Request& request = *item->request;
        EXPECT_EQ(request.cacheToDisk, row.cacheToDisk);
        EXPECT_EQ(request.hitCacheSearch.has_value(), row.hitSearches == 1);
        // A request without any helper search counts as 0, so one column covers both the missing
        // and the filled list.
        EXPECT_EQ(request.helperCacheSearch ? static_cast<int>(request.helperCacheSearch->size()) : 0,
                  row.helperSearches);
        EXPECT_EQ(request.retryRequestFromDisk, row.retryFromDisk);
        EXPECT_EQ(request.ignoreFrozenRequestsFlag, row.ignoresFreeze);
        // Even a call with null callbacks leaves one entry, and that entry carries the request
        // group.
        ASSERT_EQ(item->callbacks.size(), 1u);
        EXPECT_EQ(item->callbacks[0].group, row.group);
        EXPECT_EQ(item->cacheTimeout, row.cacheTimeOut);
        EXPECT_EQ(item->responseTimeout, -1.f);

        ASSERT_TRUE(Pump([&] { return ReceivedAt(row.method, row.rawPath).has_value(); }))
            << "nothing reached " << row.method << " " << row.rawPath;
        const LoopbackBackend::Received received = *ReceivedAt(row.method, row.rawPath);
        EXPECT_TRUE(received.hashValid);
        JsonTable expected;
        if (row.baseArgs) {
            expected = JsonTable{{"limit", 1000}, {"sort_by", "new"}};
        }
        // Added on top of the common arguments, so limit 1000 and sort_by "new" are expected along
        // with the row's own keys.
        for (const auto& [key, value] : row.args) {
            expected.Set(key, value);
        }
        // Encoding both sides compares the whole table, nested lists included, so an argument too
        // many fails just like a missing one.
        EXPECT_EQ(JSON::JsonEncode(received.args).value_or(""), JSON::JsonEncode(expected).value_or(""));
        // Waits for the item to finish; otherwise the search of the next row could pick up this
        // one when both use the same method.
        ASSERT_TRUE(Pump([&] { return !item->IsActive(); }));
    }
}

// The templates ship with the game, so the function must answer from the cache and leave the
// network alone.
TEST_F(RequestFunctionsTest, LevelTemplatesAreAnsweredFromTheCacheOnlyAndNeverSent) {
    StartGameClientWithPlayer();
    int answers = 0;
    // Counts only answers that hold hits. It is passed for two callbacks, so a second filled
    // answer through either of them would raise the total to 2.
    const auto count = [&](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
        answers += answer->GetNumHits() > 0 ? 1 : 0;
    };
    DorixRequests::Levels::RequestLevelTemplates(Criteria::Of<DorixServerObjects::LevelBlockTemplate>(),
                                                 nullptr, count, count);
    // Checked before any pumping, so the answer must have come within the call itself.
    EXPECT_EQ(answers, 1) << "the shipped templates, at once";
    // Gives a request that was queued by mistake time to reach the back end before the paths are
    // checked.
    RunSeconds(2);
    for (const auto& received : m_backend.Requests()) {
        EXPECT_NE(received.path, "dorix/level-templates");
    }
}

// Covers two rules of the analytics function: a batch goes out although requests are frozen, and
// the force key appears only when its flag is set.
TEST_F(RequestFunctionsTest, AnAnalyticsBatchIsSentWhileFrozenAndSendsNoForceKeyUnlessSet) {
    StartGameClientWithPlayer();
    m_backend.SetFreeze(true);
    m_backend.SetDocuments("elsewhere", JsonTable{{"hits", JsonTable()}, {"order", JsonList()}});
    // The client learns of the freeze from an answer, so an ordinary request is sent first and the
    // test waits until the client reports itself frozen. Only then do the analytics calls prove
    // anything.
    Tarvo::Server::Instance()->QueueRequest(MakeRequest("GET", "elsewhere", JsonTable{{"n", 1}}),
                                            std::nullopt, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Pump([&] { return Tarvo::Server::Instance()->GetRequestsFrozen(); }));
    auto* analytics = m_backend.FeatureOf<TestSupport::LoopbackAnalytics>();
    const JsonList events{JsonValue(JsonTable{{"event", "play_pressed"}})};
    TarvoRequests::TarvoAnalytics::Send(TarvoRequests::TarvoAnalytics::AnalyticsOptions(events, false),
                                        nullptr, nullptr);
    TarvoRequests::TarvoAnalytics::Send(TarvoRequests::TarvoAnalytics::AnalyticsOptions(events, true),
                                        nullptr, nullptr);
    // Both batches have to arrive while the freeze is still on, as nothing in the test lifts it.
    ASSERT_TRUE(Pump([&] { return analytics->EventBatches().size() == 2; }));
    // The two go out together, so in either order.
    int forced = 0;
    // The order is open, so the loop counts the batches with the key instead of relying on an
    // index. Exactly one of the two calls set the flag, hence 1.
    for (const auto& batch : analytics->EventBatches()) {
        EXPECT_EQ(JSON::JsonEncode(batch.args.Get("events")).value_or(""),
                  JSON::JsonEncode(events).value_or(""));
        if (batch.args.Contains("force_record_analytics")) {
            EXPECT_TRUE(batch.args.Get("force_record_analytics").AsBool(false));
            ++forced;
        }
    }
    EXPECT_EQ(forced, 1) << "the key is absent, not false, without the flag";
}

// Only the bootstrap is run, without the step that creates a player. A consent must not wait for
// an identity, so the upload is expected with an empty player id.
TEST_F(RequestFunctionsTest, AConsentGivenBeforeThePlayerExistsIsSentAtOnceWithoutAPlayerId) {
    DorixServer::Instance()->BootStrap();
    TarvoServer::GDPRServer consent(nullptr);
    // The arguments map straight onto the uploaded element: false becomes the status "refused" and
    // 55 the device time.
    consent.UpdateGDPRAgreed("v3", false, 55);
    auto* uploads = m_backend.FeatureOf<TestSupport::LoopbackConsent>();
    ASSERT_TRUE(Pump([&] { return uploads->Uploads().size() == 1; }));
    const auto upload = uploads->Uploads()[0];
    EXPECT_EQ(upload.authPlayerId, "");
    ASSERT_EQ(upload.consentList.Size(), 1u);
    EXPECT_EQ(JSON::JsonEncode(upload.consentList).value_or(""),
              JSON::JsonEncode(JsonList{JsonValue(JsonTable{
                                   {"consent_id", "v3"}, {"status", "refused"}, {"device_time", 55}})})
                  .value_or(""));
}

// The server drops the connection on the first upload. The request must survive in the cache file
// and be sent by the next run without the consent being given again.
TEST_F(RequestFunctionsTest, AConsentUploadLeftUnansweredIsSentAgainOnTheNextRun) {
    StartGameClientWithPlayer();
    LoopbackBackend::Reply dropped;
    dropped.closeWithoutAnswer = true;
    // Queued before the upload is made, so that the upload is the request that meets the dropped
    // connection.
    m_backend.PushReply(dropped);
    // The server object is a temporary that is gone after this statement, so the queued upload
    // cannot depend on it.
    TarvoServer::GDPRServer(nullptr).UpdatePrivacyPolicyAgreed("pp1", true, 77);
    // The count is tested first because taking the last element of an empty list is undefined.
    ASSERT_TRUE(Pump(
        [&] { return m_backend.RequestCount() > 0 && m_backend.Requests().back().path == "gdpr/consent"; }));
    // Writes the pending request to disk; this is the state that the restarted client reads.
    Tarvo::Server::Instance()->WriteOutCache(false);

    Restart();
    // No consent call follows the restart, so an upload seen now can only come from the saved
    // request.
    DorixServer::Instance()->BootStrap();
    auto* uploads = m_backend.FeatureOf<TestSupport::LoopbackConsent>();
    ASSERT_TRUE(Pump([&] { return uploads->Uploads().size() == 1; }));
    EXPECT_EQ(uploads->Uploads()[0].consentList.Size(), 1u);
}

// Records each callback as a short word in the order of arrival, and gives a null competition a
// word of its own so that a test can tell "succeeded without a hit" from "failed".
struct CompetitionDelegate : CompetitionsServer::IDelegate {
    std::vector<std::string> calls;
    std::shared_ptr<DorixServerObjects::Competition> competition;
    void GetCompetitionSuccess(std::shared_ptr<DorixServerObjects::Competition> c) override {
        calls.push_back(c ? "got" : "got none");
        competition = c;
    }
    void GetCompetitionFail() override { calls.push_back("get failed"); }
    void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler>) override {
        calls.push_back("list");
    }
    void GetCompetitionsFail() override { calls.push_back("list failed"); }
    void SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition> c) override {
        calls.push_back(c ? "sent" : "sent none");
    }
    void SendCompetitionScoreFail() override { calls.push_back("send failed"); }
};

// Runs the facade through its outcomes in sequence. Each step waits for the call count to grow by
// one before reading the last entry, so the entry belongs to the request just made.
TEST_F(RequestFunctionsTest, TheCompetitionsFacadeForwardsFirstHitsOrNullAndFailures) {
    StartGameClientWithPlayer();
    auto* competitions = m_backend.FeatureOf<TestSupport::LoopbackCompetitions>();
    // Team "red" starts with 5 points, so the later score of 10 should leave it with 15.
    competitions->PutCompetition(
        "c1", JsonTable{{"teams", JsonList{JsonValue(JsonTable{{"team_id", "red"}, {"score", 5}})}}});
    CompetitionDelegate delegate;
    CompetitionsServer server(&delegate);
    EXPECT_FALSE(server.GetRequestGroup()) << "a plain delegate owns no requests";

    DorixRequests::Competitions::GetCompetitionOptions options("c1");
    server.GetCompetition(options);
    // The time-out is written back into the caller's object, so the options no longer hold the
    // value they had before the call.
    EXPECT_EQ(options.cacheTimeOut, DorixRequests::Competitions::GET_COMPETITION_CACHE_TIME_OUT);
    ASSERT_TRUE(Pump([&] { return delegate.calls.size() == 1; }));
    EXPECT_EQ(delegate.calls.back(), "got");
    server.SendCompetitionDorixScore({"c1", "red", 10});
    ASSERT_TRUE(Pump([&] { return delegate.calls.size() == 2; }));
    EXPECT_EQ(delegate.calls.back(), "sent");
    EXPECT_EQ(competitions->TeamScore("c1", "red"), 15);

    // An id the back end does not know is still a success for the facade: the delegate gets a null
    // competition, not the failure callback.
    DorixRequests::Competitions::GetCompetitionOptions missing("none");
    server.GetCompetition(missing);
    ASSERT_TRUE(Pump([&] { return delegate.calls.size() == 3; }));
    EXPECT_EQ(delegate.calls.back(), "got none");
    // The HTTP status is 200 and only the envelope says 404, so the failure has to be read from
    // the body of the answer.
    m_backend.PushReply({200, LoopbackBackend::Envelope(404, "no", JsonTable(), std::nullopt)});
    server.GetCompetitions();
    ASSERT_TRUE(Pump([&] { return delegate.calls.size() == 4; }));
    EXPECT_EQ(delegate.calls.back(), "list failed");
}

} // namespace
