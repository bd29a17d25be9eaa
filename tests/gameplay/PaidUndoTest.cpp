/*
 * Checks that an undo takes effect only once it is paid for, by coins, by a video or by a no-ads
 * player's free pass, and that the stored count of completed turns keeps up with play. The first
 * test runs a table: a row sets the settings and the fakes' answers, then dice are dropped and
 * undone, and the board, the coin ledger, the analytics and the video requests are compared with
 * the row. The second test pauses the game after each turn and reads the count straight from the
 * store. The fixture puts in the fake coin account after the game has booted and takes it out
 * before the game goes down.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/RewardedVideos.h"
#include "engine/storage/KeyValueStore.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridPiece.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "tests/gameplay/CoinAccountFake.h"
#include "tests/gameplay/VideoFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using GameplayTest::CoinAccountFake;
using GameplayTest::VideoFixture;

// The undo button charged through the coin account and the rewarded videos the gameplay screen
// hands it, as a player presses it.
class PaidUndo : public VideoFixture, public CoinAccountFake {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        InstallCoinAccount();
        AnswerVideosAtOnce();
        AnswerNoAds();
        // The first video undo's question was answered: each press goes to the button.
        Core::Utils::SaveDataManager::SetInt(SaveKeys::GamePlay::FIRST_UNDO, 0);
    }
    void TearDown() override {
        RestoreCoinAccount();
        VideoFixture::TearDown();
    }

    // "method" and "cost" of each "undo_used" sent so far, with "count" checked to run 1, 2, ...
    std::vector<std::pair<std::string, int>> UndosSent() {
        // Events may still be waiting in the open session; the flush brings them into the records
        // read below.
        Core::Analytics::Handler::FlushSession();
        std::vector<std::pair<std::string, int>> sent;
        for (const JsonTable& record : m_analytics.Records()) {
            if (record.Get("event_type").AsString() != "undo_used") {
                continue;
            }
            const JsonTable& parameters = *record.Get("parameters").AsTable();
            // The list's size before the append gives the expected number: with two undos already
            // listed, the next must say 3.
            EXPECT_EQ(parameters.Get("count").AsInt(), static_cast<int>(sent.size()) + 1);
            sent.emplace_back(parameters.Get("method").AsString(), parameters.Get("cost").AsInt());
        }
        return sent;
    }
};

TEST_F(PaidUndo, EachPathUndoesOnlyWhenPaidAndCountsOnlyUndosThatHappened) {
    using Ledger = std::vector<std::pair<int, std::string>>;
    using Sent = std::vector<std::pair<std::string, int>>;
    // The first six fields after the name set up the fakes and settings, the last three are what
    // must come of them. A refused payment expects no ledger entry and no event, not an event at
    // cost 0.
    struct Row {
        const char* name;
        bool coins;
        bool noAds;
        Video video;
        int balance;
        bool ledgerTakes;
        bool undone;
        Ledger ledger;
        Sent sent;
    };
    const std::string paid = "Undo with coins";
    const Row rows[] = {
        {"free for a no-ads player", true, true, Video::Finished, 0, true, true, {}, Sent(4, {"free", 0})},
        {"video finished", false, false, Video::Finished, 0, true, true, {}, Sent(4, {"video", 0})},
        {"video skipped", false, false, Video::Skipped, 0, true, false, {}, {}},
        {"video failed", false, false, Video::Failed, 0, true, false, {}, {}},
        // "cost" is the price of the last coin undo, 0 before any.
        {"coins: the price climbs and stays at the last",
         true,
         false,
         Video::Finished,
         10000,
         true,
         true,
         {{-100, paid}, {-200, paid}, {-400, paid}, {-400, paid}},
         {{"coins", 100}, {"coins", 200}, {"coins", 400}, {"coins", 400}}},
        {"coins the ledger refuses", true, false, Video::Finished, 10000, false, false, {}, {}},
        // Last: the coin shop it opens stays up.
        {"coins short: the shop, nothing charged", true, false, Video::Finished, 50, true, false, {}, {}},
    };
    auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.undoUsesCoins = row.coins;
        settings.noAdsGivesFreeUndo16 = true;
        m_noAds = row.noAds;
        m_video = row.video;
        m_balance = row.balance;
        m_ledgerTakes = row.ledgerTakes;
        m_ledger.clear();
        m_videoLocations.clear();
        // A restart makes the undo count and the climbing price begin afresh, so the rows do not
        // depend on one another's presses.
        GameplayEvents::SendRestartEvent();
        RunUntilIdle();
        // Called for its flush alone: events from the previous row and the restart reach the
        // records now and are cleared on the next line, instead of turning up in this row's
        // result.
        UndosSent();
        m_analytics.Clear();

        Layout({".....", ".....", ".....", ".....", "....."});
        Drop(*Offer({Single(1)})[0], 0, 0);
        // The row with a balance of 50 cannot meet the first price of 100, and the shop it opens
        // would block further presses. The other rows press four times, enough to see the price go
        // 100, 200, 400 and then stay at 400.
        const int presses = row.balance == 50 ? 1 : 4;
        for (int column = 0; column < presses; ++column) {
            // Each press has its own column, so a die left behind by a refused undo does not block
            // the next drop.
            Drop(*Offer({Single(1)})[0], 2, column);
            // Without this check a drop that missed would leave the cell empty and pass for an
            // undo.
            ASSERT_FALSE(Cell(2, column).IsEmpty());
            Screen().OnUndoPressed();
            RunUntilIdle();
            EXPECT_EQ(Cell(2, column).IsEmpty(), row.undone) << "press " << column + 1;
        }
        EXPECT_EQ(m_ledger, row.ledger);
        EXPECT_EQ(UndosSent(), row.sent);
        // A video is expected for each press only when neither coins nor the no-ads pass covers
        // it. It is asked for even when it is then skipped or fails, so those rows expect four
        // requests and no undo.
        const bool paysWithVideo = !row.coins && !row.noAds;
        EXPECT_EQ(m_videoLocations, std::vector<std::string>(paysWithVideo ? presses : 0, "undo"));
    }
}

TEST_F(PaidUndo, TurnsCompletedGrowsByOnePerTurnAndIsKeptAcrossAPause) {
    auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
    settings.useDicePlacedForTimedAdPopup = false;
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    Layout({".....", ".....", ".....", ".....", "....."});
    // The count is read while the game is paused, the moment by which it has to be in the store.
    m_game.Pause();
    const int before = store.GetInt(SaveKeys::Plain::TURNS_COMPLETED, -1);
    m_game.Resume();
    // With 5 stored beforehand, the three passes expect 6, 7 and 8. A count written twice for a
    // turn fails as surely as one not written.
    for (int turn = 1; turn <= 3; ++turn) {
        Drop(*Offer({Single(1)})[0], 1, turn);
        m_game.Pause();
        EXPECT_EQ(store.GetInt(SaveKeys::Plain::TURNS_COMPLETED, -1), before + turn);
        m_game.Resume();
    }
}

} // namespace
