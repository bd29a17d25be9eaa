/*
 * Checks that an item granted to the player stays owned when an older inventory answer arrives
 * late. The back end script holds one inventory GET, the grant is recorded and acknowledged
 * meanwhile, and the held answer with empty balances is then let go. Ownership is tested at two
 * moments: after the acknowledgement, when the ledger has nothing pending any more, and after the
 * old answer has been taken in. One test holds the first GET of a new player, the other a later
 * one.
 */
#include "backend/JsonList.h"
#include "backend/JsonValue.h"
#include "backend/PlayerHandler.h"
#include "backend/TarvoEvents.h"
#include "economy/Inventory.h"
#include "economy/InventoryEvents.h"
#include "economy/InventoryItemManager.h"
#include "tests/economy/MarketFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using Tarvo::Market::InventoryItemManager;

namespace {

// An inventory GET that the back end answers with what it held when the GET arrived, released
// only when the test says so: the answer lands after the ledger's acknowledgement of a grant.
class InventoryRaceTest : public MarketFixture {
protected:
    // Shared between the test and the thread that answers requests, hence the atomics. The test
    // arms the hold, the script reports the arrival, and the test releases it.
    struct Held {
        std::atomic<bool> armed{false};
        std::atomic<bool> arrived{false};
        std::atomic<bool> released{false};
        std::atomic<std::int64_t> updatedOn{1};
    };

    void SetUp() override {
        MarketFixture::SetUp();
        ServeCatalogue({{"skin_a", 30, {"item_a"}}});
        // The script keeps its own shared pointer, so the flags stay valid even if it runs longer
        // than the fixture lives.
        auto held = m_held;
        m_backend.SetScript([held](const TestSupport::LoopbackBackend::Received& received)
                                -> std::optional<TestSupport::LoopbackBackend::Reply> {
            // The exchange comes last, so that only an inventory GET uses up the armed flag. It
            // holds a single request: later ones find the flag cleared and get the back end's
            // normal answer.
            if (received.method != "GET" || received.path != "inventory" || !held->armed.exchange(false)) {
                return std::nullopt;
            }
            held->arrived = true;
            // Blocks the answering thread only. The test goes on pumping the game in the meantime.
            while (!held->released) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const std::string id = "inventory_" + received.authPlayerId;
            // The state from before the grant: the balances are empty, and the time stamp is the
            // one the test has chosen.
            const JsonTable document{
                {"object_type", "base_inventory"},    {"object_id", id},
                {"created_on", std::int64_t{1}},      {"updated_on", held->updatedOn.load()},
                {"player_id", received.authPlayerId}, {"balances", JsonTable()}};
            const JsonTable resources{{"hits", JsonTable{{id, document}}},
                                      {"order", JsonList{JsonValue(id)}}};
            return TestSupport::LoopbackBackend::Reply{200, TestSupport::LoopbackBackend::Success(resources)};
        });
        Core::Events::InventoryEvents::InventoryFetched.Subscribe(
            Core::Events::InventoryEvents::InventoryFetchedDelegate::FromFunction(
                this, [this](bool) { ++m_fetched; }));
    }
    void TearDown() override {
        // Released first, because a test that stopped early may have left the script waiting in
        // its loop.
        m_held->released = true;
        // The subscribed function refers to this fixture and has to go before it does.
        Core::Events::InventoryEvents::InventoryFetched.Clear();
        MarketFixture::TearDown();
    }
    // The grant recorded and acknowledged while the GET is held.
    void GrantAndAcknowledge() {
        // Waits until the GET is really held, as a grant made earlier could already be part of the
        // normal answer.
        ASSERT_TRUE(Pump([this] { return m_held->arrived.load(); }));
        ASSERT_TRUE(Ledger().DoInventoryTransaction("item_a", 1));
        EXPECT_TRUE(InventoryItemManager::Instance()->OwnsItemCode("item_a"));
        Ledger().RequestSendToServer(true);
        // An empty pending list means the server has confirmed the grant, so ownership can no
        // longer rest on an unsent mutation.
        ASSERT_TRUE(Pump([this] { return Ledger().GetPendingMutations().empty(); }));
        // The account on the server has the item now, while the held answer still says otherwise.
        ASSERT_EQ(Accounts().Inventory(PlayerId(), "item_a"), 1);
    }

    std::shared_ptr<Held> m_held = std::make_shared<Held>();
    int m_fetched = 0;
};

TEST_F(InventoryRaceTest, AGrantAcknowledgedWhileTheFirstInventoryGetIsHeldStaysOwned) {
    // Armed before the player exists, since the first inventory GET follows from creating one.
    m_held->armed = true;
    CreatePlayer();
    Ledger().Touch();
    InventoryItemManager::Instance()->Touch();
    GrantAndAcknowledge();
    EXPECT_TRUE(InventoryItemManager::Instance()->OwnsItemCode("item_a")) << "between ack and answer";

    m_held->released = true;
    // Waiting for the event ensures that the old answer has been processed before ownership is
    // checked again.
    ASSERT_TRUE(Pump([this] { return m_fetched > 0; }));
    EXPECT_TRUE(InventoryItemManager::Instance()->OwnsItemCode("item_a")) << "after the old answer";
}

TEST_F(InventoryRaceTest, AGrantAcknowledgedWhileALaterInventoryGetIsHeldStaysOwned) {
    CreatePlayer();
    Ledger().Touch();
    // The first GET is answered normally here, because the hold is not armed yet.
    ASSERT_TRUE(Pump([] { return InventoryItemManager::Instance()->HasInventory(); }));
    // Gives the late answer the same time stamp as the inventory already held, so the stamp does
    // not mark it as older.
    m_held->updatedOn = InventoryItemManager::Instance()->GetInventory()->updatedOn;
    m_held->armed = true;
    // Forgets the first fetch, so that a count above 0 can only come from an answer after this
    // point.
    m_fetched = 0;
    // Makes the client ask for the inventory again, and this is the request that gets held.
    Tarvo::Utils::TarvoEvents::SendNewPlayerEvent(nullptr);
    GrantAndAcknowledge();
    EXPECT_TRUE(InventoryItemManager::Instance()->OwnsItemCode("item_a")) << "between ack and answer";

    m_held->released = true;
    ASSERT_TRUE(Pump([this] { return m_fetched > 0; }));
    EXPECT_TRUE(InventoryItemManager::Instance()->OwnsItemCode("item_a")) << "after the old answer";
}

} // namespace
