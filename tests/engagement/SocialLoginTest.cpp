#include "backend/PlayerHandler.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "engagement/FacebookAuth.h"
#include "engagement/PopUpSettings.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "platform/SocialNetwork.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettingsManager.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackFacebook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>

namespace {

using Platform::SocialNetwork;
using LoginType = FacebookAuth::LoginType;

class SocialLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(m_backend.Start(), 0);
        setenv(Tarvo::ServerEndpoints::ENV_LIVE, m_backend.BaseUrl().c_str(), 1);
        SocialNetwork::Profile profile;
        profile.me = {"4242", "Ann Lee", 0, ""};
        profile.firstName = "Ann";
        profile.lastName = "Lee";
        profile.appRequests = {{"11_4242", "askfor"}, {"12", "send"}};
        SocialNetwork::SetProfile(profile);
        m_game.BootWithTutorialDone();
        ASSERT_TRUE(Pump([] { return PlayerHandler::Instance()->GetPlayer() != nullptr; }));
        m_playerId = PlayerHandler::GetPlayerID();
        ASSERT_FALSE(m_playerId.empty());
    }
    void TearDown() override {
        if (m_game.IsBooted()) {
            m_game.Shutdown();
        }
        SocialNetwork::Reset();
        m_backend.Stop();
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
    }
    bool Pump(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            m_game.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    TestSupport::LoopbackFacebook& Accounts() {
        return *m_backend.FeatureOf<TestSupport::LoopbackFacebook>();
    }
    static const Tarvo::AuthDetails& Identity() { return Tarvo::Server::Instance()->AuthDetails(); }
    std::size_t Sent(const std::string& method, const std::string& prefix) const {
        const auto requests = m_backend.Requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
            return r.method == method && r.path.starts_with(prefix);
        }));
    }
    // Another player on the back end, made without adopting it on this device.
    std::shared_ptr<Tarvo::ResponseObjectHandler> OtherPlayer() {
        std::shared_ptr<Tarvo::ResponseObjectHandler> created;
        TarvoRequests::Users::CreateUser(
            "en", nullptr,
            [&](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) { created = answer; }, nullptr,
            std::nullopt);
        EXPECT_TRUE(Pump([&] { return created != nullptr; }));
        return created;
    }
    struct Outcome {
        int failures = 0;
        std::optional<LoginType> type;
        int swapCallbacks = 0;
    };
    void Connect(Outcome& outcome) {
        FacebookAuth::CheckReadPermissionsOrLogin([&outcome] { ++outcome.failures; },
                                                  [&outcome](LoginType type) { outcome.type = type; },
                                                  [&outcome] { ++outcome.swapCallbacks; });
    }
    static PopupYesNo* SwapQuestion() {
        Engine::GameObject* popup = UI::ScreenManager::Instance()->GetCanvasObject()->FindChild("PopupYesNo");
        return popup != nullptr ? popup->GetComponent<PopupYesNo>() : nullptr;
    }

    TestSupport::LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
    std::string m_playerId;
};

TEST_F(SocialLoginTest, AnAccountOfThisPlayerStaysAndStoresNothing) {
    Accounts().Link("4242", m_playerId);
    Outcome outcome;
    Connect(outcome);
    ASSERT_TRUE(Pump([&] { return outcome.type || outcome.failures > 0; }));
    EXPECT_EQ(outcome.type, LoginType::SAME_ACCOUNT);
    EXPECT_EQ(Identity().GetAuthPlayerId(), m_playerId);
    EXPECT_EQ(Identity().GetFacebookAccessToken(), "");
    EXPECT_GT(Core::Utils::SaveDataManager::GetLong(SaveKeys::Facebook::FB_LAST_INFO_STAMP, 0), 0);
    const auto requests = m_backend.Requests();
    const auto auth = std::find_if(requests.begin(), requests.end(),
                                   [](const auto& r) { return r.path == "users/facebook-authenticate"; });
    ASSERT_NE(auth, requests.end());
    EXPECT_EQ(auth->args.Get("facebook_id").AsString(""), "4242");
    EXPECT_EQ(auth->args.Get("facebook_business_token").AsString(""), "local-business-1");

    // Already logged in: only the permissions are topped up, the back end is not asked again.
    m_backend.ClearRequests();
    Outcome again;
    Connect(again);
    ASSERT_TRUE(Pump([&] { return again.type.has_value(); }));
    EXPECT_EQ(again.type, LoginType::PERMISSION_ADD);
    EXPECT_EQ(Sent("POST", "users"), 0u);
}

