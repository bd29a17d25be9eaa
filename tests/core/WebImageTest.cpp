/*
 * Checks that a picture request is answered from memory, else from a fresh enough disk copy, else
 * by a download that then fills both. Tests put bytes on a local server or into a cache file, ask
 * for a URL, and run frames until the callbacks have filled an Outcome. The cache is reached
 * through static calls on WebImage; ResetForTests empties its memory while the files stay, which
 * is how a restart is imitated. Server hit counts and isCached tell where an answer came from.
 */
#include "core/WebImage.h"
#include "engine/Time.h"
#include "engine/storage/AtomicFile.h"
#include "tests/core/RemoteAssetsFixture.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Core::Utils::WebImage;

class WebImageTest : public RemoteAssetsFixture {
protected:
    // Collects what the callbacks deliver. Progress does not count as done: only a picture or an
    // error ends a request, and a cancelled one stays empty.
    struct Outcome {
        std::vector<WebImage::ServerImage> images;
        std::vector<std::string> errors;
        std::vector<Core::Utils::ProgressResponse> progress;
        bool Done() const { return !images.empty() || !errors.empty(); }
    };

    std::shared_ptr<Outcome> Ask(const std::string& url,
                                 const std::string& cancelKey = WebImage::DEFAULT_URL_CANCEL_KEY,
                                 float timeout = -1.0f) {
        // Each callback holds its own share of the outcome, so one that runs late still has a
        // valid place to write. The outcome exists before the call because an answer from memory
        // arrives inside Request.
        auto outcome = std::make_shared<Outcome>();
        WebImage::Request(
            url, [outcome](const WebImage::ServerImage& image) { outcome->images.push_back(image); },
            [outcome](const std::string& error) { outcome->errors.push_back(error); },
            [outcome](const Core::Utils::ProgressResponse& p) { outcome->progress.push_back(p); }, cancelKey,
            timeout);
        return outcome;
    }

