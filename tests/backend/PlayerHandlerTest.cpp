/*
 * Boots the whole game against a loopback back end and checks what the client sends about its
 * player and how it acts on the answers. Tests on the shared fixture pump frames until a condition
 * holds, then read the requests that the back end recorded. Those that need a later run shut the
 * game down and boot it again over the same stored data, so what one run saved decides what the
 * next one sends. Values such as the advertising identifier, the country and the URL launcher are
 * process-wide; they are set before the boot that uses them and put back at the end of the test.
 */
#include "backend/PlayerHandler.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/ServerObjectFactory.h"
#include "backend/TarvoEvents.h"
#include "backend/Users.h"
#include "core/AppDelegateMerrow.h"
#include "core/BucketKeyTable.h"
#include "core/DeviceSettings.h"
#include "core/SaveDataManager.h"
#include "economy/DorixProducts.h"
#include "economy/ProductManager.h"
#include "engine/Application.h"
#include "engine/net/UrlOpener.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ScoreBar.h"
#include "monetisation/GDPRManager.h"
#include "platform/AdvertisingIdentifier.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixServer.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Online.h"
#include "tests/support/PlayBot.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using TestSupport::LoopbackBackend;

namespace {

// The back end is a member declared before the game, so C++ destroys the game first and the client
// never outlives the server it talks to.
class GameAgainstBackend : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a back end
    // that did not start. TearDown still runs in that case.
    void SetUp() override { ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend)); }
    void TearDown() override { TestSupport::StopOnline(m_game, m_backend); }
    // Other features (the level catalogue) fetch as well once a player exists.
    std::vector<LoopbackBackend::Received> UsersRequests() const {
        // Searching backwards from position 0 can match only at the start, so this keeps both
        // "users" and "users/<id>". The result is a copy in the order of arrival, which lets a
        // caller hold it while more requests come in.
        std::vector<LoopbackBackend::Received> users;
        for (const auto& request : m_backend.Requests()) {
            if (request.path.rfind("users", 0) == 0) {
                users.push_back(request);
            }
        }
        return users;
    }
    // Static and read from the store rather than from PlayerHandler, so lambdas can use it without
    // a capture and a test can read the id after the game has shut down.
    static std::string StoredPlayerId() { return Engine::KeyValueStore::Current().GetString("authPlayerId"); }

    LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
};

// Binary mode keeps the bytes as they are on disk, so a search for the key is not upset by
// line-ending conversion. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace

