/*
 * Checks the adventure map: where it opens, what its tiles, stars and flags show, how it scrolls
 * and what a tile press starts. Levels count from 0 and lie ten to a chunk, and the map holds a
 * window of three chunks: slot 1 is the middle one, slots 0 and 2 its neighbours below and above,
 * null where there is none. The fixture stores progress through LevelManager first and opens the
 * map afterwards. Several checks depend on how long the map has been open, so the order and length
 * of the waits matter.
 */
#include "core/SaveDataManager.h"
#include "economy/LivesManager.h"
#include "engagement/StartScreen.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "gameplay/ChallengeScreen.h"
#include "gameplay/LevelManager.h"
#include "gameplay/MapFlag.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;

TEST(AdventureMapRules, InitialOffsetBringsTheStartLevelTowardsTheMiddle) {
    struct Row {
        int start;
        int chunks;
        float offset;
    };
    // In the lower half of a chunk the offset is -100 x (slot - 5), in the upper half -100 x slot:
    // level 15 is slot 5 and gives -500, level 7 gives -700. The lower half of the first chunk and
    // the whole last chunk stay at 0, which is why level 12 gives 300 with three chunks but 0 with
    // two.
    for (const Row& row : std::vector<Row>{{0, 3, 0.0f},
                                           {3, 3, 0.0f},    // first chunk, lower half: no offset
                                           {7, 3, -700.0f}, // upper half
                                           {12, 3, 300.0f}, // middle chunk, lower half: -100 x (2 - 5)
                                           {15, 3, -500.0f},
                                           {25, 3, 0.0f}, // the last chunk
                                           {12, 2, 0.0f}}) {
        EXPECT_FLOAT_EQ(ChallengeScreen::InitialOffset(row.start, row.chunks), row.offset)
            << "start " << row.start << " of " << row.chunks << " chunks";
    }
}

TEST(AdventureMapRules, EveryLevelGetsAChunkTheLastOnePartial) {
    EXPECT_EQ(ChallengeScreen::ChunkCount(0), 0);
    EXPECT_EQ(ChallengeScreen::ChunkCount(9), 1);
    // A whole number of tens adds no empty chunk: 30 levels make three, and 35 round up to four.
    EXPECT_EQ(ChallengeScreen::ChunkCount(30), 3);
    EXPECT_EQ(ChallengeScreen::ChunkCount(35), 4);
}

class AdventureMap : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.BootWithTutorialDone();
        ASSERT_NE(Levels(), nullptr);
        // The tests count on three full chunks, with level 29 as the last one.
        ASSERT_EQ(Levels()->GetChallenges().size(), 30u);
    }

    static LevelManager* Levels() { return LevelManager::Instance(); }
    static UI::ScreenManager& Screens() { return *UI::ScreenManager::Instance(); }

    ChallengeScreen* OpenMap() {
        DorixScreenManager::ReplaceScreen(DorixScreenManager::CHALLENGER_SCREEN);
        // The one-second wait is part of what the tests measure: star and unlock animations are
        // checked against it. A null result means that another kind of screen is on top.
        m_game.RunSeconds(1.0);
        return dynamic_cast<ChallengeScreen*>(Screens().GetCurrentScreen());
    }

    // As a won game leaves it: the level played, its stars stored, the next one unlocked.
    void Win(int level, int stars) {
        // The level has to be chosen first, because completing takes just the stars and applies
        // them to the current level.
        Levels()->SetCurrentLevel(level);
        Levels()->SetCurrentLevelComplete(stars);
    }

    // Counts the filled slots of the window; a slot beyond either end of the map is null.
    int LiveChunks(ChallengeScreen* map) {
        int count = 0;
        for (MapChunk* chunk : map->GetChunks()) {
            count += chunk != nullptr ? 1 : 0;
        }
        return count;
    }

    TestSupport::GameHarness m_game;
};

TEST_F(AdventureMap, AFreshPlayerSeesTheHandTheFirstLevelOpenAndNoStars) {
    ChallengeScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetScreenID(), ScreenID::CHALLENGES_SCREEN);
    EXPECT_TRUE(map->IsHandShown());
    EXPECT_EQ(map->m_nStartsText->GetText(), "0");
    // The total is three stars for each open level, and a fresh player has one level open.
    EXPECT_EQ(map->m_totalStartsText->GetText(), "/ 3");
    EXPECT_EQ(map->GetMiddleChunkIndex(), 0);
    EXPECT_EQ(map->GetChunks()[0], nullptr); // nothing below the first chunk
    ASSERT_NE(map->FindTile(0), nullptr);
    EXPECT_TRUE(map->FindTile(0)->IsInteractable());
    EXPECT_EQ(map->FindTile(0)->GetState(), LevelTile::ANIM_ACTIVE);
    EXPECT_FALSE(map->FindTile(1)->IsInteractable());
    EXPECT_EQ(map->FindTile(1)->GetState(), LevelTile::ANIM_LOCKED);
}