TEST_F(SocialLoginTest, AnAccountUnknownToTheBackEndIsMergedIntoThisPlayer) {
    Outcome outcome;
    Connect(outcome);
    ASSERT_TRUE(Pump([&] { return outcome.type || outcome.failures > 0; }));
    EXPECT_EQ(outcome.type, LoginType::MERGE);
    const auto requests = m_backend.Requests();
    const auto update = std::find_if(requests.begin(), requests.end(), [&](const auto& r) {
        return r.method == "PUT" && r.path == "users/" + m_playerId;
    });
    ASSERT_NE(update, requests.end());
    EXPECT_EQ(update->args.Get("name").AsString(""), "Ann Lee");
    EXPECT_EQ(update->args.Get("facebook_id").AsString(""), "4242");
    // Stored once the back end took the link.
    EXPECT_EQ(Identity().GetFacebookAccessToken(), "4242");
    EXPECT_EQ(Identity().GetAuthPlayerId(), m_playerId);
    EXPECT_TRUE(Pump([] { return SocialNetwork::CurrentProfile().appRequests.empty(); }));
}

TEST_F(SocialLoginTest, YesToTheSwapAdoptsTheOtherAccountAndRebuildsTheScreens) {
    const auto other = OtherPlayer();
    ASSERT_TRUE(other && other->GetObjectId());
    const std::string otherId = *other->GetObjectId();
    Accounts().Link("4242", otherId);
    int swapped = 0;
    auto& swapEvent = Tarvo::Utils::TarvoEvents::PlayerSwappedAccount;
    const auto onSwap = std::decay_t<decltype(swapEvent)>::Handler::FromFunction(
        &swapped, [&swapped](const std::shared_ptr<TarvoObjects::Player>&) { ++swapped; });
    swapEvent.Subscribe(onSwap);
    UI::ScreenManager::Instance()->PushScreen("Screens/GameplayScreen");
    m_game.RunSeconds(1);
    // The buckets travel, so the swap has the other player's copies to fetch.
    Tarvo::GameSettingsManager::Instance()->GetGameSettings()->saveDataManagerSettings->sendDataToServer =
        true;

    Outcome outcome;
    Connect(outcome);
    ASSERT_TRUE(Pump([] { return FacebookAuth::IsSwapAccountPopupPresent(); }));
    // Nothing is adopted or stored before the player answers.
    EXPECT_EQ(Identity().GetFacebookAccessToken(), "");
    EXPECT_EQ(Identity().GetAuthPlayerId(), m_playerId);
    ASSERT_NE(SwapQuestion(), nullptr);
    m_backend.ClearRequests();
    SwapQuestion()->PressedYes();
    EXPECT_FALSE(FacebookAuth::IsSwapAccountPopupPresent());
    // Every bucket is fetched again as the other player, signed with its key.
    EXPECT_TRUE(Pump([&] {
        const auto requests = m_backend.Requests();
        return std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
                   return r.path.starts_with("player-game-multi-storage/") && r.authPlayerId == otherId &&
                          r.hashValid;
               }) >= 2;
    }));
    // The screens are rebuilt once the last bucket has answered.
    EXPECT_TRUE(Pump([] { return UI::ScreenManager::Instance()->GetScreenStackCount() == 1; }));
    m_game.RunSeconds(1);

    EXPECT_EQ(Identity().GetAuthPlayerId(), otherId);
    EXPECT_EQ(Identity().GetAuthCreationKey(), m_backend.CreationKeyOf(otherId).value_or("?"));
    EXPECT_EQ(Identity().GetFacebookAccessToken(), "4242");
    EXPECT_EQ(PlayerHandler::Instance()->GetPlayer()->objectID, otherId);
    EXPECT_EQ(swapped, 1);
    EXPECT_EQ(outcome.swapCallbacks, 1);
    EXPECT_FALSE(outcome.type.has_value());
    ASSERT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetCurrentScreen()->GetScreenID(), ScreenID::START_SCREEN);
    swapEvent.Unsubscribe(onSwap);
}