// Two runs over one data directory. The first has no stored id and must POST exactly once; the
// second finds the id and must GET that player, without a second NewPlayer event.
TEST_F(GameAgainstBackend, AFirstRunCreatesThePlayerOnceAndALaterRunFetchesIt) {
    int newPlayers = 0;
    // Only the address of this variable matters, as the owner passed with the listener. Static
    // storage keeps that address valid after the test body returns.
    static const char owner = 0;
    const auto listener = Tarvo::Utils::TarvoEvents::PlayerEvent::FromFunction(
        &owner, [&](const std::shared_ptr<TarvoObjects::Player>&) { ++newPlayers; });
    // Subscribed before Boot so that a player created early in the run is counted too.
    Tarvo::Utils::TarvoEvents::NewPlayer.Subscribe(listener);
    m_game.Boot();
    // The identity of the game before anything is sent.
    EXPECT_EQ(DorixServer::Instance()->AuthDetails().GetAuthGameId(), "dorix");
    EXPECT_EQ(DorixServer::Instance()->AuthDetails().GetAuthGameEditionId(), "android");
    EXPECT_EQ(static_cast<Tarvo::Server*>(DorixServer::Instance()), Tarvo::Server::Instance());
    // The id is written once the creation answer has been handled, so a stored id means the round
    // trip is over.
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [] { return !StoredPlayerId().empty(); }));
    // The condition is never true, so this pumps for the whole 0.5 limit and gives a surplus
    // request time to show up. The result is not checked because running out of time is the
    // expected end.
    TestSupport::RunUntil(
        m_game, [] { return false; }, 0.5);
    const std::vector<LoopbackBackend::Received> sent = UsersRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "users");
    // There is no id and no key yet, so the creation request can carry neither an identity nor a
    // signature.
    EXPECT_FALSE(sent[0].payload.Contains("auth_player_id"));
    EXPECT_FALSE(sent[0].payload.Contains("request_data_hash"));
    EXPECT_TRUE(sent[0].payload.Get("locale").IsString());
    EXPECT_FALSE(sent[0].payload.Get("vendor_id").AsString().empty());
    EXPECT_EQ(sent[0].payload.Get("game_id").AsString(), "dorix");
    const std::string playerId = StoredPlayerId();
    const std::optional<std::string> key = m_backend.CreationKeyOf(playerId);
    ASSERT_TRUE(key);
    // Both sides of the exchange must agree: the key that the back end recorded for this id is the
    // one held by the client.
    EXPECT_EQ(Engine::CredentialStore::Current().Get("authCreationKey"), key);
    EXPECT_EQ(newPlayers, 1);
    ASSERT_TRUE(PlayerHandler::Instance()->GetPlayer());
    EXPECT_EQ(PlayerHandler::Instance()->GetPlayer()->objectID, playerId);

    // The next request is signed with the key the back end issued, and it verifies.
    TarvoRequests::Users::UsersOptions options;
    // Asking for the player's own id gives a plain request whose only purpose is to be signed.
    options.m_playerIDs = {playerId};
    bool answered = false;
    TarvoRequests::Users::GetUsers(
        options, nullptr, [&](const auto&) { answered = true; }, nullptr);
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [&] { return answered; }));
    // The last users request is the one just made, since the creation was already over and nothing
    // else asked for users in between.
    LoopbackBackend::Received signedOne = UsersRequests().back();
    EXPECT_EQ(signedOne.authPlayerId, playerId);
    EXPECT_TRUE(signedOne.hasHash);
    EXPECT_TRUE(signedOne.hashValid);

    // The creation key is in the credential store only: not in the other files, nor in the log.
    m_game.Pause(); // writes the cache file
    m_game.Resume();
    // The walk covers the whole data directory after the pause has written the cache. Only files
    // lying directly in the credential folder are left out, because the test looks at the
    // immediate parent's name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_game.DataDir())) {
        if (entry.is_regular_file() &&
            entry.path().parent_path().filename() != Engine::CredentialStore::FOLDER_NAME) {
            EXPECT_EQ(ReadAll(entry.path()).find(*key), std::string::npos) << entry.path();
        }
    }
    // The text form of the auth details is what could end up in a log line, so it must not contain
    // the key either.
    EXPECT_EQ(DorixServer::Instance()->AuthDetails().ToString().find(*key), std::string::npos);

    // The requests are cleared between the shutdown and the next boot, so everything counted from
    // here on belongs to the second run.
    m_game.Shutdown();
    m_backend.ClearRequests();
    m_game.Boot();
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [&] { return !UsersRequests().empty(); }));
    TestSupport::RunUntil(
        m_game, [] { return false; }, 0.5);
    const std::vector<LoopbackBackend::Received> later = UsersRequests();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].method, "GET");
    EXPECT_EQ(later[0].path, "users/" + playerId);
    EXPECT_TRUE(later[0].hashValid);
    // Asserted first because the next line dereferences the list.
    ASSERT_TRUE(later[0].args.Get("player_ids").AsList());
    EXPECT_EQ(later[0].args.Get("player_ids").AsList()->Size(), 1u);
    EXPECT_EQ(newPlayers, 1);
    // The listener refers to a local counter, so it has to be gone before that counter is.
    Tarvo::Utils::TarvoEvents::NewPlayer.Unsubscribe(listener);
}