TEST_F(AdventureMap, AFirstThreeStarWinPlaysItsStarsAndTheNextUnlockOnceOnly) {
    // One star each for levels 0 to 11 and then three for level 12 leave 13 levels won and level
    // 13 newly open.
    for (int level = 0; level < 12; ++level) {
        Win(level, 1);
    }
    Win(12, 3);
    ChallengeScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetMiddleChunkIndex(), 1);
    // Level 12 is slot 2 of chunk 1: -100 x (2 - 5) = 300. The map is placed by the level just
    // won; the newly opened level 13 would give 200.
    EXPECT_FLOAT_EQ(map->GetInitialOffset(), 300.0f);
    LevelTile* won = map->FindTile(12);
    LevelTile* next = map->FindTile(13);
    ASSERT_NE(won, nullptr);
    ASSERT_NE(next, nullptr);
    // The map has been up a second: the stars (0.5, 0.7 and 0.9 s) are in, the unlock (1.2 s) not.
    EXPECT_EQ(won->GetState(), LevelTile::ANIM_STAR_1TO3);
    for (int star = 0; star < 3; ++star) {
        EXPECT_EQ(won->GetStarState(star), LevelTile::ANIM_1STAR) << "star " << star;
    }
    EXPECT_EQ(next->GetState(), LevelTile::ANIM_LOCKED);
    // This brings the map to 1.5 seconds, past the unlock at 1.2, with its animation still the
    // current state.
    m_game.RunSeconds(0.5);
    EXPECT_EQ(next->GetState(), LevelTile::ANIM_UNLOCKING);
    EXPECT_TRUE(next->IsInteractable());
    // 12 levels of one star, one of three: stars of the 14 levels open.
    EXPECT_EQ(map->m_nStartsText->GetText(), std::to_string(12 + 3));
    EXPECT_EQ(map->m_totalStartsText->GetText(), "/ " + std::to_string(3 * 14));
    ASSERT_NE(map->GetChunks()[1]->GetFlag(), nullptr);
    // Chunk 1 still has levels to win, so its flag is down; levels 0 to 9 are all won, so the flag
    // of chunk 0 is in its loop.
    EXPECT_EQ(map->GetChunks()[1]->GetFlag()->GetState(), MapFlag::ANIM_FLAG_DOWN);
    EXPECT_EQ(map->GetChunks()[0]->GetFlag()->GetState(), MapFlag::ANIM_FLAG_LOOP);

    // The second opening must go straight to the resting states. The extra two seconds leave time
    // for a repeated star or unlock animation to show itself.
    map = OpenMap();
    ASSERT_NE(map, nullptr);
    m_game.RunSeconds(2.0);
    EXPECT_EQ(map->FindTile(12)->GetState(), LevelTile::ANIM_MASTERED);
    EXPECT_EQ(map->FindTile(13)->GetState(), LevelTile::ANIM_ACTIVE);
}