TEST_F(SocialLoginTest, NoToTheSwapKeepsThisAccountAndStoresNoOtherId) {
    const auto other = OtherPlayer();
    ASSERT_TRUE(other && other->GetObjectId());
    Accounts().Link("4242", *other->GetObjectId());
    Outcome outcome;
    Connect(outcome);
    ASSERT_TRUE(Pump([] { return FacebookAuth::IsSwapAccountPopupPresent(); }));
    SwapQuestion()->PressedNo();
    EXPECT_FALSE(FacebookAuth::IsSwapAccountPopupPresent());
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(SocialNetwork::IsLoggedIn());
    EXPECT_EQ(Identity().GetAuthPlayerId(), m_playerId);
    EXPECT_EQ(Identity().GetFacebookAccessToken(), "");
}

TEST_F(SocialLoginTest, ALoginFailureOrCancelReportsFailureAndLogsOut) {
    for (const bool cancel : {false, true}) {
        SocialNetwork::Profile profile = SocialNetwork::CurrentProfile();
        profile.loginFailNext = cancel ? "" : "no network";
        profile.loginCancelNext = cancel;
        SocialNetwork::SetProfile(profile);
        Outcome outcome;
        Connect(outcome);
        ASSERT_TRUE(Pump([&] { return outcome.failures > 0; })) << cancel;
        EXPECT_FALSE(outcome.type.has_value());
        EXPECT_FALSE(SocialNetwork::IsLoggedIn());
    }
    EXPECT_EQ(Sent("POST", "users/facebook-authenticate"), 0u);
}

TEST_F(SocialLoginTest, TheDailyUpdateWaitsAFullDay) {
    SocialNetwork::LogIn();
    const std::int64_t day = FacebookAuth::DAY * 1000;
    for (const auto& [age, sent] : {std::pair{day - 1, false}, std::pair{day, true}}) {
        m_backend.ClearRequests();
        Core::Utils::SaveDataManager::SetLong(SaveKeys::Facebook::FB_LAST_INFO_STAMP,
                                              Core::Utils::Date::GetEpochTimeMills() - age);
        FacebookAuth::UpdateFacebookData();
        if (sent) {
            EXPECT_TRUE(Pump([&] { return Sent("PUT", "users/") > 0; }));
        } else {
            m_game.RunSeconds(1);
            EXPECT_EQ(Sent("PUT", "users/"), 0u);
        }
    }
}

TEST_F(SocialLoginTest, ReLoginNeedsAStoredSocialId) {
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Facebook::FB_LOGGED_IN, 1);
    FacebookAuth::TryReLogin();
    m_game.RunSeconds(1);
    EXPECT_FALSE(SocialNetwork::IsLoggedIn());
}

} // namespace

namespace {

TEST_F(SocialLoginTest, AConnectedPlayerIsLoggedInAgainAtTheNextStart) {
    Outcome outcome;
    Connect(outcome);
    ASSERT_TRUE(Pump([&] { return outcome.type.has_value(); }));
    ASSERT_EQ(outcome.type, LoginType::MERGE);
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Facebook::FB_LOGGED_IN, 1);
    m_game.Shutdown();
    SocialNetwork::LogOut();
    m_backend.ClearRequests();

