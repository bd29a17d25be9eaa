/*
 * Checks how promotion videos are fetched, named, remembered and dropped. After the format table,
 * which needs no game, the tests put bytes on the loopback server, ask the booted game's cache for
 * their URL and run frames until the download ends. They then compare the cache's answers with the
 * files on disk and with the server's hit count. The manual clock and a second boot stand in for
 * passing days and a new run.
 */
#include "monetisation/CrossPromotionCache.h"
#include "core/StringExtensions.h"
#include "engine/Time.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"
#include "monetisation/CrossPromotionManager.h"
#include "tests/monetisation/CrossPromotionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using Tarvo::CrossPromotionManager;

struct FormatCase {
    const char* url;
    const char* format;
};

TEST(CrossPromotionCacheFormat, TheExtensionComesFromThePathAndOnlyWhenItIsOneToFiveLettersOrDigits) {
    // The query and the fragment are cut before the extension is looked for, and its case is kept.
    // A dot counts in the last path segment alone: "v.d/../x" ends in "x" and gives nothing, and
    // neither the host's dot nor one inside a query helps.
    const FormatCase cases[] = {
        {"https://cdn.example/v/clip.mp4", "mp4"},
        {"https://cdn.example/v/clip.mp4?x=1", "mp4"},
        {"https://cdn.example/v/clip.webm#t=3", "webm"},
        {"https://cdn.example/v/CLIP.MOV", "MOV"},
        {"https://cdn.example/v/a.toolongext", ""},
        {"https://cdn.example/v.d/../x", ""},
        {"https://cdn.example/v/clip", ""},
        {"https://cdn.example/v/clip.", ""},
        {"https://cdn.example/v/clip.m-p4", ""},
        {"https://cdn.example/v/clip.mp4/", ""},
        {"https://cdn.example", ""},
        {"https://cdn.example?file=a.mp4", ""},
        {"", ""},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(CrossPromotionCache::FormatOf(c.url), c.format) << c.url;
    }
}

class CrossPromotionCacheTest : public CrossPromotionFixture {
protected:
    void SetUp() override {
        CrossPromotionFixture::SetUp();
        m_game.Boot();
    }
    void TearDown() override {
        // The limit belongs to the class and not to one cache object, so a value left here would
        // carry over into the next test.
        CrossPromotionCache::SetDownloadLimitSeconds(0);
        CrossPromotionFixture::TearDown();
    }
    // Looked up on each call, so that no reference is held across a shutdown and a new boot.
    static CrossPromotionCache& Cache() { return CrossPromotionManager::Instance()->Cache(); }
    // True says that no download is running, not that one succeeded; it also holds at once for a
    // URL that was not asked for.
    bool Downloaded(const std::string& url) {
        return Pump([&url] { return !Cache().IsDownloading(url); });
    }
};

TEST_F(CrossPromotionCacheTest, AVideoIsDownloadedOnceUnderItsDigestAndIsStillThereAfterARestart) {
    PutAsset("promo/clip.mp4", "video bytes");
    // The query is part of the digest and of the cache's key, while the server counts hits by the
    // bare path.
    const std::string url = AssetUrl("promo/clip.mp4") + "?v=2";

    // Two asks in one frame: one download.
    Cache().CacheVideo(url);
    Cache().CacheVideo(url);
    ASSERT_TRUE(Downloaded(url));
    EXPECT_EQ(AssetHits("promo/clip.mp4"), 1);

    const std::filesystem::path file = CrossPromotionCache::VideoFileOf(url, "mp4");
    EXPECT_EQ(file.parent_path(), Engine::Paths::PersistentDataPath());
    EXPECT_EQ(file.filename().string(),
              "crossPromoCachedVideo" + Core::Utils::StringExtensions::CalculateMD5Hash(url) + ".mp4");
    EXPECT_EQ(Engine::AtomicFile::ReadFile(file).value_or(""), "video bytes");
    EXPECT_EQ(Cache().GetCachedVideo(url), file);

    m_game.Shutdown();
    m_game.Boot();
    EXPECT_TRUE(Cache().IsVideoCached(url, false)) << "the list survives the run";
    Cache().CacheVideo(url);
    // Checked before any frame runs: a video already on the list must not start a download.
    EXPECT_FALSE(Cache().IsDownloading(url));

    // A file that went missing is forgotten and fetched again.
    std::filesystem::remove(file);
    // This ask is what finds the file gone and drops the entry; the hit count of 2 below is the
    // first download plus the one that follows.
    EXPECT_EQ(Cache().GetCachedVideo(url), std::nullopt);
    Cache().CacheVideo(url);
    ASSERT_TRUE(Downloaded(url));
    EXPECT_EQ(AssetHits("promo/clip.mp4"), 2);
    EXPECT_TRUE(Cache().IsVideoCached(url, false));
}