    // Sets a cache file's last write time to seconds before the game's clock.
    static void Age(const std::filesystem::path& file, double seconds) {
        // Measured from the game's clock, so a file's age does not hang on the machine's time. The
        // fraction is dropped, which makes the file older than asked by less than a second.
        const double when = static_cast<double>(Engine::Time::EpochMillis()) / 1000.0 - seconds;
        const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
};

TEST_F(WebImageTest, ADownloadIsThenAnsweredFromMemoryAtOnceAndFromDiskAfterARestart) {
    m_assets->Put("a.png", Png(4, 3, Engine::Colors::WHITE));
    const std::string url = m_assets->UrlOf("a.png");
    auto first = Ask(url);
    ASSERT_TRUE(Pump([&] { return first->Done(); }));
    ASSERT_EQ(first->images.size(), 1u);
    EXPECT_FALSE(first->images[0].isCached);
    EXPECT_EQ(first->images[0].texture->Width(), 4);
    m_world.RunFrames(2); // the disk write
    // The file is named after the 64-bit hash of the URL, so a test can find or plant a cache file
    // without asking WebImage for a picture first.
    EXPECT_TRUE(std::filesystem::exists(WebImage::CacheFileOf(WebImage::GetHashCodeInt64(url))));

    // No frame runs between this call and the checks, so the answer has to come from memory within
    // the call, with a single progress report that is already whole.
    auto second = Ask(url);
    ASSERT_EQ(second->images.size(), 1u) << "not answered inside the call";
    EXPECT_TRUE(second->images[0].isCached);
    ASSERT_EQ(second->progress.size(), 1u);
    EXPECT_EQ(second->progress[0].progress, 1.0f);
    EXPECT_TRUE(second->progress[0].isDone);

    // A new run: the memory cache is empty, the disk copy answers within two frames.
    first.reset();
    second.reset();
    // The two outcomes held the texture; with them and the memory cache gone, the file is the
    // nearest source left.
    WebImage::ResetForTests();
    auto third = Ask(url);
    m_world.RunFrames(2);
    ASSERT_EQ(third->images.size(), 1u);
    EXPECT_EQ(third->images[0].texture->Height(), 3);
    // Three requests, one download: the third was answered by the file, not by the server.
    EXPECT_EQ(m_assets->Hits("a.png"), 1);
}

TEST_F(WebImageTest, ADiskCopyIsUsedWhileFreshAndFetchedAgainOnceOld) {
    m_assets->Put("b.png", Png(2, 2, Engine::Colors::WHITE));
    const std::string url = m_assets->UrlOf("b.png");
    const std::filesystem::path file = WebImage::CacheFileOf(WebImage::GetHashCodeInt64(url));
    // The ages close in on the limit from both sides: 4319 seconds is still fresh and 4321 is too
    // old.
    const struct {
        double age;
        bool fromDisk;
    } cases[] = {{4000, true}, {4319, true}, {4321, false}};
    // The server's hit count runs on through the loop, so the expected total does too: 0, 0, then
    // 1.
    int hits = 0;
    for (const auto& c : cases) {
        WebImage::ResetForTests();
        ASSERT_TRUE(Engine::AtomicFile::WriteFileAtomically(file, Png(2, 2, Engine::Colors::WHITE)));
        // The age has to be set after the write, because writing the file gives it a new time.
        Age(file, c.age);
        auto outcome = Ask(url);
        ASSERT_TRUE(Pump([&] { return outcome->Done(); }));
        hits += c.fromDisk ? 0 : 1;
        EXPECT_EQ(m_assets->Hits("b.png"), hits) << c.age;
        // Lets the disk write that follows a download finish before the next case plants its own
        // file.
        m_world.RunFrames(2);
    }
}

TEST_F(WebImageTest, ADamagedDiskCopyIsReplacedAndABodyThatDoesNotDecodeIsNeverCached) {
    m_assets->Put("c.png", Png(5, 5, Engine::Colors::WHITE));
    const std::string url = m_assets->UrlOf("c.png");
    const std::filesystem::path file = WebImage::CacheFileOf(WebImage::GetHashCodeInt64(url));
    // Starts like a PNG but cannot be decoded. The server's picture is 5 wide, so that width and
    // one hit show that the request went on to the download.
    ASSERT_TRUE(Engine::AtomicFile::WriteFileAtomically(file, "\x89PNG broken"));
    auto outcome = Ask(url);
    ASSERT_TRUE(Pump([&] { return outcome->Done(); }));
    ASSERT_EQ(outcome->images.size(), 1u);
    EXPECT_EQ(outcome->images[0].texture->Width(), 5);
    EXPECT_EQ(m_assets->Hits("c.png"), 1);
    m_world.RunFrames(2);
    // The file itself has to be repaired, or each later run would stumble over it and download
    // again.
    EXPECT_TRUE(Engine::ImageFile::Decode(*Engine::AtomicFile::ReadFile(file)));

    m_assets->Put("junk.png", "<html>not a picture</html>");
    const std::string junkUrl = m_assets->UrlOf("junk.png");
    auto junk = Ask(junkUrl);
    ASSERT_TRUE(Pump([&] { return junk->Done(); }));
    EXPECT_EQ(junk->errors, std::vector<std::string>{WebImage::DECODE_ERROR});
    // One frame more than the two that a disk write is given above, so a missing file means it was
    // refused and not merely late.
    m_world.RunFrames(3);
    EXPECT_FALSE(std::filesystem::exists(WebImage::CacheFileOf(WebImage::GetHashCodeInt64(junkUrl))));
}

TEST_F(WebImageTest, ACancelledGroupGetsNoCallbackButItsPictureStillReachesTheCache) {
    m_assets->Put("d.png", Png(3, 3, Engine::Colors::WHITE));
    const std::string url = m_assets->UrlOf("d.png");
    auto cancelled = Ask(url, "screen-7");
    auto twin = Ask(url, "screen-7"); // the same URL under the same key shares one entry
    // The same URL under another key: cancelling the first group must not take this request down
    // with it.
    auto other = Ask(url, "screen-8");
    WebImage::CancelRequest("screen-7");
    ASSERT_TRUE(Pump([&] { return other->Done(); }));
    // A few frames beyond the answer, so that a callback wrongly kept for the cancelled group
    // would have time to show.
    m_world.RunFrames(3);
    EXPECT_FALSE(cancelled->Done());
    EXPECT_FALSE(twin->Done());
    EXPECT_TRUE(cancelled->progress.empty());
    auto later = Ask(url, "screen-9");
    ASSERT_EQ(later->images.size(), 1u);
    EXPECT_TRUE(later->images[0].isCached);
}

TEST_F(WebImageTest, ATimeLimitThatPassesFailsWithTimeout) {
    m_assets->Put("slow.png", Png(2, 2, Engine::Colors::WHITE), 400);
    auto outcome = Ask(m_assets->UrlOf("slow.png"), "slow", 0.3f);
    m_world.RunFrames(15); // 0.25 s of game time
    EXPECT_FALSE(outcome->Done());
    // 20 frames in total are 0.33 s of game time, past the limit of 0.3 s.
    m_world.RunFrames(5);
    EXPECT_EQ(outcome->errors, std::vector<std::string>{WebImage::TIMEOUT_ERROR});
    EXPECT_TRUE(outcome->images.empty());
}

// The picture comes in two halves, the second only when the test lets it go: the progress reports
// the half while it waits, and whole only with the answer.
TEST_F(WebImageTest, ProgressFollowsTheBytesThatArrivedAndIsWholeOnlyAtTheEnd) {
    const std::string body = Png(64, 64, Engine::Colors::WHITE);
    const std::size_t half = body.size() / 2;
    // Written by the test's thread and read by the server's, hence atomic. It is declared before
    // the server, as are body and half, because the handler refers to them while it runs.
    std::atomic<bool> release{false};
    httplib::Server server;
    server.set_keep_alive_max_count(1); // no idle connection holds the stop below
    server.Get("/half.png", [&](const httplib::Request&, httplib::Response& response) {
        // The provider is called again with the offset reached so far. Below the half it sends the
        // rest of the first half; from there on it waits for the release and then sends what
        // remains.
        response.set_content_provider(
            body.size(), "image/png", [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset < half) {
                    return sink.write(body.data() + offset, half - offset);
                }
                while (!release) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return sink.write(body.data() + offset, std::min(length, body.size() - offset));
            });
    });
    // Binding before the thread starts gives a free port that is already known when the URL is
    // built.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto outcome = Ask("http://127.0.0.1:" + std::to_string(port) + "/half.png");
    const bool sawHalf =
        Pump([&] { return !outcome->progress.empty() && outcome->progress.back().progress > 0.0f; });
    // Released before the result is checked, so the handler does not go on waiting whatever Pump
    // found.
    release = true;
    ASSERT_TRUE(sawHalf);
    EXPECT_NEAR(outcome->progress.back().progress, static_cast<float>(half) / static_cast<float>(body.size()),
                0.01f);
    EXPECT_FALSE(outcome->progress.back().isDone);
    ASSERT_TRUE(Pump([&] { return outcome->Done(); }));
    // Stop makes the listening call return, which lets the thread be joined before the locals it
    // uses go out of scope.
    server.stop();
    thread.join();
    ASSERT_EQ(outcome->images.size(), 1u);
    float last = 0.0f;
    // Leaves out the last report: those before it may repeat but not fall, and must stay below 1
    // and not done.
    for (std::size_t i = 0; i + 1 < outcome->progress.size(); ++i) {
        EXPECT_GE(outcome->progress[i].progress, last);
        EXPECT_LT(outcome->progress[i].progress, 1.0f);
        EXPECT_FALSE(outcome->progress[i].isDone);
        last = outcome->progress[i].progress;
    }
    EXPECT_EQ(outcome->progress.back().progress, 1.0f);
    EXPECT_TRUE(outcome->progress.back().isDone);
}

