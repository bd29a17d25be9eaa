#include "economy/XPRewardScreen.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/RewardedVideos.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "engine/SceneManager.h"
#include "monetisation/Handler.h"
#include "settings/SettingsHooks.h"
#include "shell/PopupNoConnection.h"
#include "shell/ScreenManager.h"
#include "shell/UIEvents.h"
#include "tests/economy/XPFixture.h"
#include "tests/support/RecordingAnalytics.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;
using Core::XP::XPManager;
using Video = RewardedVideos::VideoResult;

class XPRewardScreenTest : public XPFixture {
protected:
    void TearDown() override {
        Tarvo::SettingsHooks::Current().hasPurchasedNoAds = nullptr;
        XPFixture::TearDown();
    }

    // The gift screen opened for the midnight dice over the start screen, its box landed.
    XPRewardScreen* Open(bool open = true) {
        auto* screen = dynamic_cast<XPRewardScreen*>(
            UI::ScreenManager::Instance()->PushScreen(XPRewardScreen::TEMPLATE_PATH, false));
        EXPECT_NE(screen, nullptr);
        screen->Config([this] { ++m_closed; }, MIDNIGHT, false, true);
        RunUntil([screen] { return !screen->IsBusy(); });
        if (open) {
            screen->OnUnlockItemPressed();
            RunUntil([screen] { return !screen->IsBusy(); });
        }
        return screen;
    }
    static bool Shown(const Engine::Ref<Engine::GameObject>& object) {
        return object && object->IsActiveInHierarchy();
    }
    // "equip" of each "prize_awarded" sent so far.
    std::vector<int> PrizesAwarded() {
        Core::Analytics::Handler::FlushSession();
        std::vector<int> equips;
        for (const JsonTable& record : m_analytics.Records()) {
            if (record.Get("event_type").AsString() == "prize_awarded") {
                const JsonTable& parameters = *record.Get("parameters").AsTable();
                // The dispatcher writes spaces as "_".
                EXPECT_EQ(parameters.Get("product_id").AsString(), "Dice_Skin_1_Midnight");
                equips.push_back(static_cast<int>(parameters.Get("equip").AsInt()));
            }
        }
        return equips;
    }

    // Rewarded videos held until the test answers them.
    void HoldVideos() {
        RewardedVideos::ShowUserRequestedAd = [this](std::function<void(Video)> onFinish,
                                                     const std::string& location) {
            m_videoLocations.push_back(location);
            m_pendingVideo = std::move(onFinish);
        };
    }
    void AnswerVideo(Video result) {
        ASSERT_TRUE(m_pendingVideo) << "no video was asked for";
        auto answer = std::move(m_pendingVideo);
        m_pendingVideo = nullptr;
        answer(result);
    }
    // The parameters of each "prize_reroll" sent so far.
    std::vector<JsonTable> Rerolls() {
        Core::Analytics::Handler::FlushSession();
        std::vector<JsonTable> rerolls;
        for (const JsonTable& record : m_analytics.Records()) {
            if (record.Get("event_type").AsString() == "prize_reroll") {
                rerolls.push_back(*record.Get("parameters").AsTable());
            }
        }
        return rerolls;
    }
    void RecordAnalytics() {
        Core::Analytics::Handler::SetUserId(std::string("p1"));
        Core::Analytics::Handler::FlushSession();
        m_analytics.Clear();
    }
    // The dispatcher writes spaces as "_".
    static std::string AsSent(std::string clientID) {
        std::replace(clientID.begin(), clientID.end(), ' ', '_');
        return clientID;
    }

    static constexpr const char* MIDNIGHT = "Dice Skin 1 Midnight";
    int m_closed = 0;
    std::vector<std::string> m_videoLocations;
    std::function<void(Video)> m_pendingVideo;
    TestSupport::RecordingAnalytics m_analytics;
};

