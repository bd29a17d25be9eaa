#pragma once

#include "economy/RewardedVideos.h"
#include "settings/DorixGameSettings.h"
#include "tests/gameplay/PlayFixture.h"
#include "tests/support/RecordingAnalytics.h"

#include <functional>
#include <string>
#include <vector>

namespace GameplayTest {

// The endless game with the rewarded videos, the interstitials and the ad settings a test answers;
// every hook it replaces is put back before the game shuts down. Analytics are recorded for player
// "p1" from the end of SetUp.
class VideoFixture : public PlayFixture {
protected:
    using Video = RewardedVideos::VideoResult;

    void SetUp() override;
    void TearDown() override;

    static DorixServerObjects::DorixGameSettings& Settings();
    // The names of the events sent so far.
    std::vector<std::string> Sent();
    // One hole is left on a full board and the last piece of the tray does not fit.
    void RunOutOfMoves();
    // Every video may show; each one is recorded and ends at once as m_video says.
    void AnswerVideosAtOnce();
    // The no-ads purchase is what m_noAds says.
    void AnswerNoAds();
    // Each interstitial asked for is recorded with its step kept; it shows when m_interstitialShows.
    void RecordInterstitials();

    Video m_video = Video::Finished;
    bool m_noAds = false;
    bool m_interstitialShows = false;
    std::vector<std::string> m_videoLocations;
    std::vector<std::string> m_interstitials;
    std::function<void()> m_pendingInterstitial;
    TestSupport::RecordingAnalytics m_analytics;

private:
    std::function<bool(const std::string&)> m_canShowHook;
    std::function<void(std::function<void(Video)>, const std::string&)> m_showHook;
    std::function<bool()> m_adsHook;
    std::function<bool()> m_noAdsHook;
};

} // namespace GameplayTest
