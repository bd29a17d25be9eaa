/*
 * Checks how a JSON answer turns into typed objects and which of them end up in the cache. Most
 * tests need no server: they build handlers straight from tables, or fill the cache by hand. A
 * handler merges its hits into the cache while it is constructed, so the order in which handlers
 * are built decides which copy a later lookup returns. Records under extra_data go to an event
 * instead. The last test takes the whole path, from a queued request through the test backend to
 * the client's cache.
 */
#include "backend/BaseServer.h"
#include "backend/Player.h"
#include "backend/RequestBaseBehaviour.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/ServerCache.h"
#include "backend/ServerObjectFactory.h"
#include "backend/TarvoEvents.h"
#include "engine/GameObject.h"
#include "tests/backend/BackendFixture.h"

#include <gtest/gtest.h>

using Tarvo::ResponseObjectHandler;
using Tarvo::ServerCache;

namespace {

// The tests vary two values: updated_on decides which of two copies with the same id is kept, and
// country shows which copy a lookup returned.
JsonTable PlayerTable(const std::string& id, std::int64_t updated, const char* country = "GB") {
    return JsonTable{
        {"object_type", "player"}, {"object_id", id}, {"updated_on", updated}, {"country", country}};
}

class AnswerHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::Player>("player"); }
    // GoogleTest builds a new fixture for each test, so every test starts with its own cache;
    // handlers within one test share it.
    std::shared_ptr<ServerCache> m_cache = std::make_shared<ServerCache>(nullptr);
};

} // namespace

TEST_F(AnswerHandlerTest, UnusualShapesAreNormalisedAndUnknownIdsKeepTheirPlace) {
    // Here the record sits at the top level under its own id, with no hits or order table. The
    // handler has to build the order {"p1"} from object_id.
    JsonTable resources{{"object_id", "p1"}, {"p1", PlayerTable("p1", 1)}, {"creation_key", "K"}};
    ResponseObjectHandler handler(resources, m_cache.get());
    EXPECT_EQ(handler.GetOrder(), std::vector<std::string>{"p1"});
    EXPECT_EQ(handler.GetObjectId(), "p1");
    EXPECT_EQ(handler.GetCreationKey(), "K");
    EXPECT_TRUE(handler.GetHit<TarvoObjects::Player>("p1"));

    JsonTable listed{{"hits", JsonTable{{"a", PlayerTable("a", 1)}}}, {"order", JsonList{"a", "missing"}}};
    ResponseObjectHandler partial(listed, m_cache.get());
    // The two counts differ on purpose: the order lists "a" and "missing", which gives 2, but only
    // "a" came with a record, which gives 1.
    EXPECT_EQ(partial.GetNumHits(), 2);
    EXPECT_EQ(partial.GetNumHitIDs(), 1);
    // Index 1 is within the order but its id has no record; -1 and 2 lie just outside. All three
    // give an empty result.
    EXPECT_FALSE(partial.GetHitFromIndex(1));
    EXPECT_FALSE(partial.GetHitFromIndex(-1));
    EXPECT_FALSE(partial.GetHitFromIndex(2));
    EXPECT_FALSE(partial.GetHit("missing"));
}

TEST_F(AnswerHandlerTest, ANewerCachedCopyWinsAndAnAnswerDroppedByTheCacheStaysReadable) {
    ResponseObjectHandler first(
        JsonTable{{"hits", JsonTable{{"p", PlayerTable("p", 5, "GB")}}}, {"order", JsonList{"p"}}},
        m_cache.get());
    // Equal updated time: the cache keeps its record.
    ResponseObjectHandler same(
        JsonTable{{"hits", JsonTable{{"p", PlayerTable("p", 5, "FR")}}}, {"order", JsonList{"p"}}},
        m_cache.get());
    EXPECT_EQ(same.GetHit<TarvoObjects::Player>("p")->country, "GB");
    // Set before the newer copy arrives, so the later check shows that the mark outlives the
    // replacement of the record.
    m_cache->SetCacheItemImportant("p", true);
    ResponseObjectHandler newer(
        JsonTable{{"hits", JsonTable{{"p", PlayerTable("p", 6, "DE")}}}, {"order", JsonList{"p"}}},
        m_cache.get());
    // This handler was built from the "GB" table, yet it reads "DE": the cached copy with time 6
    // goes ahead of its own with time 5.
    EXPECT_EQ(first.GetHit<TarvoObjects::Player>("p")->country, "DE");
    EXPECT_TRUE(m_cache->GetObject(std::string("p"))->isImportant);
    // With the cache entry gone, the lookup falls back to the record the handler itself received.
    m_cache->RemoveObject("p");
    EXPECT_EQ(first.GetHit<TarvoObjects::Player>("p")->country, "GB");
}

