/*
 * Runs the adventure, leaderboard and palette clients against prepared answers from the loopback
 * back end, and checks the colour parser without one. Each of the server tests pushes its reply
 * before the client asks, then runs frames until a delegate or the manager holds the result.
 * Document builds the records with the type, id and update stamp that go beside their own fields.
 */
#include "backend/JSON.h"
#include "backend/LeaderboardServer.h"
#include "backend/PaletteManager.h"
#include "backend/ServerObjectFactory.h"
#include "core/SaveDataManager.h"
#include "settings/AdventureServer.h"
#include "tests/backend/BackendFixture.h"

#include <gtest/gtest.h>

using TestSupport::LoopbackBackend;

namespace {

JsonTable Document(const char* type, const std::string& id, JsonTable fields) {
    fields.Set("object_type", type);
    fields.Set("object_id", id);
    fields.Set("updated_on", 1);
    return fields;
}

// Adds nothing to PaletteBase; it gives the PaletteManager template a type of its own to be
// registered and fetched.
class TestPalette : public TarvoObjects::PaletteBase {};

class DormantServersTest : public BackendFixture {};

TEST_F(DormantServersTest, AdventureFriendsAreGroupedByTheLevelTheyReached) {
    StartGameClientWithPlayer();
    struct Delegate : AdventureServer::IDelegate {
        // Empty until the callback comes, so the wait can tell an empty map from no answer.
        std::optional<std::map<int, std::vector<std::string>>> friends;
        void GotAdventureFriends(std::map<int, std::vector<std::string>> map) override {
            friends = std::move(map);
        }
    } delegate;
    // f1 and f2 both stand at level 3 and so share one entry, while f3 is a friend without a
    // progress record. The progress keys join friend id and type name.
    JsonTable helpers{
        {"friends", Document("player_friend_collection", "friends",
                             JsonTable{{"facebook_friend_ids",
                                        JsonList{JsonValue("f1"), JsonValue("f2"), JsonValue("f3")}}})},
        {"f1_dorix_player_adventure_progress",
         Document("dorix_player_adventure_progress", "f1_dorix_player_adventure_progress",
                  JsonTable{{"current_level", 3}, {"facebook_id", "f1"}})},
        {"f2_dorix_player_adventure_progress",
         Document("dorix_player_adventure_progress", "f2_dorix_player_adventure_progress",
                  JsonTable{{"current_level", 3}, {"facebook_id", "f2"}})}};
    m_backend.PushReply(
        {200, LoopbackBackend::Success(
                  JsonTable{{"hits", JsonTable()}, {"order", JsonList()}, {"helper_objects", helpers}})});
    AdventureServer server(&delegate);
    server.GetAdventureFriends();
    ASSERT_TRUE(Pump([&] { return delegate.friends.has_value(); }));
    EXPECT_EQ(*delegate.friends, (std::map<int, std::vector<std::string>>{{3, {"f1", "f2"}}}))
        << "a friend without progress is left out";
}

TEST_F(DormantServersTest, LeaderboardScoresComeHighestFirstWithTheFirstHitAmongThem) {
    StartGameClientWithPlayer();
    struct Delegate : TarvoServer::LeaderboardServer::IDelegate {
        std::vector<int> scores;
        bool done = false;
        void LeaderboardSuccess(std::vector<std::shared_ptr<TarvoObjects::HighScoreObject>> list) override {
            for (const auto& score : list) {
                scores.push_back(score->score);
            }
            done = true;
        }
        // A failure also ends the wait, so the test fails on the empty list at once and not after
        // the time limit.
        void LeaderboardFail(const JsonTable&) override { done = true; }
    } delegate;
    // Registered before the reply arrives, so that high_score records can be built as
    // HighScoreObject.
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::HighScoreObject>("high_score");
    // The hit scores 7 and the helpers 5 and 9, so putting the hit before or after the helpers
    // cannot give 9, 7, 5; it has to be sorted in between them.
    m_backend.PushReply(
        {200,
         LoopbackBackend::Success(JsonTable{
             {"hits", JsonTable{{"me", Document("high_score", "me", JsonTable{{"score", 7}})}}},
             {"order", JsonList{JsonValue("me")}},
             {"helper_objects", JsonTable{{"a", Document("high_score", "a", JsonTable{{"score", 5}})},
                                          {"b", Document("high_score", "b", JsonTable{{"score", 9}})}}}})});
    TarvoServer::LeaderboardServer server(&delegate);
    server.GetLeaderboard("weekly");
    ASSERT_TRUE(Pump([&] { return delegate.done; }));
    EXPECT_EQ(delegate.scores, (std::vector<int>{9, 7, 5}));
    const auto sent = m_backend.Requests().back();
    // The expected path starts with two slashes, and the code goes out as a list even for a single
    // leaderboard.
    EXPECT_EQ(sent.rawPath, "//high-score");
    EXPECT_EQ(JSON::JsonEncode(sent.args.Get("code")).value_or(""), "[\"weekly\"]");
}

TEST_F(DormantServersTest, PalettesFollowTheirOrderAndTheColourBlindSwitch) {
    StartGameClientWithPlayer();
    Tarvo::ServerObjectFactory::RegisterType<TestPalette>("test_palette");
    JsonTable hits;
    // Only cb gets the client id ColorBlind; the other two use their own id, so the switch below
    // has exactly one palette to find.
    for (const char* id : {"p1", "p2", "cb"}) {
        hits.Set(id, Document("test_palette", id,
                              JsonTable{{"client_id", std::string(id) == "cb" ? "ColorBlind" : id}}));
    }
    // The answer's own order puts p1 first and the palette_order record puts p2 first; the checks
    // below show that the record decides.
    m_backend.PushReply(
        {200, LoopbackBackend::Success(JsonTable{
                  {"hits", hits},
                  {"order", JsonList{JsonValue("p1"), JsonValue("p2"), JsonValue("cb")}},
                  {"helper_objects",
                   JsonTable{{"order", Document("palette_order", "order",
                                                JsonTable{{"ordered_palette_ids",
                                                           JsonList{JsonValue("p2"), JsonValue("p1"),
                                                                    JsonValue("cb")}}})}}}})});
    // No other call in this test asks for palettes, so the reply and the type registration must be
    // in place before this one.
    auto* palettes = Tarvo::PaletteManager<TestPalette>::Instance();
    ASSERT_TRUE(Pump([&] { return palettes->Palettes().size() == 3; }));
    EXPECT_EQ(palettes->GetPalette(0)->objectID, "p2");
    EXPECT_EQ(palettes->GetPalette(1)->objectID, "p1");
    // 4 mod 3 is 1, so the ColorBlind palette counts towards the length; with the other two alone
    // it would be 4 mod 2 = 0 and p2.
    EXPECT_EQ(palettes->GetPalette(4)->objectID, "p1") << "indexes past the list wrap";
    // No frame runs between this and the next check, so the switch takes effect on the palettes
    // already held, without a new fetch.
    Core::Utils::SaveDataManager::SetBool(SaveKeys::Palette::COLOR_BLIND_ON, true);
    EXPECT_EQ(palettes->GetPalette(0)->objectID, "cb");
}

TEST(PaletteColours, HexTextsNamesAndTheDarkerShade) {
    using Manager = Tarvo::PaletteManager<TestPalette>;
    EXPECT_EQ(Manager::GetColorFromHex("ff0000", false), (Engine::Color{255, 0, 0, 255}));
    // The short form doubles each digit: 0f08 stands for 00 ff 00 88, and hex 88 is 136. Without
    // alpha digits the colour is opaque.
    EXPECT_EQ(Manager::GetColorFromHex("#0f08", false), (Engine::Color{0, 255, 0, 136}));
    EXPECT_EQ(Manager::GetColorFromHex("red", false), (Engine::Color{255, 0, 0, 255}));
    // Both darker results fit a 15% blend towards opaque black: 255 × 0.85 = 216.75 gives 217, and
    // in the next check alpha 0 rises by 255 × 0.15 = 38.25 to 38.
    EXPECT_EQ(Manager::GetColorFromHex("#ffffff", true), (Engine::Color{217, 217, 217, 255}));
    EXPECT_EQ(Manager::GetColorFromHex("#00000000", true), (Engine::Color{0, 0, 0, 38}));
}

} // namespace
