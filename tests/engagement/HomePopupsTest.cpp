/*
 * Walks the booted game through its home screen and what opens over it: the settings popup, the
 * normal and expert modes, the What's New popups, the video for coins, the opponent names and the
 * notification badges. Most cases share a fixture that boots the game, finds the start screen and
 * presses buttons by their child path. After a press a case runs frames or seconds where the game
 * needs time, then reads stored values, the screen stack or the managers' state. The video case
 * has no fixture, because its back end must be running before the game boots.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/RewardedVideos.h"
#include "engagement/NotificationEvents.h"
#include "engagement/NotificationRefresher.h"
#include "engagement/NotificationWidget.h"
#include "engagement/PopUpSettings.h"
#include "engagement/PopupWhatsNewShuffle.h"
#include "engagement/PopupWhatsNewValentine.h"
#include "engagement/RandomAINameManager.h"
#include "engagement/SetNotificationRead.h"
#include "engagement/StartScreen.h"
#include "engagement/StartScreenFtueWidget.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/net/UrlOpener.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "monetisation/AdsManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "shell/UITextLookup.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Core::Notifications::Notification;
using Core::Notifications::NotificationRefresher;
using Core::Notifications::NotificationWidget;

class HomePopups : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so tests can use m_start without
    // checking it again.
    void SetUp() override {
        m_game.BootWithTutorialDone();
        m_start = dynamic_cast<StartScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        ASSERT_NE(m_start, nullptr);
    }
    Engine::GameObject* Canvas() { return UI::ScreenManager::Instance()->GetCanvasObject(); }
    void Press(Engine::GameObject* root, const char* path) {
        Engine::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
        // A fatal assertion leaves only this helper, not the test that called it: a wrong path is
        // reported by name and the test carries on with its next line.
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<Engine::Button>()->Press();
    }

    TestSupport::GameHarness m_game;
    // Points at the screen found in SetUp. A test that replaces the screen has to look it up again
    // before using this.
    StartScreen* m_start = nullptr;
};

TEST_F(HomePopups, TheSettingsSwitchesTurnSoundMusicAndVibrationOffAndOn) {
    // With the key gone, opening the popup has to write it. The reads below default to -1, which
    // tells a missing value from a stored 0.
    Engine::KeyValueStore::Current().DeleteKey(SaveKeys::Plain::AUDIO);
    Press(m_start->GetGameObject(), "SettingsButton");
    // The popup is looked up on the canvas only after the press has had two frames to bring it up.
    m_game.RunFrames(2);
    Engine::GameObject* popup = Canvas()->FindChild("PopUpSettings");
    ASSERT_NE(popup, nullptr);
    auto* audio = Core::Audio::AudioManager::Instance();
    auto* haptics = Core::Utils::HapticFeedbackManager::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(haptics, nullptr);
    // Opened with sound on and no "audio" stored: what the player hears is stored.
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(SaveKeys::Plain::AUDIO, -1), 1);

    // The sound switch is the master: one press stores 0 and turns off audio, effects and music
    // together, and the next press stores 1 and brings all three back.
    Press(popup, "Card/SoundToggleRow/SoundToggle");
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(SaveKeys::Plain::AUDIO, -1), 0);
    EXPECT_FALSE(audio->AudioEnabled());
    EXPECT_FALSE(audio->SFXEnabled());
    EXPECT_FALSE(audio->MusicEnabled());
    Press(popup, "Card/SoundToggleRow/SoundToggle");
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(SaveKeys::Plain::AUDIO, -1), 1);
    EXPECT_TRUE(audio->AudioEnabled() && audio->SFXEnabled() && audio->MusicEnabled());

    // The music switch works alone, so effects must still be on after it.
    Press(popup, "Card/MusicToggleRow/MusicToggle");
    EXPECT_FALSE(audio->MusicEnabled());
    EXPECT_TRUE(audio->SFXEnabled());
    Press(popup, "Card/HapticsToggleRow/HapticsToggle");
    EXPECT_FALSE(haptics->HapticEnabled());
    Press(popup, "Card/HapticsToggleRow/HapticsToggle");
    EXPECT_TRUE(haptics->HapticEnabled());

    Press(popup, "Card/CloseButton");
    // Closing takes time, so the count of active popups is read a second after the press.
    m_game.RunSeconds(1.0);
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
}

TEST_F(HomePopups, LinksGoThroughTheOpenerEscapedWithoutPlus) {
    std::vector<std::string> opened;
    // The launcher collects addresses instead of opening them. It refers to the local vector, so
    // the old launcher is put back at the end of the test.
    const auto old = Engine::Net::UrlOpener::SetLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // A space becomes %20 and not a plus, since a mail program may show a plus as it stands. A
    // real plus becomes %2B and the ampersand %26, so neither can be taken for part of the address
    // syntax.
    EXPECT_EQ(PopUpSettings::MyEscapeURL("a b+c&d"), "a%20b%2Bc%26d");
    Press(m_start->GetGameObject(), "SettingsButton");
    m_game.RunFrames(2);
    Engine::GameObject* popup = Canvas()->FindChild("PopUpSettings");
    ASSERT_NE(popup, nullptr);
    Press(popup, "Card/FeedbackButton");
    ASSERT_EQ(opened.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address begins with the mail scheme.
    EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(opened[0].find('+'), std::string::npos);
    EXPECT_EQ(opened[0].find(' '), std::string::npos);
    Engine::Net::UrlOpener::SetLauncher(old);
}

TEST_F(HomePopups, ExpertIsKeptWhenTheStartScreenComesBackAndShowsItsOwnBest) {
    // The best scores are stored per mode, normal under "-1" and expert under "-2". The two values
    // differ, so a label reading the wrong one shows up at once: 120 against 45.
    Core::Utils::SaveDataManager::SetInt(SaveKeys::ScoreBar::HIGHSCORE, "-1", 120);
    Core::Utils::SaveDataManager::SetInt(SaveKeys::ScoreBar::HIGHSCORE, "-2", 45);
    Press(m_start->GetGameObject(), "ExpertButton");
    EXPECT_EQ(m_start->m_highScoreText->GetText(), "45");
    // The second button starts the selected mode; Home comes back to expert.
    Press(m_start->GetGameObject(), "SecondPlayButton");
    m_game.RunSeconds(1.0);
    EXPECT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::EXPERT_MODE_LEVEL_NUMBER);
    // The game was put on top of the start screen, so popping it must bring back the same object.
    // That is why m_start can still be used below.
    UI::ScreenManager::Instance()->PopScreen();
    m_game.RunSeconds(1.0);
    ASSERT_EQ(UI::ScreenManager::Instance()->GetCurrentScreen(), m_start);
    EXPECT_TRUE(StartScreen::s_expertMode);
    EXPECT_EQ(m_start->m_highScoreText->GetText(), "45");
    // Going back to normal must swap the label to the other score. It also leaves the static mode
    // flag off when the test ends.
    Press(m_start->GetGameObject(), "NormalButton");
    EXPECT_EQ(m_start->m_highScoreText->GetText(), "120");
    EXPECT_FALSE(StartScreen::s_expertMode);
}

TEST_F(HomePopups, TheMainPlayButtonOpensTheAdventureMap) {
    Press(m_start->GetGameObject(), "PlayButton");
    m_game.RunSeconds(1.0);
    ASSERT_NE(UI::ScreenManager::Instance()->GetCurrentScreen(), nullptr);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetCurrentScreen()->GetScreenID(), ScreenID::CHALLENGES_SCREEN);
    // A count of 1 shows that the map took the start screen's place and was not stacked on top of
    // it.
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
    EXPECT_TRUE(Core::Utils::SaveDataManager::GetBool(SaveKeys::Ftue::FTUE_HAS_CLICKED_ADVENTURE_MODE));
}

TEST_F(HomePopups, WithTheAdventureNotProminentPlayIsEndlessAndTheHintComesOnce) {
    // The setting and the session count are both in place before the screen is opened again,
    // because the start screen from SetUp is already up and the new one has to start with them.
    DorixGameSettingsManager::Instance()->GetGameSettings()->startScreenSettings->adventureButtonProminent =
        false;
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION, 3);
    const auto reopen = [this] {
        DorixScreenManager::ReplaceScreen(DorixScreenManager::START_SCREEN);
        m_game.RunSeconds(1.0);
        // The old pointer belongs to the screen just replaced, so the member is refreshed on each
        // reopening.
        m_start = dynamic_cast<StartScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        ASSERT_NE(m_start, nullptr);
    };
    reopen();
    // The first opening shows the hint and saves that it was explained. The second opening finds
    // that flag and must keep the hint hidden.
    EXPECT_TRUE(m_start->m_startScreenFtueWidget->IsShowing());
    EXPECT_TRUE(Core::Utils::SaveDataManager::GetBool(SaveKeys::Ftue::FTUE_CHALLENGE_MODE_EXPLAINED));
    // Comparing the lookup key and not the visible text keeps this check independent of the
    // language.
    EXPECT_EQ(m_start->m_secondaryPlayButtonText->GetComponent<UITextLookup>()->GetStringKey(),
              "StartScreen.Adventure");
    reopen();
    EXPECT_FALSE(m_start->m_startScreenFtueWidget->IsShowing());
    // The buttons have changed roles: the main one now starts a game, where in the test before it
    // opened the map.
    Press(m_start->GetGameObject(), "PlayButton");
    m_game.RunSeconds(1.0);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetCurrentScreen()->GetScreenID(), ScreenID::GAMEPLAY_SCREEN);
}

TEST_F(HomePopups, AWhatsNewPopupAnswersOnceAndCloses) {
    int answers = 0;
    auto* popup = Core::Utils::PopupBase::ShowPopup<PopupWhatsNewShuffle>(PopupWhatsNewShuffle::TEMPLATE_PATH,
                                                                          [&](int answer) {
                                                                              EXPECT_EQ(answer, 0);
                                                                              ++answers;
                                                                          });
    ASSERT_NE(popup, nullptr);
    Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    popup->Init();
    // Init is what takes the banners away, so they are off while the popup is up.
    EXPECT_FALSE(ads->AreBannerAdsEnabled());
    // Two presses stand for a double tap. The banners must be back straight away, before the
    // closing time has run, and the callback must have counted one answer, not two.
    popup->OnOKPressed();
    popup->OnOKPressed();
    EXPECT_TRUE(ads->AreBannerAdsEnabled());
    m_game.RunSeconds(1.0);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);

    // One that goes without its button gives the banners back too.
    auto* other =
        Core::Utils::PopupBase::ShowPopup<PopupWhatsNewValentine>(PopupWhatsNewValentine::TEMPLATE_PATH);
    ASSERT_NE(other, nullptr);
    other->Init();
    EXPECT_FALSE(ads->AreBannerAdsEnabled());
    // Destroying the object skips OnOKPressed altogether, so the banners can come back only
    // through the popup's own end. One frame is run before that is checked.
    Engine::Object::Destroy(other->GetGameObject());
    m_game.RunFrames(1);
    EXPECT_TRUE(ads->AreBannerAdsEnabled());
}

// The home screen's video for coins, against a back end so the game is online: the button waits for
// a video, only a finished one pays, and a video gone by the press hides it.
TEST(StartScreenVideoForCoins, ShowsWhileAVideoIsThereAndOnlyAFinishedOnePays) {
    // The back end is declared before the game, so it is also destroyed after it, and it is
    // started before the boot.
    TestSupport::LoopbackBackend backend;
    ASSERT_TRUE(TestSupport::StartLiveBackend(backend));
    bool available = false;
    // Callbacks are kept here and not called, so a video counts as playing until the test hands
    // over its result.
    std::vector<std::function<void(RewardedVideos::VideoResult)>> shown;
    TestSupport::GameHarness game;
    game.BootWithTutorialDone();
    // Only the coins location ever has a video, and only while the flag is set. Both hooks refer
    // to locals of this test.
    RewardedVideos::CanShowUserRequestedAd = [&available](const std::string& location) {
        return available && location == RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS;
    };
    RewardedVideos::ShowUserRequestedAd = [&shown](std::function<void(RewardedVideos::VideoResult)> done,
                                                   const std::string&) { shown.push_back(std::move(done)); };
    auto& softCurrency = DorixGameSettingsManager::Instance()->GetGameSettings()->softCurrencySettings;
    ASSERT_TRUE(softCurrency);
    // A fixed reward gives the label and the payment below a known number.
    softCurrency->freeCoinsForVideo = 25;
    const auto reopen = [&game] {
        DorixScreenManager::ReplaceScreen(DorixScreenManager::START_SCREEN);
        game.RunSeconds(3.0); // past the five checks
        return dynamic_cast<StartScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    };
    const auto coins = [] { return CoinAccount::Balance(); };

    // With no video at hand when the screen opens, the button must be hidden.
    StartScreen* start = reopen();
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->m_coinsForAdsButton->IsActiveSelf());
    available = true;
    start = reopen();
    ASSERT_TRUE(start->m_coinsForAdsButton->IsActiveSelf());
    EXPECT_EQ(start->m_coinsForAdsText->GetText(), "+25 \u25B6");

    const int before = coins();
    start->WatchVideoForCoins();
    start->WatchVideoForCoins(); // a second press while the video plays is ignored
    ASSERT_EQ(shown.size(), 1u);
    // A skipped video pays nothing but does end the wait, so the next press may ask for another
    // one.
    shown[0](RewardedVideos::VideoResult::Skipped);
    EXPECT_EQ(coins(), before);
    start->WatchVideoForCoins();
    ASSERT_EQ(shown.size(), 2u);
    shown[1](RewardedVideos::VideoResult::Finished);
    EXPECT_EQ(coins(), before + 25);
    EXPECT_TRUE(start->m_coinsForAdsButton->IsActiveSelf());

    // The button is still showing when the video goes away. The press must then make no third
    // request and hide the button instead.
    available = false;
    start->WatchVideoForCoins();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(start->m_coinsForAdsButton->IsActiveSelf());

    // The hooks are static and refer to locals, so they are cleared before those go out of scope.
    // The game is then shut down before the back end it talks to.
    RewardedVideos::CanShowUserRequestedAd = nullptr;
    RewardedVideos::ShowUserRequestedAd = nullptr;
    game.Shutdown();
    TestSupport::StopLiveBackend(backend);
}

TEST_F(HomePopups, OpponentNamesComeInAShuffledOrderThatRepeats) {
    auto* names = Core::Utils::RandomAINameManager::Instance();
    ASSERT_NE(names, nullptr);
    // A set drops repeats, so it reaches NAME_COUNT only if each call of the first round gave a
    // different name.
    std::set<std::string> seen;
    std::string first;
    for (std::size_t i = 0; i < Core::Utils::RandomAINameManager::NAME_COUNT; ++i) {
        const std::string name = names->GetRandomName();
        if (i == 0) {
            first = name;
        }
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), Core::Utils::RandomAINameManager::NAME_COUNT);
    // The call after a full round must start over with the same first name.
    EXPECT_EQ(names->GetRandomName(), first);
}

// Puts a badge on the canvas. Each watch entry gives the location first and the item second, the
// reverse of SendLocalNotification's arguments.
Engine::GameObject* Badge(const std::vector<Notification>& watch, bool clearInstantly) {
    Engine::GameObject* object = Engine::Resources::Instantiate(
        "Widgets/NotificationWidget", UI::ScreenManager::Instance()->GetCanvasObject());
    object->GetComponent<NotificationWidget>()->Configure(watch, clearInstantly);
    return object;
}

TEST_F(HomePopups, BadgesCountWhatTheyWatchMoveWithTheirItemAndClearWhenRead) {
    NotificationRefresher* refresher = NotificationRefresher::Instance();
    refresher->SendLocalNotification("skin_a", "inventory");
    refresher->SendLocalNotification("skin_b", "inventory");
    auto* all = Badge({{"inventory", ""}}, true)->GetComponent<NotificationWidget>();
    auto* one = Badge({{"inventory", "skin_a"}}, false)->GetComponent<NotificationWidget>();
    // Entries are added up without removing repeats: the same watch listed twice counts the two
    // items twice, giving 4.
    auto* twice = Badge({{"inventory", ""}, {"inventory", ""}}, true)->GetComponent<NotificationWidget>();
    EXPECT_EQ(all->GetCount(), 2);
    EXPECT_EQ(one->GetCount(), 1);
    EXPECT_EQ(twice->GetCount(), 4);
    EXPECT_TRUE(all->IsShowingNotification());

    // One badge per item: a newer one moves it.
    refresher->SendLocalNotification("skin_a", "shop");
    // These badges already exist when the item moves, so the refresh comes before their counts are
    // read. With skin_a now in the shop, the first badge drops from 2 to 1 and the second from 1
    // to 0.
    refresher->RefreshLocalNotifications();
    EXPECT_EQ(all->GetCount(), 1);
    EXPECT_EQ(one->GetCount(), 0);
    EXPECT_TRUE(one->IsFlagShown()) << "without clear-instantly the flag stays";

    // Reading nothing that matches raises nothing and writes nothing.
    const std::string before =
        Core::Utils::SaveDataManager::GetString(SaveKeys::Notifications::LOCAL_NOTIFICATIONS, "");
    refresher->SetNotificationsRead({{"nowhere", ""}});
    EXPECT_EQ(Core::Utils::SaveDataManager::GetString(SaveKeys::Notifications::LOCAL_NOTIFICATIONS, ""),
              before);
    EXPECT_EQ(all->GetCount(), 1);

    // A screen's clearing component reads its location half a second after it starts.
    Engine::GameObject* screen = Engine::GameObject::Create("Reader");
    // The list is filled after the component is added, which works because the component waits
    // before reading it.
    screen->AddComponent<Core::Notifications::SetNotificationRead>()->m_notifications = {{"inventory", ""}};
    // 0.3 seconds falls short of the half second and 0.7 in all is past it, so the count is
    // checked on both sides of the delay.
    m_game.RunSeconds(0.3);
    EXPECT_EQ(all->GetCount(), 1);
    m_game.RunSeconds(0.4);
    EXPECT_EQ(all->GetCount(), 0);
    EXPECT_FALSE(all->IsFlagShown());
    // Reading the inventory removed skin_b alone. The entry for skin_a survives because it had
    // moved to the shop.
    EXPECT_EQ(refresher->GetNotifications().size(), 1u);
    EXPECT_EQ(refresher->GetNotifications().at("skin_a").location, "shop");
}

} // namespace