TEST_F(CrossPromotionCacheTest, ADownloadPastItsTimeLimitIsGivenUpAndLeavesNothing) {
    PutAsset("promo/slow", "late bytes", 1500);
    const std::string url = AssetUrl("promo/slow");
    // The reply is held for 1500 ms, so 0.6 seconds lies past the limit but well before the bytes.
    // With no extension in the path, the file to look for has an empty format.
    CrossPromotionCache::SetDownloadLimitSeconds(0.5);
    Cache().CacheVideo(url);
    ASSERT_TRUE(Cache().IsDownloading(url));
    m_game.RunSeconds(0.6);
    EXPECT_FALSE(Cache().IsDownloading(url));
    EXPECT_FALSE(Cache().IsVideoCached(url, false));
    EXPECT_FALSE(std::filesystem::exists(CrossPromotionCache::VideoFileOf(url, "")));
}

TEST_F(CrossPromotionCacheTest, OnlyHttpsOrLoopbackVideosAreFetched) {
    Cache().CacheVideo("http://cdn.example/v/clip.mp4");
    Cache().CacheVideo("file:///etc/passwd");
    // Counting started downloads shows that both asks were refused on the spot, without running
    // frames.
    EXPECT_EQ(Cache().DownloadsStarted(), 0);
}

TEST_F(CrossPromotionCacheTest, VideosUnusedPastTheExpiryAndStrayFilesArePruned) {
    PutAsset("promo/old.mp4", "old");
    PutAsset("promo/used.mp4", "used");
    const std::string oldUrl = AssetUrl("promo/old.mp4");
    const std::string usedUrl = AssetUrl("promo/used.mp4");
    Cache().CacheVideo(oldUrl);
    Cache().CacheVideo(usedUrl);
    ASSERT_TRUE(Downloaded(oldUrl) && Downloaded(usedUrl));
    const std::filesystem::path data = Engine::Paths::PersistentDataPath();
    // It has the cache's prefix and a digest-like name but no entry in the list, so pruning must
    // take it, while the file without the prefix must stay.
    const std::filesystem::path stray = data / "crossPromoCachedVideo0123456789ABCDEF0123456789ABCDEF.mp4";
    const std::filesystem::path other = data / "notes.txt";
    ASSERT_TRUE(Engine::AtomicFile::WriteFileAtomically(stray, "x"));
    ASSERT_TRUE(Engine::AtomicFile::WriteFileAtomically(other, "x"));

    // Two days on one is used again; two more days and the other is past the three-day minimum.
    constexpr std::int64_t DAY_MS = 86'400'000;
    Engine::Time::GetManualClock()->AdvanceMillis(2 * DAY_MS);
    // Passing true renews the last use; the later checks pass false and leave it alone. At the
    // pruning one video has been idle for 4 days and the other for 2, on either side of the limit
    // of 3.
    EXPECT_TRUE(Cache().IsVideoCached(usedUrl, true));
    Engine::Time::GetManualClock()->AdvanceMillis(2 * DAY_MS);
    // Init does the pruning, so calling it again spares the test a restart.
    Cache().Init();

    EXPECT_FALSE(Cache().IsVideoCached(oldUrl, false));
    EXPECT_FALSE(std::filesystem::exists(CrossPromotionCache::VideoFileOf(oldUrl, "mp4")));
    EXPECT_TRUE(Cache().IsVideoCached(usedUrl, false));
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_TRUE(std::filesystem::exists(other));
    ASSERT_EQ(Cache().KnownUrls().size(), 1u);
}

} // namespace
