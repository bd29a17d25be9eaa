/*
 * Follows coin and item changes from the moment the game records them, through the key-value store
 * and the upload, to the back end's acknowledgement. A change takes the next index and a stored
 * entry, or merges into a gain still waiting; acknowledging an index removes the entries it covers
 * and moves the stored last index. The tests therefore compare three places: the ledger's pending
 * sums, the entries in the store and the accounts on the loopback back end. They also cover failed
 * writes, restarts, a change of player and the limits that decide when to send.
 */
#include "backend/JSON.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Users.h"
#include "economy/CurrencyEvents.h"
#include "engine/storage/KeyValueStore.h"
#include "settings/GameSettingsManager.h"
#include "tests/backend/LedgerFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NewPlayer.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

using Ledger = Tarvo::MutationHistoryManager;

namespace {

// Returns a copy of one stored entry. An entry that does not decode to a table gives an empty
// table, so a check on its fields fails instead of dereferencing null.
JsonTable Stored(std::int32_t index) {
    const JsonValue value =
        JSON::JsonDecode(Engine::KeyValueStore::Current().GetString(Ledger::KeyFor(index)));
    return value.AsTable() != nullptr ? *value.AsTable() : JsonTable();
}

// Writes an entry straight to the store, past the ledger, to lay out what an earlier run would
// have left. Type 0 makes a coin entry and anything else an item entry. Item entries get an empty
// description, which the restart test expects to be absent from the upload.
void StoreMutation(std::int32_t index, std::int32_t amount, const std::string& key, int objectType = 0) {
    Ledger::Mutation mutation{index,
                              amount,
                              Ledger::TYPE_TRANSACTION,
                              objectType == 0 ? "none" : "",
                              objectType == 0 ? Ledger::ObjectType::BANK : Ledger::ObjectType::INVENTORY,
                              key,
                              std::string()};
    Engine::KeyValueStore::Current().SetString(Ledger::KeyFor(index), mutation.ToJson());
}

class MutationHistoryManagerTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        Core::Events::CurrencyEvents::CurrencyUpdated.Subscribe(
            Core::Events::CurrencyEvents::CurrencyUpdateDelegate::FromFunction(
                this, [this](int total) { m_totals.push_back(total); }));
    }
    void TearDown() override {
        // The subscribed function holds this fixture's address, so it must go before the fixture
        // does; otherwise a later coin event would call into a destroyed object.
        Core::Events::CurrencyEvents::CurrencyUpdated.Clear();
        LedgerFixture::TearDown();
    }
    // Creates an account on the back end and returns its handler. A test makes it the current
    // player by passing it to SaveAuth. The result is null if creation failed, so callers check it
    // before use.
    std::shared_ptr<Tarvo::ResponseObjectHandler> NewAccount() {
        Client();
        const auto created = TestSupport::CreatePlayer([this](const auto& done) { return Pump(done); });
        EXPECT_TRUE(created != nullptr);
        return created;
    }
    std::vector<int> m_totals;
    // Guards m_uploads, which the back end's script fills while a request is answered and the test
    // reads afterwards.
    std::mutex m_uploadsMutex;
    std::vector<JsonTable> m_uploads;
};