// The first run has no server at all, the second has one on the same port. Losing the network must
// neither stop play nor leave anything behind that makes the second run create two players.
TEST_F(GameAgainstBackend, WithoutABackEndTheGamePlaysAWholeGameAndTheNextRunCreatesThePlayer) {
    // The live endpoint names a closed port: every send fails to connect.
    const int port = m_backend.Port();
    // The port is read before the stop because the restart further down has to use the same one.
    m_backend.Stop();
    // Capturing starts before Boot and is read after Shutdown, so errors logged while starting or
    // quitting count as well.
    LogCapture log;
    m_game.Boot();
    TestSupport::RunUntil(
        m_game, [] { return false; }, 1.0);
    m_game.RunSeconds(20);
    EXPECT_TRUE(StoredPlayerId().empty());
    EXPECT_TRUE(Tarvo::Server::Instance()->NetworkLoss());
    // The baked settings answer the settings request from the cache at once.
    ASSERT_TRUE(Tarvo::Server::Instance()->GetObjectFromCache("settings"));
    // The level catalogue came through the request path, answered from the baked cache.
    EXPECT_FALSE(LevelManager::Instance()->GetChallenges().empty());
    EXPECT_TRUE(LevelManager::Instance()->GetBlockTemplateInfo("block_wall"));

    // The first run opens the endless game with the tutorial; past it, a game is played to its end
    // while the client keeps failing.
    ASSERT_NE(GameplayScreen::GetCurrent(), nullptr);
    // The flag is set before the screen is replaced, so the new gameplay screen starts with the
    // tutorial already done.
    LevelManager::SetFTUECompeleted();
    DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    m_game.RunFrames(40);
    // Fetched again after the replacement has had its frames; the pointer checked earlier belonged
    // to the screen that was replaced.
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(LevelManager::Instance()->GetLevelNumber(), LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    GameplayTest::PlayBot bot(20261226);
    // The body is empty because the condition does the work. It stops after 400 turns, once the
    // bot has counted a lack of moves, or when a drop cannot be played; the count is tested before
    // the drop, so nothing is dropped after the end.
    for (int turn = 0;
         turn < 400 && bot.NoMovesLeft() == 0 && bot.PlayRandomDrop(*screen->GetGrid(), *screen->GetTray());
         ++turn) {
    }
    ASSERT_FALSE(bot.Hung());
    ASSERT_EQ(bot.NoMovesLeft(), 1) << "the game did not end";
    // Lets the last turn settle before the grid is inspected. The frame limit turns a turn that
    // never settles into a failed check instead of an endless loop.
    for (int frame = 0; frame < GameplayTest::PlayBot::MAX_TURN_FRAMES && !GameplayTest::PlayBot::IsIdle();
         ++frame) {
        m_game.RunFrames(1);
    }
    EXPECT_TRUE(screen->GetGrid()->IsGameOverSet());
    // A game may end without one line cleared, so its score says nothing here; its turns do.
    EXPECT_GT(bot.TurnsCompleted(), 0);
    EXPECT_TRUE(Tarvo::Server::Instance()->NetworkLoss());
    EXPECT_TRUE(StoredPlayerId().empty());
    // Quitting as a player does: every manager hears it and the world goes without a fault.
    m_game.Shutdown();
    // Each captured error becomes a failure of its own, so all of them are reported rather than
    // just the first.
    for (const std::string& line : log.Errors()) {
        ADD_FAILURE() << "logged: " << line;
    }

    // The endpoint still names the old port, so a server started on any other one would leave the
    // second run offline too.
    ASSERT_EQ(m_backend.Start(port), port);
    m_game.Boot();
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [] { return !StoredPlayerId().empty(); }));
    TestSupport::RunUntil(
        m_game, [] { return false; }, 0.5);
    const std::vector<LoopbackBackend::Received> sent = UsersRequests();
    // The first run tried to create a player and failed. One POST here shows that a leftover
    // attempt is not sent next to the new one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "users");
    EXPECT_EQ(m_backend.PlayerCount(), 1u);
}

