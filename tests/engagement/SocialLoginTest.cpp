/*
 * Logs a scripted social profile in against a loopback back end and follows what becomes of the
 * player's identity. The account may belong to this player, be unknown, or belong to another
 * player, in which case a question decides whether to swap. Connect gathers the login's callbacks
 * in an Outcome, Pump runs frames until a condition holds, and the tests then compare the stored
 * identity, the saved keys and the requests the back end recorded. Later tests cover the daily
 * update, the login at the next start, the settings popup, and the looks a player keeps or loses
 * in a swap.
 */
#include "backend/MutationHistoryManager.h"
#include "backend/PlayerHandler.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/ServerEndpoints.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "core/BucketKeyTable.h"
#include "core/Date.h"
#include "core/SaveDataManager.h"
#include "economy/Inventory.h"
#include "economy/InventoryItem.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/ProductManager.h"
#include "economy/ThemeManager.h"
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
#include "tests/support/NewPlayer.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackFacebook.h"
#include "tests/support/loopback/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <type_traits>

namespace {

using Platform::SocialNetwork;
using LoginType = FacebookAuth::LoginType;

class SocialLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(m_backend.Start(), 0);
        // Runs with the back end started and the game not yet booted, so a derived fixture can
        // serve content that the game's first requests already find.
        BeforeBoot();
        // Has to be set before the boot, so that the game talks to the loopback from its first
        // request on.
        setenv(Tarvo::ServerEndpoints::ENV_LIVE, m_backend.BaseUrl().c_str(), 1);
        SocialNetwork::Profile profile;
        // The tests link accounts on the back end under this ID, "4242". Whom it is linked to, if
        // anyone, decides how a login ends.
        profile.me = {"4242", "Ann Lee", 0, ""};
        profile.firstName = "Ann";
        profile.lastName = "Lee";
        profile.appRequests = {{"11_4242", "askfor"}, {"12", "send"}};
        SocialNetwork::SetProfile(profile);
        m_game.BootWithTutorialDone();
        // The player comes from the back end some frames after the boot. Its ID is kept so that
        // the tests can tell whether the identity changed.
        ASSERT_TRUE(Pump([] { return PlayerHandler::Instance()->GetPlayer() != nullptr; }));
        m_playerId = PlayerHandler::GetPlayerID();
        ASSERT_FALSE(m_playerId.empty());
    }
    virtual void BeforeBoot() {}
    void TearDown() override {
        // A test may have shut the game down itself, as the one that quits with the question open
        // does.
        if (m_game.IsBooted()) {
            m_game.Shutdown();
        }
        SocialNetwork::Reset();
        m_backend.Stop();
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
    }
    bool Pump(const std::function<bool()>& done) { return TestSupport::RunUntil(m_game, done); }
    TestSupport::LoopbackFacebook& Accounts() {
        return *m_backend.FeatureOf<TestSupport::LoopbackFacebook>();
    }
    static const Tarvo::AuthDetails& Identity() { return Tarvo::Server::Instance()->AuthDetails(); }
    // Counts by the start of the path, so "users" also takes in "users/facebook-authenticate" and
    // "users/" with an ID. Tests that want only new requests clear the list first.
    std::size_t Sent(const std::string& method, const std::string& prefix) const {
        const auto requests = m_backend.Requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
            return r.method == method && r.path.starts_with(prefix);
        }));
    }
    // Another player on the back end, made without adopting it on this device.
    std::shared_ptr<Tarvo::ResponseObjectHandler> OtherPlayer() {
        // The creation waits for its answer by running this game's frames. A failure is reported
        // here without ending the test, so callers check the pointer and its object ID before
        // using them.
        const auto created = TestSupport::CreatePlayer([this](const auto& done) { return Pump(done); });
        EXPECT_TRUE(created != nullptr);
        return created;
    }
    // What a login reported. A type that is still empty means the success callback has not run,
    // which is how a swap or a failure is told from a finished login.
    struct Outcome {
        int failures = 0;
        std::optional<LoginType> type;
        int swapCallbacks = 0;
    };
    // The callbacks keep a reference to outcome, so it has to live until the login has ended.
    void Connect(Outcome& outcome) {
        FacebookAuth::CheckReadPermissionsOrLogin([&outcome] { ++outcome.failures; },
                                                  [&outcome](LoginType type) { outcome.type = type; },
                                                  [&outcome] { ++outcome.swapCallbacks; });
    }
    // Finds the question by name under the canvas and gives null when it is not there.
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
    // The time of the last update is saved even though no social ID is stored for an account that
    // already belongs to this player.
    EXPECT_GT(Core::Utils::SaveDataManager::GetLong(SaveKeys::Facebook::FB_LAST_INFO_STAMP, 0), 0);
    // Kept in a local variable because the iterators below must come from one and the same list.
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
    // The short prefix covers the authentication as well as any other POST to the users endpoints.
    EXPECT_EQ(Sent("POST", "users"), 0u);
}