TEST_F(MutationHistoryManagerTest, GainsMergeUntilASendIsDueWhileSpendsAndItemsStandAlone) {
    CreatePlayer();
    // A change of zero is refused: it raises no event and uses up no index, so the next index is
    // still 1.
    EXPECT_FALSE(Ledger().DoBankTransaction("coin", 0));
    EXPECT_TRUE(m_totals.empty());
    EXPECT_EQ(Ledger().GetCurrentMutationIndex(), 1);

    // The first change of a run is sent at once.
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", 5, "first"));
    // Waiting here empties the queue, so the gains below have to open entry 2 instead of joining
    // entry 1.
    ASSERT_TRUE(PumpUntilAcknowledged(1));
    const int uploads = Accounts().UploadCount();

    std::string joined;
    for (int i = 0; i < 10; ++i) {
        const std::string description = "score" + std::to_string(i);
        ASSERT_TRUE(Ledger().DoBankTransaction("coin", 5, description));
        joined += (i == 0 ? "" : ";") + description;
    }
    RunSeconds(2);
    EXPECT_EQ(Accounts().UploadCount(), uploads) << "merged gains make no send due";
    // Ten gains of 5 share entry 2: its amount is 50, its descriptions are joined with semicolons,
    // and the next index has moved only to 3.
    const JsonTable merged = Stored(2);
    EXPECT_EQ(merged.Get("amount").AsInt(), 50);
    EXPECT_EQ(merged.Get("description").AsString(), joined);
    EXPECT_EQ(merged.Get("type").AsString(), "transaction");
    EXPECT_EQ(Ledger().GetCurrentMutationIndex(), 3);
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 50);

    // Two identical item changes still take an entry each, 3 and 4, and only their pending sum is
    // combined.
    ASSERT_TRUE(Ledger().DoInventoryTransaction("Dice Skin 0 Pizza", 1));
    ASSERT_TRUE(Ledger().DoInventoryTransaction("Dice Skin 0 Pizza", 1));
    EXPECT_EQ(Stored(3).Get("description").AsString(), "");
    EXPECT_EQ(Stored(4).Get("objectType").AsInt(), 1);
    EXPECT_EQ(Ledger().GetInventoryMutation("Dice Skin 0 Pizza"), 2);

    // A spend is its own mutation and sends everything at once.
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", -100, "undo"));
    EXPECT_EQ(Stored(5).Get("amount").AsInt(), -100);
    // The spend is entry 5 and takes the waiting entries 2 to 4 along, which leaves the account at
    // 5 + 50 - 100 = -45.
    ASSERT_TRUE(PumpUntilAcknowledged(5));
    EXPECT_EQ(Accounts().Bank(PlayerId(), "coin"), 5 + 50 - 100);
    EXPECT_EQ(Accounts().Inventory(PlayerId(), "Dice Skin 0 Pizza"), 2);
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 0);
    EXPECT_TRUE(Ledger().GetPendingMutations().empty());
    for (int index = 1; index <= 5; ++index) {
        EXPECT_FALSE(Engine::KeyValueStore::Current().HasKey(Ledger::KeyFor(index))) << index;
    }
    EXPECT_EQ(Engine::KeyValueStore::Current().GetInt(Ledger::LAST_MUTATION_INDEX), 5);
    // One event per recorded coin change, none for items.
    EXPECT_EQ(m_totals.size(), 12u);
}

// Merging into a mutation that is already on its way would let that batch's acknowledgement delete
// the merged gain.
TEST_F(MutationHistoryManagerTest, AGainRecordedWhileABatchIsOutSurvivesItsAcknowledgement) {
    CreatePlayer();
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", 5));
    ASSERT_TRUE(PumpUntilAcknowledged(1));
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", 5)); // the merge candidate, not yet due
    // Entry 2 is now part of a batch. Nothing pumps before the next gain, so that gain meets a
    // batch still unanswered and has to open entry 3.
    Ledger().RequestSendToServer(true);
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", 7)); // before the answer
    ASSERT_TRUE(PumpUntilAcknowledged(2));
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 7);
    ASSERT_EQ(Ledger().GetPendingMutations().size(), 1u);
    EXPECT_EQ(Ledger().GetPendingMutations()[0].mutationIndex, 3);

    Ledger().RequestSendToServer(true);
    ASSERT_TRUE(PumpUntilAcknowledged(3));
    // All three gains arrive exactly once: 5 + 5 + 7.
    EXPECT_EQ(Accounts().Bank(PlayerId(), "coin"), 17);
}

TEST_F(MutationHistoryManagerTest, AChangeThatCannotBeStoredIsRefusedAndChangesNothing) {
    Client();
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", 5)); // no player: stays pending
    // Writes the first gain out before the journal is measured, so that the size taken below
    // already includes it.
    ASSERT_TRUE(Engine::KeyValueStore::Current().Save());
    const auto journal = Engine::KeyValueStore::Current().FilePath().string() + "-wal";
    LogCapture log;
    {
        // The limit is the journal's present size, so any further append fails while what is
        // already stored can still be read. It ends with this block.
        DiskFull full(std::filesystem::file_size(journal));
        // The three calls take different paths: a merge into entry 1, a new coin entry and a new
        // item entry. Each must report failure and leave memory as it was.
        EXPECT_FALSE(Ledger().DoBankTransaction("coin", 3)) << "merge";
        EXPECT_FALSE(Ledger().DoBankTransaction("coin", -4)) << "new mutation";
        EXPECT_FALSE(Ledger().DoInventoryTransaction("item", 1));
    }
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 5);
    EXPECT_EQ(Ledger().GetInventoryMutation("item"), 0);
    // A refused change uses up no index; otherwise the next good one would leave a hole after
    // entry 1.
    EXPECT_EQ(Ledger().GetCurrentMutationIndex(), 2);
    EXPECT_EQ(Stored(1).Get("amount").AsInt(), 5);
    EXPECT_EQ(m_totals, std::vector<int>{5});
    // Three refusals, but a single error line in the log.
    EXPECT_EQ(std::count_if(log.Errors().begin(), log.Errors().end(),
                            [](const std::string& line) { return line.starts_with("ledger:"); }),
              1);

    // With room on the disk again, the spend gets index 2, the one that the refused calls left
    // unused.
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", -4));
    EXPECT_EQ(Stored(2).Get("amount").AsInt(), -4);
}

