/*
 * Connects the game under test to a loopback back end and turns short ad and placement
 * descriptions into the document that the game downloads. SetUp starts the server and points
 * picture addresses at it, but leaves booting to the derived tests, so that they can call Serve
 * first. The asset helpers share one path as their key: a test puts bytes under it, asks for its
 * URL and reads back how often it was fetched.
 */
#include "tests/monetisation/CrossPromotionFixture.h"

#include "backend/JsonList.h"
#include "monetisation/CrossPromotionLocation.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackAssets.h"

#include <cstdlib>

void CrossPromotionFixture::SetUp() {
    ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
    // Pictures are named by relative path in the ads, so the host must lead to the loopback
    // assets. It can be set only once the server runs and its base address is known.
    Tarvo::CrossPromotionLocation::SetImageHost(m_backend.BaseUrl() + TestSupport::LoopbackAssets::PREFIX);
}

void CrossPromotionFixture::TearDown() {
    // The game goes down first, while its server still answers. The image host is shared by all
    // placements and must be put back for later tests.
    m_game.Shutdown();
    Tarvo::CrossPromotionLocation::SetImageHost(Tarvo::CrossPromotionLocation::DEFAULT_IMAGE_HOST);
    TestSupport::StopLiveBackend(m_backend);
}

// Ads go into a table by id, with their sequence in a separate list, and placements go into the
// helper table. An ad whose placement is not in the list is sent all the same, which lets a test
// serve an orphan.
void CrossPromotionFixture::Serve(const std::vector<Location>& locations, const std::vector<Ad>& ads) {
    JsonTable hits;
    JsonList order;
    for (const Ad& ad : ads) {
        // The id doubles as the name, so tests can recognise an ad by the name the game reports.
        hits.Set(ad.id, JsonTable{{"object_type", "cross_promotion_ad"},
                                  {"object_id", ad.id},
                                  {"created_on", 1},
                                  {"updated_on", 1},
                                  {"location_id", "loc_" + ad.location},
                                  {"name", ad.id},
                                  {"video_url", ad.video},
                                  {"loop_count", ad.loopCount},
                                  {"status", ad.status},
                                  {"actioned_url", ad.link},
                                  {"backup_image_url", ad.image},
                                  {"timer_ms", static_cast<std::int64_t>(ad.timerMs)}});
        order.Push(ad.id);
    }
    JsonTable helpers;
    for (const Location& location : locations) {
        // Must be built just as the ads' location_id above, since this id is what ties an ad to
        // its placement.
        const std::string id = "loc_" + location.name;
        helpers.Set(id, JsonTable{{"object_type", "cross_promotion_location"},
                                  {"object_id", id},
                                  {"created_on", 1},
                                  {"updated_on", 1},
                                  {"name", location.name},
                                  {"mute", true},
                                  {"show_ads", location.showAds},
                                  {"daily_reset", location.dailyReset},
                                  {"custom_settings", location.params}});
    }
    m_backend.SetDocuments("cross-promotion", JsonTable{{"hits", std::move(hits)},
                                                        {"order", std::move(order)},
                                                        {"helper_objects", std::move(helpers)}});
}

bool CrossPromotionFixture::Pump(const std::function<bool()>& done, double realSecondsLimit) {
    return TestSupport::RunUntil(m_game, done, realSecondsLimit);
}

// The address has no query; a test that wants one appends it, and hits still count under the path.
std::string CrossPromotionFixture::AssetUrl(const std::string& path) const {
    return m_backend.FeatureOf<TestSupport::LoopbackAssets>()->UrlOf(path);
}

void CrossPromotionFixture::PutAsset(const std::string& path, std::string bytes, int delayMs) {
    m_backend.FeatureOf<TestSupport::LoopbackAssets>()->Put(path, std::move(bytes), delayMs);
}

int CrossPromotionFixture::AssetHits(const std::string& path) const {
    return m_backend.FeatureOf<TestSupport::LoopbackAssets>()->Hits(path);
}