// Every request is answered with HTTP 426, Upgrade Required. The first such answer must pause the
// queue, so later requests stay unsent and a single popup is opened.
TEST_F(GameAgainstBackend, AnUpgradeAnswerOpensOneStoreQuestionAndStopsTheQueue) {
    std::vector<std::string> opened;
    // The launcher only records the URL and reports success, so no browser opens. It refers to a
    // local vector and is therefore removed at the end of the test.
    Engine::Net::UrlOpener::SetLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    m_backend.SetScript([](const LoopbackBackend::Received&) {
        return std::optional<LoopbackBackend::Reply>(LoopbackBackend::Reply{426, std::string()});
    });
    m_game.Boot();
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [] { return Tarvo::Server::Instance()->IsQueuePaused(); }));
    TarvoRequests::Users::UsersOptions options;
    // Queued while the queue is paused. The count of 1 checked below covers only the request that
    // got the 426, so this one must never reach the back end.
    TarvoRequests::Users::GetUsers(options, nullptr, nullptr, nullptr);
    m_game.RunSeconds(5);
    EXPECT_EQ(m_backend.RequestCount(), 1u);
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);
    auto* popup = Engine::SceneManager::FindFirstActive<PopupYesNo>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_title->GetText(), "Update available");
    EXPECT_EQ(popup->m_confirm->GetText(), "Update");
    EXPECT_FALSE(popup->m_noButton->IsActiveSelf());
    // With the other button hidden, the remaining one is centred at x = 0.
    EXPECT_EQ(Engine::RectTransform::Of(popup->m_yesButton.Get())->GetAnchoredPosition().x, 0.0f);
    // The back key and the button both leave it open: the player can only update or leave.
    popup->OnBackPressed();
    popup->PressedYes();
    // Frames run between the presses, so a popup that closes on the first press would have time to
    // do so before the second.
    m_game.RunFrames(2);
    popup->PressedYes();
    m_game.RunFrames(2);
    const std::string store = Tarvo::ServerEndpoints::Load().storeRedirect;
    // Two presses give two launches of the same address; the back key adds none.
    EXPECT_EQ(opened, (std::vector<std::string>{store, store}));
    // Comparing pointers shows that it is the same popup, not a new one opened in place of a
    // closed one.
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<PopupYesNo>(), popup);
    Engine::Net::UrlOpener::SetLauncher(nullptr);
}

// Updates of the player that carry the given key.
std::vector<LoopbackBackend::Received> PutsWith(const std::vector<LoopbackBackend::Received>& sent,
                                                const std::string& key) {
    // Looks for the key in the decoded arguments and keeps the order of arrival, so index 0 is the
    // first update that carried it.
    std::vector<LoopbackBackend::Received> puts;
    for (const auto& request : sent) {
        if (request.method == "PUT" && request.args.Contains(key)) {
            puts.push_back(request);
        }
    }
    return puts;
}

