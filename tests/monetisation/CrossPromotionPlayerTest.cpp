/*
 * Plays promotions through the real popup and ambient slot and watches what the player would
 * notice: visibility, sound, banners, opened pages and the callback at the end. Each test
 * describes its ads, and BootWith serves them and waits until the first placement can show. Frames
 * then run so that pictures load and timers pass. A recording launcher takes the place of the one
 * that opens pages, so presses on an ad end up in a list that the test can compare.
 */
#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/net/UrlOpener.h"
#include "engine/render/ImageFile.h"
#include "engine/render/PixelBuffer.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CrossPromotion.h"
#include "monetisation/CrossPromotionAmbient.h"
#include "monetisation/CrossPromotionInterstitialPopup.h"
#include "monetisation/CrossPromotionLocation.h"
#include "monetisation/CrossPromotionLocations.h"
#include "monetisation/CrossPromotionManager.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "tests/monetisation/CrossPromotionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tarvo::CrossPromotionManager;
using Popup = CrossPromotionInterstitialPopup;

// Encoded on the spot, so the tests need no picture file of their own.
std::string Png() {
    return *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(8, 6, Engine::Colors::WHITE));
}

// SetUp prepares the pictures and the launcher but does not boot, since each test has its own list
// to serve first.
class CrossPromotionPlayerTest : public CrossPromotionFixture {
protected:
    void SetUp() override {
        CrossPromotionFixture::SetUp();
        PutAsset("promo/a.png", Png());
        PutAsset("promo/b.png", Png());
        // The launcher answers true as if the page had opened. It captures this test object, so
        // the earlier launcher is kept and must be put back before the object goes away.
        m_previousLauncher = Engine::Net::UrlOpener::SetLauncher([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        Engine::Net::UrlOpener::SetLauncher(std::move(m_previousLauncher));
        // The hook is global; left set, it would make later tests run as an ad-free player.
        Tarvo::SettingsHooks::Current().hasPurchasedNoAds = nullptr;
        CrossPromotionFixture::TearDown();
    }
    // The loop count is the number of repeats after the first showing: 0 plays once and 1 plays
    // twice. The timer says how long one showing lasts, here one second unless given.
    Ad MakeAd(const char* id, const char* location, const char* image, int loops = 0,
              long long timerMs = 1000) {
        Ad ad;
        ad.id = id;
        ad.location = location;
        ad.image = image;
        ad.loopCount = loops;
        ad.timerMs = timerMs;
        return ad;
    }
    // The list must not be empty, and its first placement must be one that can show, because that
    // is the one waited for; otherwise the wait runs into its time limit.
    void BootWith(const std::vector<Location>& locations, const std::vector<Ad>& ads) {
        Serve(locations, ads);
        m_game.Boot();
        const std::string first = locations.front().name;
        ASSERT_TRUE(Pump(
            [&first] { return CrossPromotionManager::Instance()->CanShowCrossPromotionAtLocation(first); }));
    }
    // A player without a container counts as hidden. The container's own switch is read, not the
    // state of its parents.
    static bool Visible(CrossPromotion* player) {
        return player->m_visualContainer && player->m_visualContainer->IsActiveSelf();
    }

    Engine::Net::UrlOpener::Launcher m_previousLauncher;
    std::vector<std::string> m_opened;
};

TEST_F(CrossPromotionPlayerTest, TheBootPromotionTurnsSoundAndBannerOffAndPutsBackTheExactEarlierSwitches) {
    // No boots are asked for before the first promotion, so this very run qualifies.
    BootWith({{CrossPromotionLocations::BOOT_INTERS, true, {{"bootsBeforeFirst", 0}}}},
             {MakeAd("boot_ad", CrossPromotionLocations::BOOT_INTERS, "promo/a.png")});
    Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance();
    Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance();
    // The three switches are set to a mix on purpose: restoring them by simply turning everything
    // on, or leaving everything off, would fail the checks after the close.
    audio->SetMusicEnable(false);
    audio->SetSFXEnable(true);
    ads->EnableBannerAds(false);
    int finished = 0;
    ASSERT_TRUE(Popup::TryShowBootPromotionInterstitial([&finished] { ++finished; }));
    EXPECT_FALSE(Popup::TryShowBootPromotionInterstitial(nullptr)) << "once a run";
    // The time is saved as the popup is asked for, before a frame has run or a picture has loaded.
    EXPECT_GT(
        Core::Utils::SaveDataManager::GetLong(SaveKeys::CrossPromotion::INTERSTITIAL_SHOWN_TIMESTAMP, 0), 0);

    m_game.RunFrames(2);
    EXPECT_FALSE(audio->MusicEnabled());
    EXPECT_FALSE(audio->SFXEnabled());
    EXPECT_FALSE(ads->AreBannerAdsEnabled());
    Popup* popup = Engine::SceneManager::FindFirstActive<Popup>();
    ASSERT_NE(popup, nullptr);
    CrossPromotion* player = popup->m_crossPromotion.Get();
    // The popup exists before its picture does, so visibility has to be waited for.
    ASSERT_TRUE(Pump([player] { return Visible(player); }));
    EXPECT_EQ(player->GetCurrentAdAnalyticName(), "boot_ad");

    // A still that has played stays until the player closes it.
    m_game.RunSeconds(2);
    EXPECT_FALSE(popup->IsClosing());
    // One press does both jobs: it opens the store page and closes the popup, which restores the
    // switches and runs the callback before the call returns.
    popup->PressedAdd();
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://store.example/game"});
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_FALSE(audio->MusicEnabled());
    EXPECT_TRUE(audio->SFXEnabled());
    EXPECT_FALSE(ads->AreBannerAdsEnabled()) << "it was off before";
    EXPECT_EQ(finished, 1);
    popup->PressedX();
    EXPECT_EQ(finished, 1) << "closing twice finishes once";
}

TEST_F(CrossPromotionPlayerTest, AStillThatCannotLoadClosesTheInterstitialAndItsCallerHearsOnce) {
    // No picture was put under this path, so the load must fail.
    BootWith({{CrossPromotionLocations::INTERSTITIAL, true, {{"coolDown", 60000}}}},
             {MakeAd("missing", CrossPromotionLocations::INTERSTITIAL, "promo/none.png")});
    ASSERT_TRUE(Popup::CanShowCrossPromotionInterstitial());
    EXPECT_FALSE(Popup::IsCrossPromotionCoolingDown());
    int finished = 0;
    Popup::ShowCrossPromotionInterstitial([&finished] { ++finished; }, "DefaultInterstitial");
    // The cooldown starts with the attempt to show, although this picture will not appear.
    EXPECT_TRUE(Popup::IsCrossPromotionCoolingDown());
    ASSERT_TRUE(Pump([&finished] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Core::Ads::AdsManager::Instance()->AreBannerAdsEnabled()) << "the switch is back";

    // One second past the placement's cooldown of 60,000 ms.
    Engine::Time::GetManualClock()->AdvanceMillis(61'000);
    EXPECT_FALSE(Popup::IsCrossPromotionCoolingDown());
    // The ads rule now waits for network interstitials; an ad-free player gets none at all.
    Tarvo::SettingsHooks::Current().hasPurchasedNoAds = [] { return true; };
    EXPECT_FALSE(Popup::CanShowCrossPromotionInterstitial());
}

// Of the five links one is opened, so neither plain http nor another scheme gets through to the
// launcher.
TEST_F(CrossPromotionPlayerTest, OnlyHttpsStorePagesAreOpened) {
    const char* links[] = {"https://store.example/ok", "http://store.example/plain", "javascript:alert(1)",
                           "file:///etc/passwd", "mailto:someone@example.com"};
    std::vector<Ad> ads;
    for (const char* link : links) {
        // The link also serves as the id, which keeps the ads apart in the served table.
        Ad ad = MakeAd(link, CrossPromotionLocations::AMBIENT, "promo/a.png");
        ad.link = link;
        ads.push_back(ad);
    }
    BootWith({{CrossPromotionLocations::AMBIENT, true, {}}}, ads);
    Tarvo::CrossPromotionLocation* location =
        CrossPromotionManager::Instance()->GetLocationSettings(CrossPromotionLocations::AMBIENT);
    Engine::GameObject* slot = Engine::Resources::Instantiate(CrossPromotionAmbient::TEMPLATE_PATH, nullptr);
    ASSERT_NE(slot, nullptr);
    CrossPromotion* player = slot->GetComponent<CrossPromotion>();
    // The bare player is set up without the ambient slot's own Init, so the test itself decides
    // when the rotation moves.
    player->Initialize(CrossPromotionLocations::AMBIENT, {});
    // Each round presses the current ad and then moves on, so five rounds cover the five links in
    // order.
    for (std::size_t i = 0; i < std::size(links); ++i) {
        location->UpdateAd();
        player->PressedAdd();
        location->BumpIndex();
    }
    EXPECT_EQ(m_opened, (std::vector<std::string>{"https://store.example/ok"}));
}

TEST_F(CrossPromotionPlayerTest, AContinuousSlotLoopsItsAdPausesOnAnEmptySlotAndMovesOn) {
    // An ad with the status "empty" and no picture is a gap in the rotation; its timer gives the
    // gap's length, here 2000 ms.
    Ad empty = MakeAd("pause", CrossPromotionLocations::AMBIENT, "", 0, 2000);
    empty.status = "empty";
    BootWith({{CrossPromotionLocations::AMBIENT, true, {}}},
             {MakeAd("twice", CrossPromotionLocations::AMBIENT, "promo/a.png", 1), empty,
              MakeAd("once", CrossPromotionLocations::AMBIENT, "promo/b.png")});
    Engine::GameObject* hidden = Engine::GameObject::Create("Title");
    Engine::GameObject* object =
        Engine::Resources::Instantiate(CrossPromotionAmbient::TEMPLATE_PATH, nullptr);
    auto* slot = object->GetComponent<CrossPromotionAmbient>();
    // The flag paired with the object is its state while the promotion shows: with false it is
    // hidden then, and active again during the pause.
    slot->Init(CrossPromotionLocations::AMBIENT, "start_screen", {{false, hidden}});
    m_game.RunFrames(1);
    CrossPromotion* player = slot->Player();
    ASSERT_NE(player, nullptr);

    // Each visible stretch: the ad shown and the pictures loaded so far.
    std::vector<std::string> seen;
    // Waits for a visible ad, notes its name with the load count, then runs 1.1 seconds, just past
    // the one-second timer, so that the next showing or the pause has begun on return.
    const auto next = [&] {
        const std::string before = seen.empty() ? "" : seen.back();
        EXPECT_TRUE(Pump([&] { return Visible(player); }));
        seen.push_back(player->GetCurrentAdAnalyticName() + "/" +
                       std::to_string(player->ImageLoadsStarted()));
        EXPECT_FALSE(hidden->IsActiveSelf()) << "the dependency hides while the promotion shows";
        m_game.RunSeconds(1.1);
    };
    next();
    next();
    // The pause slot: hidden for its two seconds.
    EXPECT_FALSE(Visible(player));
    EXPECT_TRUE(hidden->IsActiveSelf());
    // The two calls ran about 2.2 seconds against 2 seconds of showing, so the pause is some 0.2
    // seconds old. Another 1.5 seconds stays inside its 2 seconds.
    m_game.RunSeconds(1.5);
    EXPECT_FALSE(Visible(player));
    next();
    next();
    // The repeat of the first ad reuses its picture, so the count stays at 1. Each move to another
    // ad loads again, even for a picture shown before: the second ad makes it 2 and the return to
    // the first makes it 3.
    EXPECT_EQ(seen, (std::vector<std::string>{"twice/1", "twice/1", "once/2", "twice/3"}));
}

} // namespace

namespace {

TEST_F(CrossPromotionPlayerTest, WithoutTheNetworkNothingIsOfferedAndThePlacementsStayAsTheyWere) {
    BootWith({{CrossPromotionLocations::INTERSTITIAL, true, {}},
              {CrossPromotionLocations::BOOT_INTERS, true, {}},
              {CrossPromotionLocations::AMBIENT, true, {}}},
             {MakeAd("inter", CrossPromotionLocations::INTERSTITIAL, "promo/a.png"),
              MakeAd("boot", CrossPromotionLocations::BOOT_INTERS, "promo/a.png"),
              MakeAd("ambient", CrossPromotionLocations::AMBIENT, "promo/a.png")});
    // Every request now ends without an answer; asking the list again shows the loss.
    m_backend.SetScript([](const TestSupport::LoopbackBackend::Received&) {
        // Closing without a reply imitates a lost connection, as opposed to a server that answers
        // with an error.
        TestSupport::LoopbackBackend::Reply reply;
        reply.closeWithoutAnswer = true;
        return std::optional<TestSupport::LoopbackBackend::Reply>(reply);
    });
    // The event makes the manager ask for the list again; the loss is noticed when that request
    // fails, hence the wait that follows.
    Tarvo::Utils::TarvoEvents::SendServerRecievedCountryCodeEvent();
    ASSERT_TRUE(Pump([] { return !CrossPromotionManager::HasNetworkConnection(); }));

    EXPECT_FALSE(Popup::CanShowCrossPromotionInterstitial());
    EXPECT_FALSE(Popup::TryShowBootPromotionInterstitial(nullptr));
    Engine::GameObject* object =
        Engine::Resources::Instantiate(CrossPromotionAmbient::TEMPLATE_PATH, nullptr);
    auto* slot = object->GetComponent<CrossPromotionAmbient>();
    slot->Init(CrossPromotionLocations::AMBIENT, "start_screen", {});
    // The slot gets a full second to show something, though its placement still holds an ad.
    m_game.RunSeconds(1);
    EXPECT_FALSE(Visible(slot->Player()));
    EXPECT_EQ(
        CrossPromotionManager::Instance()->GetLocationSettings(CrossPromotionLocations::AMBIENT)->AdsCount(),
        1)
        << "a failed list leaves the placements as they were";

    // Back on line, the interstitial is offered again.
    m_backend.SetScript(nullptr);
    // No event is sent this time, so running frames alone has to bring the connection back.
    ASSERT_TRUE(Pump([] { return CrossPromotionManager::HasNetworkConnection(); }));
    EXPECT_TRUE(Popup::CanShowCrossPromotionInterstitial());
}

} // namespace