// Until "number_of_prize_unlocks" reaches the setting the later button is hidden, so the gift can
// only be equipped; equipping sends "prize_awarded" twice (equip 0, then 1), adds one to the
// inventory, records it equipped and closes once.
TEST_F(XPRewardScreenTest, BeforeTheDelayTheGiftCanOnlyBeEquipped) {
    BootToStartScreen([](Settings& xp) { xp.delayLaterButtonForXLevels = 1; });
    Core::Analytics::Handler::SetUserId(std::string("p1"));
    Core::Analytics::Handler::FlushSession();
    m_analytics.Clear();
    std::vector<std::string> equipped;
    const int owner = 0;
    UIEvents::XPRewardEquip.Subscribe(UIEvents::XPRewardEquipEvent::FromFunction(
        &owner, [&equipped](const std::string& category) { equipped.push_back(category); }));

    XPRewardScreen* screen = Open();
    EXPECT_FALSE(Shown(screen->m_laterButton));
    EXPECT_TRUE(Shown(screen->m_equipButton));
    EXPECT_FALSE(Shown(screen->m_noThanksButton));
    EXPECT_EQ(screen->GetItemClientID(), MIDNIGHT);
    screen->OnEquipPressed();
    screen->OnEquipPressed();
    RunUntil([this] { return m_closed > 0; });
    m_game.RunFrames(30);
    UIEvents::XPRewardEquip.Unsubscribe(UIEvents::XPRewardEquipEvent::FromFunction(&owner, nullptr));

    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(Owned(MIDNIGHT), 1);
    EXPECT_TRUE(InventoryItemThemeManager::Instance()->IsItemEquipped(MIDNIGHT));
    EXPECT_EQ(equipped, std::vector<std::string>{"dice"});
    EXPECT_EQ(SaveDataManager::GetLong(XPRewardScreen::NUMBER_OF_PRIZE_UNLOCKS, 0), 1);
    EXPECT_EQ(PrizesAwarded(), (std::vector<int>{0, 1}));

    // From then on the later button shows.
    XPRewardScreen* next = Open();
    EXPECT_TRUE(Shown(next->m_laterButton));
}

// Behind a video (videos to equip on, the later button shown, no no-ads product, online) equip plays
// the video: a skipped one leaves the screen usable and nothing equipped; a finished one equips.
// Without a connection, or with the no-ads product, the same tap equips at once.
TEST_F(XPRewardScreenTest, AnEquipBehindAVideoWaitsForAFinishedOne) {
    BootToStartScreen([](Settings& xp) { xp.watchVideoToEquip = true; });
    std::vector<Video> results;
    std::vector<std::string> locations;
    RewardedVideos::ShowUserRequestedAd = [&](std::function<void(Video)> onFinish,
                                              const std::string& location) {
        locations.push_back(location);
        Video result = results.front();
        results.erase(results.begin());
        onFinish(result);
    };
    XPRewardScreen* screen = Open();
    ASSERT_TRUE(Shown(screen->m_laterButton));
    EXPECT_TRUE(Shown(screen->m_equipButtonVideoIcon));
    results = {Video::Skipped, Video::Finished};
    screen->OnEquipPressed();
    EXPECT_FALSE(screen->DidEquip());
    EXPECT_FALSE(screen->IsBusy()) << "usable again after the video";
    screen->OnEquipPressed();
    EXPECT_TRUE(screen->DidEquip());
    EXPECT_EQ(locations, (std::vector<std::string>{XPRewardScreen::REWARD_SCREEN_EQUIP_REWARD_AD,
                                                   XPRewardScreen::REWARD_SCREEN_EQUIP_REWARD_AD}));
    RunUntil([this] { return m_closed > 0; });
    m_game.RunFrames(30);

    for (const bool offline : {true, false}) {
        SCOPED_TRACE(offline);
        XPRewardScreen::HasConnection = [offline] { return !offline; };
        Tarvo::SettingsHooks::Current().hasPurchasedNoAds = [offline] { return !offline; };
        XPRewardScreen* again = Open();
        locations.clear();
        again->OnEquipPressed();
        EXPECT_TRUE(again->DidEquip());
        EXPECT_TRUE(locations.empty());
        RunUntil([again] { return GiftScreen() != again; });
        m_game.RunFrames(30);
    }
}

