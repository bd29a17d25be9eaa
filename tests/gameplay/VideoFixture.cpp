/*
 * Swaps the static hooks for videos, ads and purchases with answers a test controls, and puts them
 * back at the end. SetUp saves the hooks it finds, the Answer and Record methods install lambdas
 * that read the fixture's members when called, and TearDown restores the saved ones.
 */
#include "tests/gameplay/VideoFixture.h"

#include "gameplay/GameplayScreen.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"

namespace GameplayTest {

void VideoFixture::SetUp() {
    PlayFixture::SetUp();
    m_canShowHook = RewardedVideos::CanShowUserRequestedAd;
    m_showHook = RewardedVideos::ShowUserRequestedAd;
    m_adsHook = Tarvo::SettingsHooks::Current().adsEnabled;
    m_noAdsHook = Tarvo::SettingsHooks::Current().hasPurchasedNoAds;
    Core::Analytics::Handler::SetUserId(std::string("p1"));
    // Sends what the game's start has queued, so that the clear below removes it and a test sees
    // only its own events.
    Core::Analytics::Handler::FlushSession();
    m_analytics.Clear();
}

// The installed lambdas capture this fixture, so they are removed before the base class shuts the
// game down.
void VideoFixture::TearDown() {
    RewardedVideos::CanShowUserRequestedAd = m_canShowHook;
    RewardedVideos::ShowUserRequestedAd = m_showHook;
    Tarvo::SettingsHooks::Current().adsEnabled = m_adsHook;
    Tarvo::SettingsHooks::Current().hasPurchasedNoAds = m_noAdsHook;
    GameplayScreen::s_ads = {};
    GameplayScreen::s_hasInternet = nullptr;
    PlayFixture::TearDown();
}

DorixServerObjects::DorixGameSettings& VideoFixture::Settings() {
    return *DorixGameSettingsManager::Instance()->GetGameSettings();
}

std::vector<std::string> VideoFixture::Sent() {
    Core::Analytics::Handler::FlushSession();
    return m_analytics.RecordedNames();
}

void VideoFixture::RunOutOfMoves() {
    // The holes are (0, 0) and (2, 2). The single fills the first, and a full line of ones totals
    // only 5, so nothing clears. The double then faces one lone hole.
    Layout({".1111", "11111", "11.11", "11111", "11111"});
    Drop(*Offer({Single(1), Double(1, 1)})[0], 0, 0);
    RunUntilIdle();
    m_game.RunFrames(5);
}

void VideoFixture::AnswerVideosAtOnce() {
    RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
    RewardedVideos::ShowUserRequestedAd = [this](std::function<void(Video)> onFinish,
                                                 const std::string& location) {
        m_videoLocations.push_back(location);
        // The callback runs inside the show call, with no frame in between.
        onFinish(m_video);
    };
}

void VideoFixture::AnswerNoAds() {
    Tarvo::SettingsHooks::Current().hasPurchasedNoAds = [this] { return m_noAds; };
}

void VideoFixture::RecordInterstitials() {
    GameplayScreen::s_ads.showInterstitial = [this](const std::string& location, std::function<void()> step) {
        m_interstitials.push_back(location);
        // The step is kept and not run; a second request replaces it, while the list keeps both
        // locations.
        m_pendingInterstitial = std::move(step);
        return m_interstitialShows;
    };
}

} // namespace GameplayTest