TEST_F(SocialLoginTest, AnAccountUnknownToTheBackEndIsMergedIntoThisPlayer) {
    // No account is linked beforehand, so the back end does not know "4242" and the login ends in
    // a merge.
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
    // A merge adds the social ID to the player that is already here; the player ID stays as it
    // was.
    EXPECT_EQ(Identity().GetAuthPlayerId(), m_playerId);
    // The profile started with two app requests, and both have to be gone.
    EXPECT_TRUE(Pump([] { return SocialNetwork::CurrentProfile().appRequests.empty(); }));
}

TEST_F(SocialLoginTest, YesToTheSwapAdoptsTheOtherAccountAndRebuildsTheScreens) {
    const auto other = OtherPlayer();
    ASSERT_TRUE(other && other->GetObjectId());
    const std::string otherId = *other->GetObjectId();
    Accounts().Link("4242", otherId);
    int swapped = 0;
    auto& swapEvent = Tarvo::Utils::TarvoEvents::PlayerSwappedAccount;
    // decltype yields a reference type here, and decay strips it so that the nested Handler can be
    // named. The address of the counter identifies the subscriber. The handler writes to a local
    // variable, so it is unsubscribed at the end of the test.
    const auto onSwap = std::decay_t<decltype(swapEvent)>::Handler::FromFunction(
        &swapped, [&swapped](const std::shared_ptr<TarvoObjects::Player>&) { ++swapped; });
    swapEvent.Subscribe(onSwap);
    // A second screen on the stack makes the rebuild visible: the count has to come back down to
    // 1.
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
    // Cleared before the answer, so the requests counted below were made after the player said
    // yes.
    m_backend.ClearRequests();
    // The press takes the question down at once, while the fetching and the rebuild go on over the
    // following frames.
    SwapQuestion()->PressedYes();
    EXPECT_FALSE(FacebookAuth::IsSwapAccountPopupPresent());
    // Every bucket is fetched again as the other player, signed with its key.
    EXPECT_TRUE(Pump([&] {
        // A request counts only if it names the other player and its signature checks out, so one
        // still sent as the old player would not do. Two such requests are the least that is
        // accepted.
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
    // If the back end held no key for that player, "?" would make this a plain mismatch.
    EXPECT_EQ(Identity().GetAuthCreationKey(), m_backend.CreationKeyOf(otherId).value_or("?"));
    EXPECT_EQ(Identity().GetFacebookAccessToken(), "4242");
    EXPECT_EQ(PlayerHandler::Instance()->GetPlayer()->objectID, otherId);
    EXPECT_EQ(swapped, 1);
    // A swap reports through its own callback, once, and leaves the login type empty, so a caller
    // must not wait for a type after a yes.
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
    // For the caller, a no is the same as a failed login: one failure and no type. The social
    // login is undone as well, and the identity stays untouched.
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(SocialNetwork::IsLoggedIn());
    EXPECT_EQ(Identity().GetAuthPlayerId(), m_playerId);
    EXPECT_EQ(Identity().GetFacebookAccessToken(), "");
}

TEST_F(SocialLoginTest, ALoginFailureOrCancelReportsFailureAndLogsOut) {
    for (const bool cancel : {false, true}) {
        // Starts from the current profile so that the account itself stays the same and only the
        // way the next login ends is changed.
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
    // Neither round reached the back end: the requests are not cleared between them, so this zero
    // covers both.
    EXPECT_EQ(Sent("POST", "users/facebook-authenticate"), 0u);
}

TEST_F(SocialLoginTest, TheDailyUpdateWaitsAFullDay) {
    SocialNetwork::LogIn();
    // DAY is in seconds while the stamp is in milliseconds, hence the factor of 1000.
    const std::int64_t day = FacebookAuth::DAY * 1000;
    // The two sides of the limit: a stamp one millisecond short of a day sends nothing, a full day
    // sends the update.
    for (const auto& [age, sent] : {std::pair{day - 1, false}, std::pair{day, true}}) {
        m_backend.ClearRequests();
        Core::Utils::SaveDataManager::SetLong(SaveKeys::Facebook::FB_LAST_INFO_STAMP,
                                              Core::Utils::Date::GetEpochTimeMills() - age);
        FacebookAuth::UpdateFacebookData();
        if (sent) {
            EXPECT_TRUE(Pump([&] { return Sent("PUT", "users/") > 0; }));
        } else {
            // There is nothing to wait for when no request is expected, so a second of frames
            // gives a wrong one time to show up.
            m_game.RunSeconds(1);
            EXPECT_EQ(Sent("PUT", "users/"), 0u);
        }
    }
}

TEST_F(SocialLoginTest, ReLoginNeedsAStoredSocialId) {
    // The flag is set, but no login has run in this test, so no social ID is stored and the flag
    // alone must not log the player in.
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
    // The merge matters here, because it is what stores the social ID that the login at the next
    // start needs.
    ASSERT_EQ(outcome.type, LoginType::MERGE);
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Facebook::FB_LOGGED_IN, 1);
    m_game.Shutdown();
    // Logged out by hand between the two runs, so a login seen after the second boot was made by
    // that boot.
    SocialNetwork::LogOut();
    // Without this, the request of the first login would satisfy the wait below at once.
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
    // The question is still unanswered at this point. Shutting down has to end like a no, without
    // leaving the social login open.
    m_game.Shutdown();
    EXPECT_FALSE(SocialNetwork::IsLoggedIn());
}

} // namespace

namespace {

// The settings popup connects while logged out; once logged in it offers invites, and only when the
// settings do. A failed login leaves the connect button usable again.
TEST_F(SocialLoginTest, TheSettingsPopupConnectsAndThenOffersInvitesAsTheSettingsSay) {
    // The settings may arrive after the boot, and the test changes them in place, so they must be
    // there first.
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
    // A failed assertion in here leaves only this lambda. It checks that no popup is left, so the
    // next one opened starts alone.
    const auto close = [this](PopUpSettings* popup) {
        popup->OnSettingsClosed();
        m_game.RunSeconds(1.0);
        ASSERT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    };

    // Invites are switched on for the failing login, so the hidden invite button is due to being
    // logged out and not to the settings.
    settings->fbAppInviteActive = true;
    SocialNetwork::Profile profile = SocialNetwork::CurrentProfile();
    profile.loginFailNext = "network down";
    SocialNetwork::SetProfile(profile);
    PopUpSettings* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(shown(popup->m_settingsButtonConnectFb));
    EXPECT_FALSE(shown(popup->m_settingsButtonInviteFriends));
    popup->m_settingsButtonConnectFb->Press();
    // The button is locked while the login runs, and its release is what the wait below takes as
    // the end of the failed login.
    EXPECT_FALSE(popup->m_settingsButtonConnectFb->GetInteractable());
    // A second press while the first login is under way starts none (it would succeed).
    popup->OnConnectToFacebook();
    ASSERT_TRUE(Pump([&] { return popup->m_settingsButtonConnectFb->GetInteractable(); }));
    // Time for a second login to finish, had one been started: it would show as being logged in.
    m_game.RunSeconds(1.0);
    EXPECT_FALSE(SocialNetwork::IsLoggedIn());
    EXPECT_TRUE(shown(popup->m_settingsButtonConnectFb));
    EXPECT_FALSE(shown(popup->m_settingsButtonInviteFriends));
    close(popup);

    // The order matters: the round with invites on comes last and leaves its popup open and logged
    // in for the invite press below.
    for (const bool invites : {false, true}) {
        SCOPED_TRACE(invites ? "invites on" : "invites off");
        // Both rounds begin logged out, since the round before ended logged in and the connect
        // button would be hidden.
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
        // A popup opened while logged in has to show the same buttons as one that saw the login
        // happen.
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

// The shipped skin catalogue on the back end, so that ownership can be asked.
class SocialLoginLooksTest : public SocialLoginTest {
protected:
    // Ocean and Sunset are the looks this player is given and wears. Classic and the normal board
    // are what the game must fall back to when the next owner lacks them.
    static constexpr const char* CLASSIC = "Dice Skin 0 Classic";
    static constexpr const char* OCEAN = "Dice Skin 2 Ocean";
    static constexpr const char* SUNSET = "inventory_board_sunset";
    static constexpr const char* NORMAL_BOARD = "inventory_board_normal";

    // Served before the boot, so the catalogue is in place when the game first asks for it.
    void BeforeBoot() override { ASSERT_TRUE(TestSupport::ServeSkinCatalogue(m_backend)); }
    // Gives an empty string when no board is equipped, so a comparison with a client ID fails
    // instead of reading through null.
    static std::string EquippedBoard() {
        const InventoryItemAccessor* board =
            InventoryItemThemeManager::Instance()->GetCurrentlyEquippeditemFromCatagory(
                ThemeManager::BOARD_CATEGORY);
        return board != nullptr ? board->clientID : "";
    }
};

TEST_F(SocialLoginLooksTest, TheSwapDropsTheSkinAndBoardTheOtherAccountDoesNotOwn) {
    using Tarvo::Market::InventoryItemManager;
    // Products, items and the player's inventory are checked one by one, because the steps below
    // use all of them and one being there says nothing about the others.
    ASSERT_TRUE(Pump([] {
        InventoryItemManager* inventory = InventoryItemManager::Instance();
        return Tarvo::Market::ProductManager::Instance()->HasProducts() &&
               inventory->GetInventoryItemWithClientID(OCEAN) &&
               inventory->GetInventoryItemWithClientID(SUNSET) && inventory->GetInventory();
    }));
    ThemeManager* themes = ThemeManager::Instance();
    InventoryItemManager* inventory = InventoryItemManager::Instance();
    const auto ocean = themes->GetDiceSkinFromID(OCEAN);
    ASSERT_NE(ocean, nullptr);
    const auto product = themes->GetProductFromDiceSkin(ocean.get());
    ASSERT_NE(product, nullptr);
    // The skin is granted through its product and the board as a single item through the ledger,
    // so both ways of coming to own a look are covered.
    inventory->PurchaseInventoryItemsFromProduct(*product);
    themes->SetCurrentDiceSkin(*ocean);
    const auto sunset = inventory->GetInventoryItemWithClientID(SUNSET);
    Tarvo::MutationHistoryManager::Instance()->DoInventoryTransaction(*sunset->code, 1);
    InventoryItemThemeManager::Instance()->EquipItem(SUNSET, ThemeManager::BOARD_CATEGORY);
    // The grants reach the back end first, so nothing of this player is pending at the swap.
    Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance();
    // The grants sit in the ledger until they are sent. A balance of 0 for both codes means that
    // nothing is pending there any more.
    ledger->RequestSendToServer(true);
    const std::string oceanCode = *inventory->GetInventoryItemWithClientID(OCEAN)->code;
    ASSERT_TRUE(Pump([&] {
        return ledger->GetInventoryItemBalance(oceanCode) == 0 &&
               ledger->GetInventoryItemBalance(*sunset->code) == 0;
    }));
    // Still owned with the ledger at 0, so ownership now rests on the inventory and not on a
    // pending grant.
    ASSERT_TRUE(inventory->HasPurchasedProduct(product.get()));
    // Owned looks stay.
    themes->DropUnownedLooks();
    EXPECT_EQ(themes->GetCurrentDiceSkin()->name, OCEAN);
    EXPECT_EQ(EquippedBoard(), SUNSET);

    const auto other = OtherPlayer();
    ASSERT_TRUE(other && other->GetObjectId());
    const std::string otherId = *other->GetObjectId();
    Accounts().Link("4242", otherId);
    Tarvo::GameSettingsManager::Instance()->GetGameSettings()->saveDataManagerSettings->sendDataToServer =
        true;
    UI::ScreenManager::Instance()->PushScreen("Screens/GameplayScreen");
    // Waited for so that the count of 1 after the swap cannot be the one from before the push.
    ASSERT_TRUE(Pump([] { return UI::ScreenManager::Instance()->GetScreenStackCount() == 2; }));
    Outcome outcome;
    Connect(outcome);
    ASSERT_TRUE(Pump([] { return FacebookAuth::IsSwapAccountPopupPresent() && SwapQuestion() != nullptr; }));
    SwapQuestion()->PressedYes();
    // The swap has reloaded the buckets and rebuilt the screens, and the other account's inventory
    // has arrived: both are moments the look is checked.
    ASSERT_TRUE(Pump([&] {
        // The inventory has to name the other player: the old player's copy may still be held for
        // a while after the ID has changed, and it would count Ocean as owned.
        const auto held = inventory->GetInventory();
        return PlayerHandler::GetPlayerID() == otherId &&
               UI::ScreenManager::Instance()->GetScreenStackCount() == 1 && inventory->HasInventory() &&
               held && held->playerID == otherId;
    }));
    EXPECT_FALSE(inventory->GetPlayerOwnsInventoryItem(inventory->GetInventoryItemWithClientID(OCEAN).get()));
    ASSERT_NE(themes->GetCurrentDiceSkin(), nullptr);
    EXPECT_EQ(themes->GetCurrentDiceSkin()->name, CLASSIC);
    // The current skin and the equipped item are kept by two different managers, so both have to
    // have gone back to Classic.
    EXPECT_TRUE(InventoryItemThemeManager::Instance()->IsItemEquipped(CLASSIC, ThemeManager::DICE_CATEGORY));
    EXPECT_EQ(EquippedBoard(), NORMAL_BOARD);
}

} // namespace