TEST_F(AnswerHandlerTest, ExtraDataRaisesItsEventAndNeverEntersTheCache) {
    int events = 0;
    // Starts at a count no answer here produces, so the 0 expected below must have come from the
    // listener.
    std::size_t records = 99;
    static const char owner = 0;
    const auto listener = Tarvo::Utils::TarvoEvents::ReceivedExtraDataEvent::FromFunction(
        &owner, [&](const Tarvo::Utils::TarvoEvents::ExtraData& data) {
            ++events;
            records = data.size();
        });
    Tarvo::Utils::TarvoEvents::ReceivedExtraData.Subscribe(listener);
    ResponseObjectHandler handler(JsonTable{{"hits", JsonTable()},
                                            {"order", JsonList()},
                                            {"extra_data", JsonTable{{"freeze_requests", true}}}},
                                  m_cache.get());
    // A plain value such as freeze_requests still raises the event but is not counted as a record.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(records, 0u);
    ResponseObjectHandler withRecord(JsonTable{{"hits", JsonTable()},
                                               {"order", JsonList()},
                                               {"extra_data", JsonTable{{"x", PlayerTable("x", 1)}}}},
                                     m_cache.get());
    EXPECT_EQ(records, 1u);
    EXPECT_FALSE(m_cache->HasObject("x"));
    // The listener holds references to this test's locals, so it must be removed before they go
    // out of scope.
    Tarvo::Utils::TarvoEvents::ReceivedExtraData.Unsubscribe(listener);
}

TEST_F(AnswerHandlerTest, ASearchMatchesTypeAndTextFieldsAndAClearKeepsWhatMustStay) {
    m_cache->SetObject("a", [] {
        auto p = std::make_shared<TarvoObjects::Player>();
        p->ParseResponse(PlayerTable("a", 1, "GB"), true);
        return p;
    }());
    m_cache->SetObject("b", [] {
        auto p = std::make_shared<TarvoObjects::Player>();
        p->ParseResponse(PlayerTable("b", 1, "FR"), true);
        return p;
    }());
    auto criteria = Tarvo::CacheSearchCriteria::Of<TarvoObjects::Player>();
    criteria.fieldData["country"] = "FR";
    ASSERT_EQ(m_cache->SearchCache(criteria).size(), 1u);
    // The country condition stays in place, so "b" still matches on that field and only the text
    // "1" against the number 1 rules it out.
    criteria.fieldData["updated_on"] = "1"; // a number never matches a text
    EXPECT_TRUE(m_cache->SearchCache(criteria).empty());
    m_cache->SetCacheItemImportant("a", true);
    m_cache->Clear();
    EXPECT_TRUE(m_cache->HasObject("a"));
    EXPECT_FALSE(m_cache->HasObject("b"));
}

class GroupTest : public BackendFixture {};

namespace {
class Owner : public Core::Utils::RequestBaseBehaviour {};
class Facade : public Core::Utils::BaseServer {
public:
    explicit Facade(Core::Utils::RequestBaseBehaviour* owner) : BaseServer(owner, "Test.Facade") {}
};
} // namespace

TEST_F(GroupTest, ADestroyedOwnerDropsItsCallbacksButTheAnswerStillFillsTheCache) {
    Tarvo::Server* server = Client();
    m_backend.SetDocuments("games-settings", JsonTable{{"hits", JsonTable{{"q", PlayerTable("q", 1)}}},
                                                       {"order", JsonList{"q"}}});
    auto* object = Engine::GameObject::Create("Screen");
    Owner* owner = object->AddComponent<Owner>();
    // The counter is shared by all facades and gives each group its suffix. Resetting it before
    // the two are built makes the names below independent of earlier tests.
    Core::Utils::BaseServer::s_instanceId = 0;
    Facade facade(owner);
    Facade other(owner);
    EXPECT_EQ(facade.GetRequestGroup(), "Test.Facade0");
    EXPECT_EQ(other.GetRequestGroup(), "Test.Facade1");
    bool called = false;
    server->QueueRequest(
        MakeRequest("GET", "games-settings"), facade.GetRequestGroup(), nullptr,
        [&](const auto&) { called = true; }, nullptr);
    // Destroyed before the first pump, so the answer is handled when the owner is already gone.
    Engine::Object::Destroy(object);
    // Waiting for the cached record proves that the answer arrived; otherwise an uncalled callback
    // would prove nothing. The extra second gives a late callback time to show.
    ASSERT_TRUE(Pump([&] { return server->GetServerCache().HasObject("q"); }));
    RunSeconds(1);
    EXPECT_FALSE(called);
}