    m_game.BootWithTutorialDone();
    EXPECT_TRUE(Pump([&] { return Sent("POST", "users/facebook-authenticate") > 0; }));
    EXPECT_TRUE(SocialNetwork::IsLoggedIn());
}

TEST_F(SocialLoginTest, QuittingWithTheSwapQuestionOpenLogsOut) {
    const auto other = OtherPlayer();
    ASSERT_TRUE(other && other->GetObjectId());
    Accounts().Link("4242", *other->GetObjectId());
    Outcome outcome;
    Connect(outcome);
    ASSERT_TRUE(Pump([] { return FacebookAuth::IsSwapAccountPopupPresent(); }));
    m_game.Shutdown();
    EXPECT_FALSE(SocialNetwork::IsLoggedIn());
}

} // namespace

namespace {

// The settings popup connects while logged out; once logged in it offers invites, and only when the
// settings do. A failed login leaves the connect button usable again.
TEST_F(SocialLoginTest, TheSettingsPopupConnectsAndThenOffersInvitesAsTheSettingsSay) {
    ASSERT_TRUE(Pump([] { return DorixGameSettingsManager::Instance()->HasSettings(); }));
    const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
    ASSERT_NE(settings, nullptr);
    const auto open = [this] {
        auto* popup = Core::Utils::PopupBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_PATH);
        m_game.RunFrames(2);
        return popup;
    };
    const auto shown = [](const Engine::Ref<Engine::Button>& button) {
        return button.Get() != nullptr && button->GetGameObject()->IsActiveSelf();
    };
    const auto close = [this](PopUpSettings* popup) {
        popup->OnSettingsClosed();
        m_game.RunSeconds(1.0);
        ASSERT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    };

    settings->fbAppInviteActive = true;
    SocialNetwork::Profile profile = SocialNetwork::CurrentProfile();
    profile.loginFailNext = "network down";
    SocialNetwork::SetProfile(profile);
    PopUpSettings* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(shown(popup->m_settingsButtonConnectFb));
    EXPECT_FALSE(shown(popup->m_settingsButtonInviteFriends));
    popup->m_settingsButtonConnectFb->Press();
    EXPECT_FALSE(popup->m_settingsButtonConnectFb->GetInteractable());
    // A second press while the first login is under way starts none (it would succeed).
    popup->OnConnectToFacebook();
    ASSERT_TRUE(Pump([&] { return popup->m_settingsButtonConnectFb->GetInteractable(); }));
    m_game.RunSeconds(1.0);
    EXPECT_FALSE(SocialNetwork::IsLoggedIn());
    EXPECT_TRUE(shown(popup->m_settingsButtonConnectFb));
    EXPECT_FALSE(shown(popup->m_settingsButtonInviteFriends));
    close(popup);

    for (const bool invites : {false, true}) {
        SCOPED_TRACE(invites ? "invites on" : "invites off");
        SocialNetwork::LogOut();
        settings->fbAppInviteActive = invites;
        popup = open();
        popup->m_settingsButtonConnectFb->Press();
        ASSERT_TRUE(Pump([&] { return !shown(popup->m_settingsButtonConnectFb); }));
        EXPECT_TRUE(SocialNetwork::IsLoggedIn());
        EXPECT_EQ(shown(popup->m_settingsButtonInviteFriends), invites);
        close(popup);
        // Opened again while logged in.
        popup = open();
        EXPECT_FALSE(shown(popup->m_settingsButtonConnectFb));
        EXPECT_EQ(shown(popup->m_settingsButtonInviteFriends), invites);
        if (!invites) {
            close(popup);
        }
    }

    // The invite marks the player as connected; the desktop cannot send it, and its answer (false)
    // keeps nothing waiting.
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Facebook::FB_LOGGED_IN, 0);
    popup->m_settingsButtonInviteFriends->Press();
    ASSERT_TRUE(
        Pump([] { return Core::Utils::SaveDataManager::GetInt(SaveKeys::Facebook::FB_LOGGED_IN, 0) == 1; }));
    close(popup);
}

} // namespace
