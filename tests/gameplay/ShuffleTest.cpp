/*
 * Drives the tray's shuffle on a built board and checks what it costs, what its reel shows on the
 * way and what it leaves in the tray and the save store. The fixture swaps the coin account and
 * the video request for controllable ones and collects the shuffle events, so a test presses, lets
 * game time pass and compares the recorded lists. Settings are set before the level is chosen and
 * the board built. A press only starts the reel, and the event arrives when the reel ends, so
 * results are read after the reel time has run out.
 */
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ShuffleTray.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/gameplay/BoardFixture.h"
#include "tests/gameplay/CoinAccountFake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using GameplayTest::BoardFixture;
using GameplayTest::CoinAccountFake;

class Shuffle : public BoardFixture, public CoinAccountFake {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        InstallCoinAccount();
        // The hook is shared by the whole process, so the real one is kept here and put back in
        // TearDown. The replacement captures this fixture and would dangle if it outlived the
        // test.
        m_showHook = RewardedVideos::ShowUserRequestedAd;
        RewardedVideos::ShowUserRequestedAd =
            [this](std::function<void(RewardedVideos::VideoResult)> onFinish, const std::string& location) {
                m_videoLocations.push_back(location);
                // The answer comes back inside the request itself, with no frame in between.
                // m_videoResult is read at that moment, so a test can change the outcome from one
                // press to the next.
                onFinish(m_videoResult);
            };
        GameplayEvents::TrayShuffled.Subscribe<&Shuffle::OnShuffled>(this);
    }
    void TearDown() override {
        // The event holds a pointer to this fixture, so it has to be dropped before the fixture is
        // destroyed.
        GameplayEvents::TrayShuffled.Unsubscribe<&Shuffle::OnShuffled>(this);
        RestoreCoinAccount();
        RewardedVideos::ShowUserRequestedAd = m_showHook;
        BoardFixture::TearDown();
    }

    // The cast is to a reference, so a board built with another kind of tray throws here instead
    // of handing back null.
    DiceGroupTrayShuffle& ShuffleTray() const { return dynamic_cast<DiceGroupTrayShuffle&>(Tray()); }
    // This is the live settings object, not a copy, and a change stays visible to whoever reads it
    // next. Each test therefore sets usesCoins itself.
    static DorixServerObjects::DorixGameSettings& Settings() {
        return *DorixGameSettingsManager::Instance()->GetGameSettings();
    }
    // Presses the shuffle and lets its reel run out.
    void PressShuffle() {
        ShuffleTray().OnShufflePressed();
        // The extra tenth of a second carries the clock past the end of the reel. After a refused
        // press there is no reel and the time simply passes.
        m_game.RunSeconds(DiceGroupTrayShuffle::REEL_SECONDS + 0.1);
    }

    RewardedVideos::VideoResult m_videoResult = RewardedVideos::VideoResult::Finished;
    std::vector<std::string> m_videoLocations;
    // coins, cost, pieces
    std::vector<std::tuple<bool, int, int>> m_shuffles;

private:
    void OnShuffled(bool coins, int cost, int dice) { m_shuffles.emplace_back(coins, cost, dice); }

    std::function<void(std::function<void(RewardedVideos::VideoResult)>, const std::string&)> m_showHook;
};

// The piece in each slot of a reel tray (null for an empty slot).
std::vector<DiceGroup*> PiecesOf(const ShuffleTray& tray) {
    // A slot without a piece, or a missing spawn point, still adds a null, so the index into the
    // result is the slot number. Skipping them would shift the later pieces and break lookups by
    // GetTraySlotId.
    std::vector<DiceGroup*> pieces;
    for (Engine::RectTransform* slot : tray.GetSpawnPoints()) {
        pieces.push_back(slot != nullptr ? slot->GetGameObject()->GetComponentInChildren<DiceGroup>(true)
                                         : nullptr);
    }
    return pieces;
}

