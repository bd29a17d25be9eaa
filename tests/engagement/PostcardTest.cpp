/*
 * Checks postcards from the back end's list to the card on the canvas. The fixture starts a
 * loopback back end that serves both the list and the packs, and points the manager's asset
 * address at it. The main case puts its postcards in before booting, then follows two of them
 * through fetching, showing, being marked as seen and closing. A separate case tries the path
 * rules alone, with no game or back end. The asset address is static, so both put the default back
 * when done.
 */
#include "engagement/Postcard.h"
#include "backend/JSON.h"
#include "core/AssetDownloadManager.h"
#include "core/BucketKeyTable.h"
#include "core/ContentPack.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "engagement/PostcardManager.h"
#include "engine/SceneManager.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackAssets.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackPostcards.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using UI::PostcardManager;

// Builds a content pack in memory. The greeting is pasted into the JSON as it is, so it must not
// hold a double quote or a backslash. The text widget has no name and is found later as
// "Card/text", while the button is found by its name, "Card/CONTINUE".
std::string WinterPack(const std::string& greeting) {
    const std::string manifest = R"({"main": "Main", "objects": {"Main": {"assetType": "DEFAULT",
        "size": [800, 1000], "background": "#fff4e0", "widgets": [
        {"kind": "image", "picture": "card.png", "rect": [0, 0, 800, 600]},
        {"kind": "text", "text": ")" +
                                 greeting + R"(", "rect": [40, 640, 720, 120], "color": "#40302a"},
        {"kind": "button", "name": "CONTINUE", "text": "OK", "rect": [250, 820, 300, 120]}]}}})";
    std::string error;
    // An 8 by 6 picture is enough, as it has the same proportions as its 800 by 600 place on the
    // card.
    return *Core::AssetDownload::ContentPack::Build(
        JSON::JsonDecode(manifest), {{"card.png", *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(8, 6))}},
        error);
}

class PostcardTest : public ::testing::Test {
protected:
    // The game is not booted here, so a test can fill the back end first and have its postcards
    // there from the first request.
    void SetUp() override {
        ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
        m_assets = m_backend.FeatureOf<TestSupport::LoopbackAssets>();
        PostcardManager::SetAssetBaseAddress(m_assets->UrlOf("postcards/"));
    }
    void TearDown() override {
        TestSupport::StopOnline(m_game, m_backend);
        PostcardManager::SetAssetBaseAddress(PostcardManager::DEFAULT_ASSET_BASE_ADDRESS);
    }
    // The path is relative to the asset address, and start and end are epoch times in
    // milliseconds.
    void PutPostcard(const std::string& id, const std::string& path, const std::string& location,
                     std::int64_t start, std::int64_t end) {
        JsonTable postcard;
        postcard.Set("name", JsonValue(id));
        postcard.Set("location", JsonValue(location));
        postcard.Set("unity_asset_bundle_url", JsonValue(path));
        postcard.Set("unity_asset_bundle_version", JsonValue(1));
        postcard.Set("start", JsonValue(start));
        postcard.Set("end", JsonValue(end));
        m_backend.FeatureOf<TestSupport::LoopbackPostcards>()->PutPostcard(id, std::move(postcard));
    }
    static std::vector<UI::Postcard*> Shown() { return Engine::SceneManager::FindAll<UI::Postcard>(); }

    // Members are destroyed in reverse order, so the game goes before the back end it is connected
    // to.
    TestSupport::LoopbackBackend m_backend;
    TestSupport::LoopbackAssets* m_assets = nullptr;
    TestSupport::GameHarness m_game;
};