// A reroll plays the "RewardReroll" video and keeps the screen from taking presses while it plays.
// Any ending but a finished one leaves the gift, the reroll button and the inventory as they were;
// a finished one draws a different gift half a second later and hides the button, after which
// reroll asks for no more videos. The gift taken is the new one, and closing sends "prize_reroll"
// with both gifts.
TEST_F(XPRewardScreenTest, OnlyAFinishedRerollVideoDrawsANewGift) {
    BootToStartScreen();
    RecordAnalytics();
    HoldVideos();
    XPRewardScreen* screen = Open();
    ASSERT_TRUE(Shown(screen->m_rerollButton));

    for (const Video result : {Video::Skipped, Video::Failed, Video::FailedNoInternet}) {
        SCOPED_TRACE(static_cast<int>(result));
        m_videoLocations.clear();
        screen->OnRerollPressed();
        EXPECT_EQ(m_videoLocations, std::vector<std::string>{XPRewardScreen::REWARD_REROLL});
        EXPECT_TRUE(screen->IsBusy());
        screen->OnEquipPressed();
        screen->OnClosePressed();
        AnswerVideo(result);
        m_game.RunSeconds(1.0);
        EXPECT_FALSE(screen->IsBusy()) << "usable again after the video";
        EXPECT_FALSE(screen->DidEquip());
        EXPECT_EQ(screen->GetItemClientID(), MIDNIGHT);
        EXPECT_TRUE(Shown(screen->m_rerollButton));
        EXPECT_EQ(GiftScreen(), screen);
    }

    screen->OnRerollPressed();
    AnswerVideo(Video::Finished);
    m_game.RunSeconds(1.0);
    const std::string drawn = screen->GetItemClientID();
    EXPECT_FALSE(drawn.empty());
    EXPECT_NE(drawn, MIDNIGHT);
    EXPECT_FALSE(Shown(screen->m_rerollButton));
    EXPECT_FALSE(screen->IsBusy());
    m_videoLocations.clear();
    screen->OnRerollPressed();
    EXPECT_TRUE(m_videoLocations.empty()) << "one reroll per gift";

    screen->OnClosePressed();
    RunUntil([this] { return m_closed > 0; });
    m_game.RunFrames(30);
    EXPECT_EQ(Owned(drawn), 1);
    EXPECT_EQ(Owned(MIDNIGHT), 0);
    EXPECT_EQ(SaveDataManager::GetLong(XPRewardScreen::NUMBER_OF_PRIZE_UNLOCKS, 0), 1);
    const std::vector<JsonTable> rerolls = Rerolls();
    ASSERT_EQ(rerolls.size(), 1u);
    EXPECT_EQ(rerolls[0].Get("product_id_new").AsString(), AsSent(drawn));
    EXPECT_EQ(rerolls[0].Get("product_id_old").AsString(), AsSent(MIDNIGHT));
    EXPECT_EQ(rerolls[0].Get("equip").AsInt(), 0);
}

// A tap on equip in the half second between a finished reroll video and the new gift waits for
// that gift: the item equipped, given and reported is the one drawn, never the one it replaced.
TEST_F(XPRewardScreenTest, EquipRightAfterARerollTakesTheNewGift) {
    BootToStartScreen();
    RecordAnalytics();
    HoldVideos();
    XPRewardScreen* screen = Open();
    ASSERT_TRUE(Shown(screen->m_rerollButton));
    screen->OnRerollPressed();
    AnswerVideo(Video::Finished);
    screen->OnEquipPressed();
    m_game.RunSeconds(1.0);
    const std::string drawn = screen->GetItemClientID();
    ASSERT_NE(drawn, MIDNIGHT);
    screen->OnEquipPressed();
    RunUntil([this] { return m_closed > 0; });
    m_game.RunFrames(30);

    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(Owned(drawn), 1);
    EXPECT_EQ(Owned(MIDNIGHT), 0);
    EXPECT_TRUE(InventoryItemThemeManager::Instance()->IsItemEquipped(drawn));
    const std::vector<JsonTable> rerolls = Rerolls();
    ASSERT_EQ(rerolls.size(), 1u);
    EXPECT_EQ(rerolls[0].Get("product_id_new").AsString(), AsSent(drawn));
    EXPECT_EQ(rerolls[0].Get("equip").AsInt(), 1);
}

// Offline, reroll opens the no-connection popup and asks for no video.
TEST_F(XPRewardScreenTest, RerollOfflineOnlyTellsThereIsNoConnection) {
    BootToStartScreen();
    HoldVideos();
    XPRewardScreen* screen = Open();
    XPRewardScreen::HasConnection = [] { return false; };
    screen->OnRerollPressed();
    m_game.RunFrames(2);
    EXPECT_TRUE(m_videoLocations.empty());
    EXPECT_NE(Engine::SceneManager::FindFirstActive<PopupNoConnection>(), nullptr);
    EXPECT_EQ(screen->GetItemClientID(), MIDNIGHT);
    EXPECT_FALSE(screen->IsBusy());
}

} // namespace