TEST_F(Shuffle, TheReelPassesNineTraysOfLockedPiecesClippedToTheTrayAndEndsOnTheNewOnes) {
    struct Row {
        const char* name;
        std::vector<int> slots;
    };
    const Row rows[] = {{"a full tray", {0, 1, 2}},
                        // Only the occupied slot is redrawn, and only it shows filler pieces.
                        {"one piece left", {1}}};
    Settings().shuffleSettings->usesCoins = true;
    UseLevel(5, 5);
    BuildBoard();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tray().ClearTray();
        for (const int slot : row.slots) {
            Tray().CreateDiceGroup(slot, std::nullopt);
        }
        // Refs are kept rather than raw pointers because these pieces are destroyed when the reel
        // ends, and a Ref then tests false where a raw pointer would dangle.
        std::vector<Engine::Ref<DiceGroup>> old;
        for (DiceGroup* piece : Tray().GetDiceGroups()) {
            old.emplace_back(piece);
        }
        // The leading colons are needed: inside the fixture the plain name finds its ShuffleTray()
        // method, which hides the class.
        Engine::Ref<::ShuffleTray> before = ShuffleTray().GetCurrentShuffleTray();
        ASSERT_TRUE(before);
        m_shuffles.clear();
        ShuffleTray().OnShufflePressed();
        m_game.RunFrames(2);

        // Mid-reel: nine filler trays, the old pieces still shown, everything locked and clipped.
        ASSERT_TRUE(ShuffleTray().IsShuffling());
        // A copy of the list, since the tray's own list is empty after the reel and these Refs are
        // what show that the filler trays were really destroyed.
        const std::vector<Engine::Ref<::ShuffleTray>> fillers = ShuffleTray().GetFillerTrays();
        ASSERT_EQ(fillers.size(), static_cast<std::size_t>(DiceGroupTrayShuffle::NUM_DUMMY_TRAYS));
        for (const Engine::Ref<::ShuffleTray>& filler : fillers) {
            const std::vector<DiceGroup*> pieces = PiecesOf(*filler);
            for (int slot = 0; slot < DiceGroupTray::SLOT_COUNT; ++slot) {
                const bool occupied = std::find(row.slots.begin(), row.slots.end(), slot) != row.slots.end();
                ASSERT_EQ(pieces[slot] != nullptr, occupied) << "slot " << slot;
                if (occupied) {
                    EXPECT_TRUE(pieces[slot]->IsDisabled());
                }
            }
        }
        for (const Engine::Ref<DiceGroup>& piece : old) {
            EXPECT_TRUE(piece);
        }
        // Mid-reel the tray already lists the new pieces as its own, although the old ones still
        // exist. They survive the reel, so raw pointers will do here.
        const std::vector<DiceGroup*> fresh = Tray().GetDiceGroups();
        ASSERT_EQ(fresh.size(), row.slots.size());
        for (DiceGroup* piece : fresh) {
            EXPECT_TRUE(piece->IsDisabled());
            EXPECT_TRUE(std::none_of(old.begin(), old.end(), [piece](const Engine::Ref<DiceGroup>& ref) {
                return ref.Get() == piece;
            }));
        }
        Engine::Mask* mask = Tray().GetGameObject()->GetComponentInChildren<Engine::Mask>(true);
        ASSERT_NE(mask, nullptr);
        EXPECT_TRUE(mask->IsEnabled());
        // Nothing is reported while the reel runs; a listener hears of the shuffle only once the
        // new pieces are in place.
        EXPECT_TRUE(m_shuffles.empty());

        m_game.RunSeconds(DiceGroupTrayShuffle::REEL_SECONDS + 0.1);
        // The reel has stopped on the new pieces, in their slots; the rest is gone.
        EXPECT_FALSE(ShuffleTray().IsShuffling());
        ASSERT_EQ(m_shuffles.size(), 1u);
        EXPECT_EQ(std::get<2>(m_shuffles[0]), static_cast<int>(row.slots.size()));
        EXPECT_TRUE(ShuffleTray().GetFillerTrays().empty());
        for (const Engine::Ref<::ShuffleTray>& filler : fillers) {
            EXPECT_FALSE(filler);
        }
        EXPECT_FALSE(before);
        for (const Engine::Ref<DiceGroup>& piece : old) {
            EXPECT_FALSE(piece);
        }
        EXPECT_FALSE(mask->IsEnabled());
        const ::ShuffleTray* current = ShuffleTray().GetCurrentShuffleTray();
        ASSERT_NE(current, nullptr);
        const std::vector<DiceGroup*> shown = PiecesOf(*current);
        const Engine::Rect tray = Engine::RectTransform::Of(Tray().GetGameObject())->GetWorldBounds();
        for (DiceGroup* piece : fresh) {
            EXPECT_EQ(shown[static_cast<std::size_t>(piece->GetTraySlotId())], piece);
            EXPECT_FALSE(piece->IsDisabled());
            const Engine::Vector2 at = Engine::RectTransform::Of(piece->GetGameObject())->GetPosition();
            EXPECT_TRUE(at.y > tray.y && at.y < tray.Bottom()) << at.y;
        }
        // The same pieces in the same order as mid-reel: stopping unlocks them and does not draw
        // again.
        EXPECT_EQ(Tray().GetDiceGroups(), fresh);
    }
}