// A restart finds the stored range between the acknowledged index and the next one, sends it, and
// an acknowledgement removes exactly what it names.
TEST_F(MutationHistoryManagerTest, ARestartReloadsTheUnacknowledgedMutationsAndSendsThem) {
    CreatePlayer();
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // The next free index is 7 and the last acknowledged one is 3, so entries 4 to 6 are the ones
    // to load. All of this is written before the test's first call to the ledger.
    store.SetInt(Ledger::MUTATION_INDEX, 7);
    store.SetInt(Ledger::LAST_MUTATION_INDEX, 3);
    StoreMutation(3, 1000, "coin"); // acknowledged already: not loaded
    StoreMutation(4, 10, "coin");
    StoreMutation(6, -4, "coin");
    // Stored after entry 6 on purpose: the upload must follow the index and not the order of
    // writing.
    StoreMutation(5, 2, "Dice Skin 0 Neon", 1);
    store.SetString(Ledger::KeyFor(7), "{}"); // past the range
    // The back end acknowledges up to 5 only.
    m_backend.SetScript([this](const TestSupport::LoopbackBackend::Received& received)
                            -> std::optional<TestSupport::LoopbackBackend::Reply> {
        // Returning nothing leaves other requests to the back end's normal handling.
        if (received.path != "partial-online-data") {
            return std::nullopt;
        }
        std::lock_guard lock(m_uploadsMutex);
        m_uploads.push_back(received.args);
        const JsonTable doc{{"object_type", "mutation_history_data"},
                            {"object_id", "h"},
                            {"created_on", 1},
                            {"updated_on", 2},
                            {"current_mutation_index", 5}};
        return TestSupport::LoopbackBackend::Reply{
            200, TestSupport::LoopbackBackend::Success(
                     JsonTable{{"hits", JsonTable{{"h", doc}}}, {"order", JsonList{JsonValue("h")}}})};
    });
    // 10 - 4 = 6. The 1000 of entry 3 would show up here if acknowledged entries were loaded
    // again.
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 6);
    EXPECT_EQ(Ledger().GetInventoryMutation("Dice Skin 0 Neon"), 2);
    ASSERT_TRUE(PumpUntilAcknowledged(5));

    std::lock_guard lock(m_uploadsMutex);
    ASSERT_EQ(m_uploads.size(), 1u);
    const JsonList* queue = m_uploads[0].Get("queue").AsList();
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->Size(), 3u);
    // Entries 4, 5 and 6 are queued in that order, so position 1 is the item change.
    const JsonValue& item = (*queue)[1];
    EXPECT_EQ(item.Get("mutation_index").AsInt(), 5);
    EXPECT_EQ(item.Get("object_type").AsString(), "base_inventory");
    EXPECT_EQ(item.Get("parameters").Get("item_code").AsString(), "Dice Skin 0 Neon");
    EXPECT_TRUE(item.Get("parameters").Get("description").IsNull());
    EXPECT_EQ((*queue)[2].Get("parameters").Get("currency_code").AsString(), "coin");
    EXPECT_EQ((*queue)[2].Get("parameters").Get("amount").AsInt(), -4);
    const JsonList* types = m_uploads[0].Get("returned_object_types").AsList();
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->Size(), 2u);

    EXPECT_FALSE(store.HasKey(Ledger::KeyFor(4)));
    EXPECT_FALSE(store.HasKey(Ledger::KeyFor(5)));
    // The acknowledgement named 5, so entry 6 must stay in the store and its -4 must remain the
    // pending sum.
    EXPECT_TRUE(store.HasKey(Ledger::KeyFor(6)));
    EXPECT_EQ(store.GetInt(Ledger::LAST_MUTATION_INDEX), 5);
    EXPECT_EQ(Ledger().GetBankMutation("coin"), -4);
    EXPECT_EQ(Ledger().GetInventoryMutation("Dice Skin 0 Neon"), 0);
}

