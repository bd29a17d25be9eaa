#include "economy/XPRewardScreen.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/RewardedVideos.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "monetisation/Handler.h"
#include "settings/SettingsHooks.h"
#include "shell/ScreenManager.h"
#include "shell/UIEvents.h"
#include "tests/economy/XPFixture.h"
#include "tests/support/RecordingAnalytics.h"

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

    static constexpr const char* MIDNIGHT = "Dice Skin 1 Midnight";
    int m_closed = 0;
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

} // namespace