TEST_F(PostcardTest, ADuePostcardIsShownOnceFromItsPackAndPathsThatLeaveTheAddressAreRefused) {
    m_assets->Put("postcards/winter.pack", WinterPack("Season's greetings"));
    m_assets->Put("postcards/spring.pack", WinterPack("Spring is here"));
    // Times are in milliseconds: the postcards due now began a second ago and end in a day
    // (86400000), and the later one begins in an hour (3600000).
    const std::int64_t now = Core::Utils::Date::GetEpochTimeMills();
    PutPostcard("p1", "winter.pack", "BOOT", now - 1000, now + 86400000);
    PutPostcard("p2", "spring.pack", "", now - 1000, now + 86400000);
    // These would climb out of the folder, hold an empty segment, name another host, or hide dots
    // behind percent signs. They are due now like the good ones, so only their paths can keep them
    // out.
    for (const char* evil : {"../winter.pack", "a//b.pack", "x@evil.example/a.pack", "%2e%2e/a.pack"}) {
        PutPostcard(std::string("evil-") + evil, evil, "BOOT", now - 1000, now + 86400000);
    }
    PutPostcard("later", "later.pack", "BOOT", now + 3600000, now + 86400000);
    m_game.BootWithTutorialDone();
    // Requests wait for the player the first run creates.
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [] {
        return !Engine::KeyValueStore::Current().GetString(SaveKeys::Plain::AUTH_PLAYER_ID).empty();
    }));
    // Seven postcards were put in and four have refused paths, which leaves three. The one that is
    // not due yet is still listed.
    ASSERT_TRUE(
        TestSupport::RunUntil(m_game, [] { return PostcardManager::Instance()->Requests().size() == 3; }));
    const auto& requests = PostcardManager::Instance()->Requests();
    EXPECT_EQ(requests[0].m_assetBundleURL, m_assets->UrlOf("postcards/winter.pack"));
    // Being valid anywhere is what lets this one show at the AFTER_PLAY call further down.
    EXPECT_EQ(requests[1].m_location, PostcardManager::Location::ANY);

    Engine::GameObject* canvas = UI::ScreenManager::Instance()->GetCanvasObject();
    // The fetch has half a second of real time; one that runs out leaves the postcard due for the
    // next call, so a slow machine asks again.
    for (int attempt = 0; attempt < 5 && Shown().empty(); ++attempt) {
        PostcardManager::Instance()->TryToShowMessage(PostcardManager::Location::BOOT, canvas);
        // The wait also ends when the first fetch is no longer pending, so an attempt that ran out
        // of time goes on to the next call at once.
        ASSERT_TRUE(TestSupport::RunUntil(m_game, [] {
            return !Shown().empty() || !PostcardManager::Instance()->Requests()[0].m_fetchPending;
        }));
    }
    ASSERT_FALSE(Shown().empty());
    // A fetch that ran out of time may have asked once more; from here on the pack is never fetched again.
    const int winterHits = m_assets->Hits("postcards/winter.pack");
    // The first due one shows; the second is fetched ahead and waits for the next call.
    m_game.RunFrames(2);
    ASSERT_EQ(Shown().size(), 1u);
    UI::Postcard* postcard = Shown()[0];
    EXPECT_EQ(postcard->Url(), m_assets->UrlOf("postcards/winter.pack"));
    Engine::GameObject* greeting = postcard->GetGameObject()->FindChild("Card/text");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->GetComponentInChildren<Engine::Text>()->GetText(), "Season's greetings");
    // The seen record is a JSON object keyed by the full pack address. It is read before Continue
    // is pressed, so showing a postcard is enough to mark it.
    const JsonValue seen =
        JSON::JsonDecode(Core::Utils::SaveDataManager::GetString(SaveKeys::Postcards::ALREADY_SEEN, ""));
    EXPECT_TRUE(seen.Get(m_assets->UrlOf("postcards/winter.pack")).AsBool());
    EXPECT_FALSE(seen.Get(m_assets->UrlOf("postcards/spring.pack")).AsBool());

    // Continue closes it and forgets its pack.
    postcard->GetGameObject()->FindChild("Card/CONTINUE")->GetComponent<Engine::Button>()->Press();
    m_game.RunFrames(2);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(Core::AssetDownload::AssetDownloadManager::Instance()->HasPack(
        m_assets->UrlOf("postcards/winter.pack")));

    // Next call: the second postcard, at once from the pack fetched ahead; never the first again.
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [this] {
        // Both the pack and the end of its fetch are awaited, because the card is expected right
        // after the next call with no frame run in between.
        return Core::AssetDownload::AssetDownloadManager::Instance()->HasPack(
                   m_assets->UrlOf("postcards/spring.pack")) &&
               !PostcardManager::Instance()->Requests()[1].m_fetchPending;
    }));
    PostcardManager::Instance()->TryToShowMessage(PostcardManager::Location::AFTER_PLAY, canvas);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->Url(), m_assets->UrlOf("postcards/spring.pack"));
    // The first pack was dropped on closing, so showing that postcard again would need another
    // download. An unchanged hit count shows that none was made.
    EXPECT_EQ(m_assets->Hits("postcards/winter.pack"), winterHits);
    EXPECT_EQ(m_assets->Hits("later.pack"), 0);
}

TEST(PostcardAddressTest, OnlyPlainPathsBelowTheAssetAddress) {
    PostcardManager::SetAssetBaseAddress("https://assets.dorix.game/postcards/");
    // Folders, digits, dashes, underscores and single dots pass. Two dots in a row are refused
    // even inside a name, as in "a..b.pack", and so are a leading slash, a query, a fragment, a
    // percent sign and a space.
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"winter/2026.pack", true}, {"../x.pack", false}, {"a//b", false},     {"@evil.example", false},
        {"/abs.pack", false},       {"a?b=1", false},     {"a#b", false},      {"", false},
        {"a..b.pack", false},       {"a%2F..", false},    {"a b.pack", false}, {"ok-1_2.pack", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(PostcardManager::AddressOf(c.path).has_value(), c.accepted) << c.path;
    }
    // http only towards this machine.
    PostcardManager::SetAssetBaseAddress("http://assets.dorix.game/");
    // The path itself is a good one, so the refusal comes from the plain http base alone.
    EXPECT_FALSE(PostcardManager::AddressOf("a.pack"));
    PostcardManager::SetAssetBaseAddress(PostcardManager::DEFAULT_ASSET_BASE_ADDRESS);
}

} // namespace