TEST_F(Shuffle, ATrayPutAwayMidReelEndsTheShuffleRatherThanKeepingItsPiecesLocked) {
    Settings().shuffleSettings->usesCoins = true;
    UseLevel(5, 5);
    BuildBoard();
    DiceGroupTrayShuffle& tray = ShuffleTray();
    tray.OnShufflePressed();
    m_game.RunFrames(2);
    ASSERT_TRUE(tray.IsShuffling());
    tray.GetGameObject()->SetActive(false);
    // No frame runs between the deactivation and this check, so the shuffle has to finish within
    // SetActive itself.
    EXPECT_FALSE(tray.IsShuffling());
    EXPECT_TRUE(tray.GetFillerTrays().empty());
    EXPECT_EQ(m_shuffles.size(), 1u);
    for (const DiceGroup* piece : tray.GetDiceGroups()) {
        EXPECT_FALSE(piece->IsDisabled());
    }
    tray.GetGameObject()->SetActive(true);
    m_game.RunSeconds(DiceGroupTrayShuffle::REEL_SECONDS + 0.1);
    // Still one event after a full reel time: the shuffle that was cut short neither resumes nor
    // reports a second time.
    EXPECT_EQ(m_shuffles.size(), 1u);
    EXPECT_EQ(tray.GetDiceGroups().size(), 3u);
}

TEST_F(Shuffle, CoinShufflesCostMoreEachTimeUpToTheLastPriceAndARestartOrGameOverStartsAgain) {
    Settings().shuffleSettings->usesCoins = true;
    UseLevel(5, 5);
    BuildBoard();
    ASSERT_TRUE(ShuffleTray().UsesCoins());
    for (int i = 0; i < 4; ++i) {
        PressShuffle();
    }
    // The price index goes 0, 1, 2 and then stays at 2, so the fourth press pays 400 again.
    const std::vector<std::pair<int, std::string>> ledger = {
        {-100, "Shuffle"}, {-200, "Shuffle"}, {-400, "Shuffle"}, {-400, "Shuffle"}};
    EXPECT_EQ(m_ledger, ledger);
    ASSERT_EQ(m_shuffles.size(), 4u);
    EXPECT_EQ(m_shuffles[1], std::make_tuple(true, 200, 3));
    EXPECT_EQ(m_shuffles[3], std::make_tuple(true, 400, 3));
    EXPECT_EQ(Tray().GetDiceGroups().size(), 3u);
    // The index is kept per level, in the save store.
    EXPECT_EQ(Core::Utils::SaveDataManager::GetInt("shuffle_coin_cost_index", "0", -1), 2);

    GameplayEvents::SendRestartEvent();
    EXPECT_EQ(ShuffleTray().GetCoinCost(), 100);
    EXPECT_EQ(Core::Utils::SaveDataManager::GetInt("shuffle_coin_cost_index", "0", -1), 0);
    // Two presses raise the next price to 400, so the 100 after the game over can only come from a
    // reset.
    PressShuffle();
    PressShuffle();
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    EXPECT_EQ(ShuffleTray().GetCoinCost(), 100);

    // A new screen on the same level starts from the stored index.
    Core::Utils::SaveDataManager::SetInt("shuffle_coin_cost_index", "0", 1);
    // The game over put the index back to 0, so a price of 200 on the rebuilt board must come from
    // the 1 just stored. The old screen is destroyed at once so that it is gone before the new one
    // is built.
    Engine::Object::DestroyImmediate(m_canvas.Get());
    BuildBoard();
    EXPECT_EQ(ShuffleTray().GetCoinCost(), 200);
}

