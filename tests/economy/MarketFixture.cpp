/*
 * Builds the world the market tests run in: a loopback back end, and key-value and credential
 * stores opened in one temporary directory. The back end starts before the world opens and stops
 * after it closes. CloseWorld followed by OpenWorld acts as a restart, since the singletons are
 * dropped while the directory and the back end stay. Tests serve a catalogue, create the player
 * and then pump until the state they wait for appears.
 */
#include "tests/economy/MarketFixture.h"

#include "backend/PlayerHandler.h"
#include "backend/Server.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"

#include <chrono>
#include <cstdlib>
#include <thread>

void MarketFixture::SetUp() {
    ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
    // Removed for the whole process, so a value inherited from the shell does not reach the test.
    unsetenv(Tarvo::ServerEndpoints::ENV_TEST);
    // The script holds its own reference to the flag, because m_holdUploads is destroyed before
    // m_backend, which keeps the script.
    auto hold = m_holdUploads;
    m_backend.SetScript([hold](const TestSupport::LoopbackBackend::Received& received)
                            -> std::optional<TestSupport::LoopbackBackend::Reply> {
        // The flag is read for each request, so a test can hold or release uploads at any moment.
        // Other requests return nullopt and get the back end's normal reply.
        if (*hold && received.path == "partial-online-data") {
            return TestSupport::LoopbackBackend::Reply{500, std::string("{}")};
        }
        return std::nullopt;
    });
    OpenWorld();
}

void MarketFixture::TearDown() {
    CloseWorld();
    Engine::Paths::Reset();
    TestSupport::StopLiveBackend(m_backend);
}

// Singletons are dropped before the stores open, so none carries state over from an earlier world.
// The resets repeat those in CloseWorld because the first world of a test has no CloseWorld before
// it.
void MarketFixture::OpenWorld() {
    Engine::Application::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
    Engine::Paths::SetPersistentDataPath(m_dir.Path());
    Engine::KeyValueStore::OpenCurrent(m_dir.Path());
    Engine::CredentialStore::OpenCurrent(m_dir.Path());
}

void MarketFixture::CloseWorld() {
    Engine::Application::ResetForTests();
    Core::Utils::SingletonRegistry::ResetAll();
    Engine::KeyValueStore::CloseCurrent();
    Engine::CredentialStore::CloseCurrent();
}

// Waits until the player is authenticated, because PlayerId and the account setters depend on it.
// A failed assertion leaves only this helper; the calling test goes on.
void MarketFixture::CreatePlayer() {
    Tarvo::Server::Instance()->Touch();
    PlayerHandler::Instance()->Touch();
    ASSERT_TRUE(Pump([] { return PlayerHandler::HasAuthPlayer(); }));
}

std::string MarketFixture::PlayerId() const {
    return PlayerHandler::GetPlayerID();
}

bool MarketFixture::Pump(const std::function<bool()>& done, double realSecondsLimit) {
    return TestSupport::RunUntil(done, realSecondsLimit);
}

void MarketFixture::RunFrames(int frames) {
    // Frames run one by one with a short real pause, which gives work on other threads, such as
    // back-end replies, a chance to arrive between them.
    for (int i = 0; i < frames; ++i) {
        Engine::Application::RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void MarketFixture::ServeCatalogue(const std::vector<ProductRow>& rows) {
    JsonTable hits;
    JsonList order;
    for (const ProductRow& row : rows) {
        JsonList costs;
        // A negative cost leaves the list empty, meaning no price at all, while 0 still makes a
        // cost entry of 0 coins.
        if (row.cost >= 0) {
            costs.Push(JsonTable{
                {"value", row.cost}, {"related_object_type", "currency"}, {"related_code", "coin"}});
        }
        JsonList effects;
        for (const std::string& grant : row.grants) {
            // The code "coin" becomes a currency grant of 100; any other code is one inventory
            // item.
            const bool coins = grant == "coin";
            effects.Push(JsonTable{{"quantity", coins ? 100 : 1},
                                   {"related_object_type", coins ? "currency" : "inventory_item"},
                                   {"related_code", grant}});
        }
        const std::string id = "product_" + row.code;
        hits.Set(id, JsonTable{{"object_type", "product"},
                               {"object_id", id},
                               {"created_on", 1},
                               {"updated_on", 1},
                               {"code", row.code},
                               {"client_id", row.code},
                               {"active", true},
                               {"show_in_shop", true},
                               {"costs", std::move(costs)},
                               {"side_effects", std::move(effects)}});
        // The hits are keyed by id, so this list is what carries the order of the rows.
        order.Push(id);
    }
    m_backend.SetDocuments("products", JsonTable{{"hits", std::move(hits)}, {"order", std::move(order)}});
    const JsonTable coin{{"object_type", "currency"},
                         {"object_id", "currency_coin"},
                         {"created_on", 1},
                         {"updated_on", 1},
                         {"code", "coin"},
                         {"name", "Coin"}};
    m_backend.SetDocuments("currencies", JsonTable{{"hits", JsonTable{{"currency_coin", coin}}},
                                                   {"order", JsonList{JsonValue("currency_coin")}}});
}
