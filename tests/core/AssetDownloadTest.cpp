/*
 * Checks content packs and their download, from building a pack out of a manifest and named
 * pictures to fetching it by URL. Manifest and MakePack give valid pack bytes, while the refusal
 * tests gzip hand-written JSON so that a bad pack reaches the reading side without passing through
 * Build. The fixture tests put bytes on m_assets, start requests with Fetch and run frames until
 * the callbacks have filled an Outcome. Order matters there, because hit counts and HasPack depend
 * on what earlier requests have already stored.
 */
#include "backend/JSON.h"
#include "core/AssetDownloadManager.h"
#include "core/Compression.h"
#include "core/ContentPack.h"
#include "engine/storage/AtomicFile.h"
#include "tests/core/RemoteAssetsFixture.h"

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace {

using Core::AssetDownload::AssetDownloadManager;
using Core::AssetDownload::ContentPack;
using Core::AssetDownload::PackObject;

// Both arguments are spliced into the JSON unescaped, so they must hold no quotes or backslashes.
std::string Manifest(const std::string& type, const std::string& picture = "art/card.png") {
    return R"({"main": "Main", "objects": {"Main": {"assetType": ")" + type +
           R"(", "size": [800, 1000], "background": "#fff4e0", "widgets": [
                {"kind": "image", "picture": ")" +
           picture + R"(", "rect": [0, 0, 800, 600]},
                {"kind": "text", "text": "Season's greetings", "rect": [40, 640, 720, 120], "color": "#40302a"},
                {"kind": "button", "name": "Close", "text": "OK", "rect": [250, 820, 300, 120]}]}}})";
}

// The default pictures hold the one name that Manifest uses by default, so the two fit together
// without further arguments. The result is empty when Build refuses, and callers that dereference
// it at once rely on valid input.
std::optional<std::string>
MakePack(const std::string& manifest,
         std::map<std::string, std::string> pictures = {
             {"art/card.png", *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(8, 6))}}) {
    std::string error;
    return ContentPack::Build(JSON::JsonDecode(manifest), pictures, error);
}

TEST(ContentPackTest, NamesMustStayInsideThePack) {
    // In these cases an empty part, "." or ".." spoils a name at the start as well as further in,
    // which covers leading, doubled and trailing slashes. Blanks and backslashes are refused too.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"card.png", true},     {"art/card-1_b.png", true}, {"../card.png", false},
                 {"/etc/passwd", false}, {"art/../x", false},        {"art//x.png", false},
                 {"./x.png", false},     {"a\\b.png", false},        {"", false},
                 {"art/", false},        {"x y.png", false},         {"..", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ContentPack::IsSafeName(c.name), c.safe) << c.name;
    }
}