TEST_F(Shuffle, NoShuffleWithoutTheCoinsOrWhenTheLedgerRefuses) {
    Settings().shuffleSettings->usesCoins = true;
    UseLevel(5, 5);
    BuildBoard();
    // One coin short of the first price of 100.
    m_balance = 99;
    PressShuffle();
    EXPECT_TRUE(m_shuffles.empty());
    EXPECT_TRUE(m_ledger.empty());
    EXPECT_EQ(ShuffleTray().GetCoinCost(), 100);

    m_balance = 1000;
    // Now the balance is ample but the ledger turns the payment down. The pieces must not change
    // and the price must not rise, or the player would pay more later for a shuffle never
    // received.
    m_ledgerTakes = false;
    PressShuffle();
    EXPECT_TRUE(m_shuffles.empty());
    EXPECT_EQ(ShuffleTray().GetCoinCost(), 100);
}

TEST_F(Shuffle, AVideoShuffleHappensOnlyForAFinishedVideoAndCostsNothing) {
    Settings().shuffleSettings->usesCoins = false;
    GamePlaySaveManager::SetBool(DiceGroupTrayShuffle::FIRST_SHUFFLE, false);
    UseLevel(5, 5);
    BuildBoard();
    ASSERT_FALSE(ShuffleTray().UsesCoins());
    for (const auto result : {RewardedVideos::VideoResult::Failed, RewardedVideos::VideoResult::Skipped}) {
        m_videoResult = result;
        PressShuffle();
    }
    EXPECT_TRUE(m_shuffles.empty());
    m_videoResult = RewardedVideos::VideoResult::Finished;
    PressShuffle();
    ASSERT_EQ(m_shuffles.size(), 1u);
    EXPECT_EQ(m_shuffles[0], std::make_tuple(false, 0, 3));
    EXPECT_TRUE(m_ledger.empty());
    // Three requests for three presses: the failed and the skipped video were asked for as well,
    // but gave no shuffle.
    EXPECT_EQ(m_videoLocations, std::vector<std::string>(3, "reward_ad_shuffle"));
}

TEST_F(Shuffle, ARedrawThatCanNeverFitStopsAndTheStoredTrayIsThePiecesShown) {
    Settings().shuffleSettings->usesCoins = true;
    UseLevel(5, 5);
    // Only three-die pieces, and a board whose free cells are all apart: nothing can ever fit.
    LevelManager::Instance()->GetCurrentLevel()->shapeProbabilities = std::vector<float>{0, 0, 1};
    BuildBoard();
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            // A checkerboard: 13 of the 25 cells are filled, and each of the 12 free ones has only
            // filled cells beside, above and below it.
            if ((i + j) % 2 == 0) {
                Put(i, j, 0);
            }
        }
    }
    // One piece left in the tray: only its slot is redrawn.
    std::vector<DiceGroup*> pieces = Tray().GetDiceGroups();
    ASSERT_EQ(pieces.size(), 3u);
    // The slot is read before ClearTray, after which the old pieces must not be used.
    const int slot = pieces[1]->GetTraySlotId();
    Tray().ClearTray();
    Tray().CreateDiceGroup(slot, std::nullopt);
    // Getting past this line is part of the test, since a redraw that insisted on a fitting piece
    // would never return.
    PressShuffle();
    ASSERT_EQ(m_shuffles.size(), 1u);
    EXPECT_EQ(std::get<2>(m_shuffles[0]), 1);
    pieces = Tray().GetDiceGroups();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->GetTraySlotId(), slot);
    // The redraw gave up with a piece that does not fit, so the game is over even with the new
    // tray.
    EXPECT_TRUE(Grid().IsGameOver(pieces));
    EXPECT_EQ(GamePlaySaveManager::GetString("tray_state_",
                                             GamePlaySaveManager::SubKey(slot, 0, Tray().GetUndoLevel()), ""),
              pieces[0]->GetState().ToJson());
}

} // namespace