// A record stored before records carried their player is the current player's; after a swap it
// counts for nobody else, is sent for nobody else, and a restart still finds it for its player.
TEST_F(MutationHistoryManagerTest, AnotherPlayersChangesWaitForThatPlayerEvenAcrossARestart) {
    // Shared, so the flag lives as long as the script that holds it, and atomic, because the
    // script may read it while the test changes it.
    auto hold = std::make_shared<std::atomic<bool>>(true);
    m_backend.SetScript([hold](const TestSupport::LoopbackBackend::Received& received)
                            -> std::optional<TestSupport::LoopbackBackend::Reply> {
        if (*hold && received.path == "partial-online-data") {
            // An error answer acknowledges nothing, so entries stay pending while the flag is set.
            return TestSupport::LoopbackBackend::Reply{500, std::string("{}")};
        }
        return std::nullopt;
    });
    const auto first = NewAccount();
    const auto second = NewAccount();
    ASSERT_TRUE(first && second);
    const std::string firstId = first->GetObjectId().value_or("");
    const std::string secondId = second->GetObjectId().value_or("");
    Client()->AuthDetails().SaveAuth(*first);
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // Lays out one entry at index 1 whose text has no playerId field.
    store.SetInt(Ledger::MUTATION_INDEX, 2);
    store.SetString(Ledger::KeyFor(1), R"({"mutationIndex":1,"amount":10,"type":"transaction",)"
                                       R"("description":"old","objectType":0,"objectKey":"coin"})");
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 10);
    // Loading the entry wrote the current player's id into the store. Without it, the swap below
    // could not tell whose coins these are.
    EXPECT_EQ(Stored(1).Get("playerId").AsString(""), firstId);

    Client()->AuthDetails().SaveAuth(*second);
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 0);
    *hold = false;
    // This gain belongs to the second player, and only this one may be sent while the second is
    // current.
    ASSERT_TRUE(Ledger().DoBankTransaction("coin", 5));
    Ledger().RequestSendToServer(true);
    // Waits for both sides: the account shows that the batch was applied, the pending sum that its
    // answer has been handled.
    ASSERT_TRUE(Pump(
        [&] { return Accounts().Bank(secondId, "coin") == 5 && Ledger().GetBankMutation("coin") == 0; }));
    EXPECT_EQ(Accounts().Bank(firstId, "coin"), 0);
    // Loading starts above this index, so moving it past 1 would make the restart below skip the
    // first player's entry.
    EXPECT_EQ(store.GetInt(Ledger::LAST_MUTATION_INDEX), 0) << "the first player's record is below it";

    Restart();
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 0);
    Client()->AuthDetails().SaveAuth(*first);
    // The restart has rebuilt the ledger from the store; the entry counts again as soon as its
    // owner is the current player.
    EXPECT_EQ(Ledger().GetBankMutation("coin"), 10);
    Ledger().RequestSendToServer(true);
    ASSERT_TRUE(Pump([&] { return Ledger().GetPendingMutations().empty(); }));
    EXPECT_EQ(Accounts().Bank(firstId, "coin"), 10);
    EXPECT_EQ(Accounts().Bank(secondId, "coin"), 5);
    // Asks for the current store again, because the reference taken earlier dates from before the
    // restart.
    EXPECT_FALSE(Engine::KeyValueStore::Current().HasKey(Ledger::KeyFor(1)));
}

struct LimitCase {
    std::int32_t timeOut, count, expectedTimeOut, expectedCount;
};

class MutationHistoryLimitsTest : public LedgerFixture, public ::testing::WithParamInterface<LimitCase> {};

// The ledger has lower bounds of its own, 10000 for the timeout and 10 for the count, and a
// setting takes effect only above them.
TEST_P(MutationHistoryLimitsTest, TheSettingsRaiseButNeverLowerTheSendLimits) {
    const LimitCase& c = GetParam();
    const auto& settings = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->mutationHistorySettings;
    settings->defaultTimeOut = c.timeOut;
    settings->defaultPositiveMutationsCount = c.count;
    EXPECT_EQ(Ledger().GetTimeOutMax(), c.expectedTimeOut);
    EXPECT_EQ(Ledger().GetMutationCountMax(), c.expectedCount);
}

// Each limit is raised by itself: 60000 with 3 gives 60000 and 10, while 5000 with 25 gives 10000
// and 25. The first case sets a low timeout and a count equal to its bound.
INSTANTIATE_TEST_SUITE_P(Settings, MutationHistoryLimitsTest,
                         ::testing::Values(LimitCase{10, 10, 10000, 10}, LimitCase{60000, 3, 60000, 10},
                                           LimitCase{5000, 25, 10000, 25}));

} // namespace