TEST(ContentPackTest, APackReadsBackAndBadPacksAreRefused) {
    const std::optional<std::string> bytes = MakePack(Manifest("DEFAULT"));
    ASSERT_TRUE(bytes);
    std::string error;
    const std::optional<ContentPack> pack = ContentPack::Parse(*bytes, error);
    ASSERT_TRUE(pack) << error;
    // An empty name asks for the pack's main object, which the manifest names in its "main" field.
    const PackObject* main = pack->Object("");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->assetType, "DEFAULT");
    ASSERT_EQ(main->widgets.size(), 3u);
    EXPECT_EQ(main->widgets[1].text, "Season's greetings");
    // The width 8 comes from the 8 by 6 buffer that MakePack encodes, so the picture has survived
    // the trip through the pack.
    EXPECT_EQ(pack->Picture("art/card.png")->Width(), 8);

    const std::string png = *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(2, 2));
    // A pack is gzipped JSON whose pictures are PNG bytes in Base64, which is why one can be
    // written by hand here.
    const auto packOf = [](const std::string& json) { return *Compression::GZip(json); };
    // The picture is a real PNG, so only its name can cause the refusal.
    const std::string leaving =
        packOf(R"({"format":"dorix-pack","version":1,"main":"Main","objects":{"Main":{"widgets":[]}},
                   "pictures":{"../../outside.png":")" +
               Compression::ToBase64(png) + R"("}})");
    // Here the name is fine and the Base64 decodes, but the bytes are no PNG.
    const std::string notPng =
        packOf(R"({"format":"dorix-pack","version":1,"main":"Main","objects":{"Main":{"widgets":[]}},
                   "pictures":{"a.png":")" +
               Compression::ToBase64("#!/bin/sh\nrm -rf ~") + R"("}})");
    // The widget asks for a picture that the pack does not carry.
    const std::string missingPicture =
        packOf(R"({"format":"dorix-pack","version":1,"main":"Main","objects":{"Main":{"widgets":[
                   {"kind":"image","picture":"nowhere.png","rect":[0,0,1,1]}]}}})");
    // The loop deduces its list type from the elements, which must all be std::string; a bare
    // literal would not compile.
    for (const std::string& bad :
         {leaving, notPng, missingPicture, std::string("plain text"), packOf(R"({"format":"other"})")}) {
        EXPECT_FALSE(ContentPack::Parse(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ContentPackTest, AFolderBecomesAPack) {
    TestSupport::TempDir folder;
    std::filesystem::create_directories(folder.Path() / "art");
    ASSERT_TRUE(
        Engine::AtomicFile::WriteFileAtomically(folder.Path() / "manifest.json", Manifest("DEFAULT")));
    // The path below the folder has to equal the picture name in the manifest, art/card.png.
    ASSERT_TRUE(Engine::AtomicFile::WriteFileAtomically(
        folder.Path() / "art" / "card.png", *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(3, 3))));
    std::string error;
    const std::optional<std::string> bytes = ContentPack::BuildFromFolder(folder.Path(), error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_TRUE(ContentPack::Parse(*bytes, error));
}

class AssetDownloadTest : public RemoteAssetsFixture {
protected:
    // Gathers what both callbacks of one request report. The assets and successUrls grow together,
    // so equal indexes belong together, and a null asset still counts as a success.
    struct Outcome {
        std::vector<const PackObject*> assets;
        std::vector<std::string> successUrls;
        std::vector<std::string> errors;
        bool Done() const { return !successUrls.empty() || !errors.empty(); }
    };

    // The callbacks share ownership of the Outcome, so a late answer still has a place to go after
    // the test drops its handle. No frame runs in here: an answer from a stored pack is there on
    // return, others need Pump or RunFrames.
    std::shared_ptr<Outcome> Fetch(const std::string& url, const std::string& type = "DEFAULT",
                                   float limit = 5.0f, const std::string& name = "Main", int version = 1) {
        auto outcome = std::make_shared<Outcome>();
        AssetDownloadManager::Instance()->FetchAsset(
            url, type, limit, name,
            [outcome](const std::string& u, const PackObject* asset) {
                outcome->successUrls.push_back(u);
                outcome->assets.push_back(asset);
            },
            [outcome](const std::string& u) { outcome->errors.push_back(u); }, version);
        return outcome;
    }
};

TEST_F(AssetDownloadTest, APackIsDownloadedOnceStoredByVersionAndThenAnsweredAtOnce) {
    m_assets->Put("postcards/winter.pack", *MakePack(Manifest("DEFAULT")));
    const std::string url = m_assets->UrlOf("postcards/winter.pack");
    // Both requests start before a frame runs, so they must share one download: two answers, one
    // hit.
    auto first = Fetch(url, "DEFAULT", 5.0f, "Main", 3);
    auto together = Fetch(url, "DEFAULT", 5.0f, "Main", 3);
    ASSERT_TRUE(Pump([&] { return first->Done() && together->Done(); }));
    EXPECT_EQ(first->successUrls, std::vector<std::string>{url});
    EXPECT_EQ(together->successUrls, std::vector<std::string>{url});
    EXPECT_EQ(m_assets->Hits("postcards/winter.pack"), 1);
    EXPECT_TRUE(AssetDownloadManager::Instance()->HasPack(url, 3));
    EXPECT_EQ(AssetDownloadManager::URLWithVersionNumber(url, 3), url + ":VERSION-3");

    // Stored: answered in the call, even for a name the pack lacks.
    auto again = Fetch(url, "DEFAULT", 5.0f, "Nothing", 3);
    ASSERT_EQ(again->assets.size(), 1u);
    // A stored pack reports a missing object as success with null, unlike a first load, where it
    // is an error.
    EXPECT_EQ(again->assets[0], nullptr);

    // A later run loads it from disk without the network.
    EXPECT_TRUE(AssetDownloadManager::Instance()->DeleteAssetBundle(url, 3));
    // The first call dropped the loaded pack but left its file, so there is nothing more to drop,
    // yet the next fetch can still be served from disk.
    EXPECT_FALSE(AssetDownloadManager::Instance()->DeleteAssetBundle(url, 3));
    auto fromDisk = Fetch(url, "DEFAULT", 5.0f, "Main", 3);
    ASSERT_TRUE(Pump([&] { return fromDisk->Done(); }));
    EXPECT_EQ(fromDisk->successUrls.size(), 1u);
    EXPECT_EQ(m_assets->Hits("postcards/winter.pack"), 1);
}

TEST_F(AssetDownloadTest, AWrongTypeAMissingObjectABadPackOrOneWhoseNamesLeaveItIsAnError) {
    m_assets->Put("a.pack", *MakePack(Manifest("DEFAULT")));
    m_assets->Put("bad.pack", "<html>maintenance</html>");
    const std::string png = *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(2, 2));
    m_assets->Put("leaving.pack", *Compression::GZip(R"({"format":"dorix-pack","version":1,"main":"Main",
        "objects":{"Main":{"assetType":"DEFAULT","widgets":[]}},"pictures":{"../../escape.png":")" +
                                                     Compression::ToBase64(png) + R"("}})"));
    auto wrongType = Fetch(m_assets->UrlOf("a.pack"), "POSTCARD");
    // Version 2 keeps this apart from the version 1 request for the same URL, so the missing name
    // is met during a load and not in a stored pack.
    auto missing = Fetch(m_assets->UrlOf("a.pack"), "DEFAULT", 5.0f, "Other", 2);
    auto bad = Fetch(m_assets->UrlOf("bad.pack"));
    auto absent = Fetch(m_assets->UrlOf("none.pack"));
    auto leaving = Fetch(m_assets->UrlOf("leaving.pack"));
    ASSERT_TRUE(Pump([&] {
        return wrongType->Done() && missing->Done() && bad->Done() && absent->Done() && leaving->Done();
    }));
    // A refused pack must leave nothing behind, neither its picture nor its own cache file.
    EXPECT_FALSE(std::filesystem::exists(m_cache.Path() / "escape.png"));
    EXPECT_FALSE(
        std::filesystem::exists(AssetDownloadManager::CacheFileOf(m_assets->UrlOf("leaving.pack"), 1)));
    for (const auto* outcome : {wrongType.get(), missing.get(), bad.get(), absent.get(), leaving.get()}) {
        EXPECT_EQ(outcome->errors.size(), 1u);
        EXPECT_TRUE(outcome->successUrls.empty());
    }
    // Two more frames give a write that follows the error callback the chance to show up.
    m_world.RunFrames(2);
    EXPECT_FALSE(std::filesystem::exists(AssetDownloadManager::CacheFileOf(m_assets->UrlOf("bad.pack"), 1)));
}

TEST_F(AssetDownloadTest, ATimeLimitThatPassesIsAnErrorAndThePackIsKeptForLater) {
    m_assets->Put("slow.pack", *MakePack(Manifest("DEFAULT")), 300);
    const std::string url = m_assets->UrlOf("slow.pack");
    auto hurried = Fetch(url, "DEFAULT", 0.2f);
    // The limit of 0.2 seconds has to fall between frames 11 and 13. A step of 1/60 second fits:
    // 11/60 is 0.183 and 13/60 is 0.217. Another frame step would need other counts.
    m_world.RunFrames(11);
    EXPECT_FALSE(hurried->Done());
    m_world.RunFrames(2);
    EXPECT_EQ(hurried->errors, std::vector<std::string>{url});
    // The download runs on after its requester was told of the error, and the pack is stored on
    // arrival.
    ASSERT_TRUE(Pump([&] { return AssetDownloadManager::Instance()->HasPack(url); }));
    auto later = Fetch(url, "DEFAULT", 0.2f);
    // No frame ran since Fetch, so the answer came within the call.
    EXPECT_EQ(later->successUrls.size(), 1u);
}

TEST_F(AssetDownloadTest, ADamagedDiskCopyIsDeletedAndFetchedAgain) {
    m_assets->Put("d.pack", *MakePack(Manifest("DEFAULT")));
    const std::string url = m_assets->UrlOf("d.pack");
    // The file must be in place before the first request. It starts with the gzip signature, so
    // the damage lies behind it; the blank ends the \x8b escape, which would otherwise swallow the
    // "da" as hex digits.
    ASSERT_TRUE(Engine::AtomicFile::WriteFileAtomically(AssetDownloadManager::CacheFileOf(url, 1),
                                                        "\x1f\x8b damaged"));
    auto outcome = Fetch(url);
    ASSERT_TRUE(Pump([&] { return outcome->Done(); }));
    EXPECT_EQ(outcome->successUrls.size(), 1u);
    EXPECT_EQ(m_assets->Hits("d.pack"), 1);
    std::string error;
    // Reads the cache file again to show that a valid pack has replaced the damaged one.
    EXPECT_TRUE(
        ContentPack::Parse(*Engine::AtomicFile::ReadFile(AssetDownloadManager::CacheFileOf(url, 1)), error));
}

} // namespace