TEST_F(WebImageTest, FiftyPicturesOnDiskAreReadAtMostFiveAFrame) {
    std::vector<std::string> urls;
    for (int i = 0; i < 50; ++i) {
        urls.push_back(m_assets->UrlOf("many/" + std::to_string(i) + ".png"));
        // The pictures exist only as cache files, so the reads are disk work from start to end.
        ASSERT_TRUE(Engine::AtomicFile::WriteFileAtomically(
            WebImage::CacheFileOf(WebImage::GetHashCodeInt64(urls.back())),
            Png(2, 2, Engine::Colors::WHITE)));
    }
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::uint64_t before = WebImage::IOOperationsStarted();
    for (const std::string& url : urls) {
        outcomes.push_back(Ask(url));
    }
    int frames = 0;
    // Reads started inside the Ask calls count as a frame of their own, so a burst there would
    // break the limit as well.
    std::uint64_t mostInAFrame = WebImage::IOOperationsStarted() - before;
    // The cap of 40 frames ends the loop if an answer never comes; the checks below then fail
    // instead of the test hanging.
    while (std::any_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return !o->Done(); }) &&
           frames < 40) {
        before = WebImage::IOOperationsStarted();
        m_world.RunFrames(1);
        mostInAFrame = std::max(mostInAFrame, WebImage::IOOperationsStarted() - before);
        ++frames;
    }
    EXPECT_LE(mostInAFrame, 5u);
    // 50 reads at five a frame take ten frames; one either way is allowed for when the first reads
    // start and the last answers arrive. Fewer than nine would mean the limit was not kept.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 11);
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome->images.size(), 1u);
    }
    EXPECT_EQ(m_backend.RequestCount(), 0u);
}

TEST_F(WebImageTest, OnlyHttpsOrThisMachineIsFetchedAndAnEmptyCancelKeyDropsTheRequest) {
    auto plain = Ask("http://example.org/a.png");
    m_world.RunFrames(2);
    EXPECT_EQ(plain->errors, std::vector<std::string>{WebImage::REFUSED_ERROR});
    // An empty key gives neither a picture nor an error, so the caller hears nothing; the refused
    // address above does report an error. Neither may reach the back end.
    auto dropped = Ask(m_assets->UrlOf("a.png"), "");
    m_world.RunFrames(5);
    EXPECT_FALSE(dropped->Done());
    EXPECT_EQ(m_backend.RequestCount(), 0u);
}

} // namespace