// An update is sent when the value on the device differs from the one on the player record.
// Sending the same value again, within a run or in a later one, must cause no PUT.
TEST_F(GameAgainstBackend, TheHashedAdvertisingIdAndThePushTokenAreSentOnlyWhenTheyDiffer) {
    Platform::AdvertisingIdentifier::SetIdentifier("abc-DEF", true);
    m_game.Boot();
    ASSERT_TRUE(
        TestSupport::RunUntil(m_game, [&] { return !PutsWith(UsersRequests(), "advertising_id").empty(); }));
    // The MD5 of the upper-cased identifier, in upper-case hex.
    const std::string hashed = "09AB51A694515D727F9C4C4294E3B38F";
    EXPECT_EQ(PutsWith(UsersRequests(), "advertising_id")[0].args.Get("advertising_id").AsString(), hashed);
    // The back end records the request before the client has its answer, so the test also waits
    // for the player object to show the new hash.
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [&] {
        const auto& player = PlayerHandler::Instance()->GetPlayer();
        return player && player->advertisingID.value_or("") == hashed;
    }));

    AppDelegateMerrow::RegisteredForRemoteNotifications.Send("token-1");
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [] {
        const auto& player = PlayerHandler::Instance()->GetPlayer();
        return player && player->pushNotificationToken.value_or("") == "token-1";
    }));
    // The player already holds "token-1", so this second delivery must not add a PUT; the count
    // below stays at 1.
    AppDelegateMerrow::RegisteredForRemoteNotifications.Send("token-1");
    TestSupport::RunUntil(
        m_game, [] { return false; }, 0.5);
    EXPECT_EQ(PutsWith(UsersRequests(), "push_notification_token").size(), 1u);
    EXPECT_EQ(PutsWith(UsersRequests(), "advertising_id").size(), 1u);
    m_game.Shutdown();

    // The back end holds the same hash; tracking off or no identifier sends nothing either.
    const std::pair<std::string, bool> later[] = {{"abc-def", true}, {"other", false}, {"", true}};
    // Each case is a separate run. "abc-def" upper-cases to the same text as "abc-DEF", so its
    // hash equals the stored one and there is nothing to update.
    for (const auto& [identifier, tracking] : later) {
        SCOPED_TRACE(identifier);
        Platform::AdvertisingIdentifier::SetIdentifier(identifier, tracking);
        // Without this, the update sent by the first run would be found again and fail the check.
        m_backend.ClearRequests();
        m_game.Boot();
        ASSERT_TRUE(
            TestSupport::RunUntil(m_game, [] { return PlayerHandler::Instance()->GetPlayer() != nullptr; }));
        TestSupport::RunUntil(
            m_game, [] { return false; }, 0.5);
        EXPECT_TRUE(PutsWith(UsersRequests(), "advertising_id").empty());
        m_game.Shutdown();
    }
    Platform::AdvertisingIdentifier::Reset();
}

// The first run only creates a player so that an id exists. The second is given a scripted player
// answer with a revoked consent attached, which must end up in the saved consent value.
TEST_F(GameAgainstBackend, TheConsentRecordOfThePlayerAnswerReachesTheConsentManager) {
    m_game.Boot();
    ASSERT_TRUE(
        TestSupport::RunUntil(m_game, [] { return PlayerHandler::Instance()->GetPlayer() != nullptr; }));
    m_game.Shutdown();
    const std::string id = StoredPlayerId();
    // The back end's record says the device's consent was revoked; the next fetch carries it.
    m_backend.SetScript(
        [id](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            // Returning no reply leaves the request to the back end's usual handling, so only the
            // fetch of this player is replaced.
            if (received.method != "GET" || received.path != "users/" + id) {
                return std::nullopt;
            }
            JsonTable element{{"consent_id", Core::GDPR::GDPRManager::DEVICE_CONSENT},
                              {"status", "admin_revoked"},
                              {"device_time", 10}};
            JsonTable record{{"object_type", "gdpr_consent_record"},
                             {"object_id", "consent-" + id},
                             {"consents", JsonList{JsonValue(std::move(element))}}};
            JsonTable player{{"object_type", "player"}, {"object_id", id}};
            // The player is the hit, while the consent record travels as a helper object beside
            // it, keyed by its own object id.
            JsonTable resources{{"hits", JsonTable{{id, std::move(player)}}},
                                {"order", JsonList{JsonValue(id)}},
                                {"helper_objects", JsonTable{{"consent-" + id, std::move(record)}}}};
            return LoopbackBackend::Reply{200, LoopbackBackend::Success(resources)};
        });
    m_game.Boot();
    ASSERT_TRUE(
        TestSupport::RunUntil(m_game, [] { return PlayerHandler::Instance()->GetPlayer() != nullptr; }));
    // The manager weighs the record once it has the settings, which a cached copy does not announce.
    Core::GDPR::GDPRManager::Instance()->HandleGameSettingsUpdated();
    // The default of -1 keeps a value that was never saved apart from a saved 0, so only a real
    // refusal satisfies the condition.
    const auto revoked = [] {
        return Core::Utils::SaveDataManager::GetInt(SaveKeys::GDPR::AGREED,
                                                    Core::GDPR::GDPRManager::DEVICE_CONSENT, -1) == 0;
    };
    EXPECT_TRUE(TestSupport::RunUntil(m_game, revoked));
}