TEST_F(AdventureMap, DraggingRecyclesChunksAndAReleaseCarriesOnSlowingDown) {
    ChallengeScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    map->OnPointerDown();
    // Drags down pull the map down: later chapters come into view.
    for (int step = 0; step < 400 && map->GetScroll() < map->GetMaxScroll(); ++step) {
        map->OnDrag(-30.0f);
        m_game.RunFrames(1);
        // Checked on each step, so a new chunk may not appear before the one leaving the window
        // has gone.
        ASSERT_LE(LiveChunks(map), 3);
    }
    EXPECT_FLOAT_EQ(map->GetScroll(), map->GetMaxScroll());
    EXPECT_EQ(map->GetMiddleChunkIndex(), 2);
    EXPECT_EQ(map->GetChunks()[2], nullptr); // nothing above the last chunk
    ASSERT_NE(map->FindTile(29), nullptr);
    EXPECT_EQ(map->FindTile(0), nullptr); // the first chunk was destroyed on the way

    // A fast upward release: the map keeps moving, each frame a little slower.
    map->OnDrag(40.0f);
    map->OnPointerUp();
    // Read after the release, so a change in the next frame can come only from the map carrying on
    // by itself.
    const float before = map->GetScroll();
    m_game.RunFrames(1);
    const float speed = map->GetScrollSpeed();
    EXPECT_LT(map->GetScroll(), before);
    // A drag of 40 sets a speed of -40, since scroll runs against the drag. One frame takes off
    // the fraction 1 / DECCELERATION_RATIO, and the next takes the same fraction off what is left.
    EXPECT_NEAR(speed, -40.0f * (1.0f - 1.0f / ChallengeScreen::DECCELERATION_RATIO), 1e-3f);
    m_game.RunFrames(1);
    EXPECT_NEAR(map->GetScrollSpeed(), speed * (1.0f - 1.0f / ChallengeScreen::DECCELERATION_RATIO), 1e-3f);
    m_game.RunSeconds(5.0);
    // The speed ends at exactly 0 instead of shrinking for ever, and the map comes to rest before
    // it reaches the bottom.
    EXPECT_EQ(map->GetScrollSpeed(), 0.0f);
    EXPECT_GT(map->GetScroll(), 0.0f);
}

TEST_F(AdventureMap, LevelsPastTheLastWholeTenGetAPartialChunk) {
    std::vector<std::shared_ptr<DorixServerObjects::LevelSettings>> levels = Levels()->GetChallenges();
    for (int extra = 0; extra < 5; ++extra) {
        // The added levels borrow grid, probabilities and star thresholds from the first five, so
        // that they are complete levels. Their numbers, 30 to 34, carry on from the existing list.
        const auto& model = *levels[static_cast<std::size_t>(extra)];
        auto level = std::make_shared<DorixServerObjects::LevelSettings>();
        level->numberProbabilities = model.numberProbabilities;
        level->shapeProbabilities = model.shapeProbabilities;
        level->gridWidth = model.gridWidth;
        level->gridHeight = model.gridHeight;
        level->starThresholds = model.starThresholds;
        level->levelNumber = 30 + extra;
        levels.push_back(level);
    }
    Levels()->HandleLevelsSuccess(levels);
    ASSERT_EQ(Levels()->GetChallenges().size(), 35u);
    // Winning levels 0 to 33 opens level 34, the last one, and puts the map on chunk 3.
    for (int level = 0; level < 34; ++level) {
        Win(level, 2);
    }
    ChallengeScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetChunkCount(), 4);
    EXPECT_EQ(map->GetMiddleChunkIndex(), 3);
    MapChunk* last = map->GetChunks()[1];
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetChunkIndex(), 3);
    // Levels 30 to 34 fill slots 0 to 4. The other five tiles exist but are inactive, so a slot
    // number alone does not prove that there is a level behind it.
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(last->GetTile(slot)->GetGameObject()->IsActiveSelf(), slot < 5) << "slot " << slot;
    }
    EXPECT_TRUE(map->FindTile(34)->IsInteractable());
    EXPECT_FALSE(last->GetFlag()->GetGameObject()->IsActiveSelf());
    // Every level exists, so every level's stars can be had.
    EXPECT_EQ(map->m_totalStartsText->GetText(), "/ " + std::to_string(3 * 35));
}

TEST_F(AdventureMap, ATilePressStartsItsLevelUnlessThePlayerIsOutOfLives) {
    // Two wins open level 2, the tile pressed below, so that a refusal can come only from the
    // missing lives.
    Win(0, 3);
    Win(1, 3);
    LivesManager* lives = LivesManager::Instance();
    ASSERT_NE(lives, nullptr);
    ChallengeScreen* map = OpenMap();
    ASSERT_NE(map, nullptr);
    while (lives->GetNumLives() > 0) {
        lives->DeductLife();
    }
    map->FindTile(2)->OnPressedCell();
    // With no lives the press opens a popup and leaves the map where it is.
    EXPECT_EQ(Screens().GetCurrentScreen(), map);
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);

    lives->AddLife(1);
    map->FindTile(2)->OnPressedCell();
    m_game.RunSeconds(1.0);
    ASSERT_NE(Screens().GetCurrentScreen(), nullptr);
    EXPECT_EQ(Screens().GetCurrentScreen()->GetScreenID(), ScreenID::GAMEPLAY_SCREEN);
    EXPECT_EQ(Levels()->GetLevelNumber(), 2);
}

} // namespace