// The store locale of the no-ads product stands in for a country the back end lacks: one update a run.
TEST_F(GameAgainstBackend, APlayerWithoutACountryGetsTheStoreCountryOfTheNoAdsProductOnce) {
    // The same string serves as code and client id of the product, which is how the game can
    // recognise it as its no-ads product.
    const std::string code = DorixProducts::NO_ADS_CLIENT_ID_0;
    JsonTable product{{"object_type", "product"},
                      {"object_id", "product_no_ads"},
                      {"created_on", 1},
                      {"updated_on", 1},
                      {"code", code},
                      {"client_id", code},
                      {"active", true}};
    m_backend.SetDocuments("products", JsonTable{{"hits", JsonTable{{"product_no_ads", std::move(product)}}},
                                                 {"order", JsonList{JsonValue("product_no_ads")}}});
    Platform::DeviceLocation::SetCountry("DE");
    m_game.Boot();
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [] {
        return Tarvo::Market::ProductManager::Instance()->GetNoAdsProduct() != nullptr &&
               PlayerHandler::Instance()->GetPlayer() != nullptr;
    }));
    // The first run only brings the product and the player into being. Its requests are dropped,
    // so the single update expected below must come from the second run.
    m_game.Shutdown();
    m_backend.ClearRequests();
    // The player's answer waits until the catalogue is in: only a player that comes after it asks.
    auto catalogueIn = std::make_shared<std::atomic<bool>>(false);
    // Holds back the answer to the player fetch for up to 5000 waits of 1 ms, about five seconds,
    // so a product that never arrives cannot block the server for good. The flag is atomic and
    // shared because the script keeps its own copy and reads it while the game goes on running.
    m_backend.SetScript([catalogueIn](const LoopbackBackend::Received& received) {
        if (received.method == "GET" && received.path.rfind("users/", 0) == 0) {
            for (int i = 0; i < 5000 && !*catalogueIn; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return std::optional<LoopbackBackend::Reply>();
    });
    m_game.Boot();
    // The condition also sets the flag on each poll. The held answer is released as soon as the
    // product is known, and the country update can follow.
    ASSERT_TRUE(TestSupport::RunUntil(m_game, [&] {
        *catalogueIn = Tarvo::Market::ProductManager::Instance()->GetNoAdsProduct() != nullptr;
        return !PutsWith(UsersRequests(), "country").empty();
    }));
    ASSERT_TRUE(TestSupport::RunUntil(
        m_game, [] { return PlayerHandler::Instance()->GetPlayer()->country.value_or("") == "DE"; }));
    // The player already has "DE", so another country code arriving later must neither replace it
    // nor cause a second PUT.
    Core::Utils::DeviceSettings::SendRecievedCountryCodeEvent("FR");
    TestSupport::RunUntil(
        m_game, [] { return false; }, 0.5);
    const auto puts = PutsWith(UsersRequests(), "country");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].args.Get("country").AsString(), "DE");
    Platform::DeviceLocation::Reset();
}

// Runs without the back-end fixture, so it resets the application and the singletons itself before
// the harness is built. After Boot, the cast shows that "game" yields the game's own settings
// type; the other two names need only yield some object.
TEST(DorixServerTest, TheSettingsDocumentIsTheGamesRecord) {
    Engine::Application::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
    TestSupport::GameHarness game;
    game.Boot();
    auto record = Tarvo::ServerObjectFactory::CreateInstance(std::string("game"));
    EXPECT_TRUE(std::dynamic_pointer_cast<DorixServerObjects::DorixGameSettings>(record));
    EXPECT_TRUE(Tarvo::ServerObjectFactory::CreateInstance(std::string("dorix_level")));
    EXPECT_TRUE(Tarvo::ServerObjectFactory::CreateInstance(std::string("player")));
    game.Shutdown();
}
