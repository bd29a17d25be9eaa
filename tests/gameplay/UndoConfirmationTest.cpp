/*
 * Checks the questions the gameplay screen puts in front of rewarded videos: the confirmation
 * before a video undo and the timed ad popup. The fixture's hooks answer each video at once with
 * the result in m_video and record where it was asked for. Each test runs a table of cases on one
 * running game, so every round resets the settings, the saved keys or the recorded events it
 * depends on.
 */
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridPiece.h"
#include "monetisation/Handler.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "tests/gameplay/VideoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Core::Utils::SaveDataManager;
using GameplayTest::VideoFixture;

// A reference that is empty counts as inactive, so a popup that was never created or is already
// gone needs no separate check.
bool IsActive(const Engine::Ref<Engine::GameObject>& object) {
    return object && object->IsActiveSelf();
}

// The gameplay screen's own questions and breaks around the rewarded videos.
class ScreenVideos : public VideoFixture {
protected:
    // The base SetUp must run first: it saves the real hooks, and hooks replaced before that would
    // be saved and later restored in their place.
    void SetUp() override {
        VideoFixture::SetUp();
        AnswerVideosAtOnce();
        AnswerNoAds();
        GameplayScreen::s_hasInternet = [] { return true; };
    }
    static long Count(const std::vector<std::string>& names, const std::string& name) {
        return std::count(names.begin(), names.end(), name);
    }
};

// FIRST_UNDO is 1 while the question is still to be asked and 0 once it has been confirmed. The
// question needs all three: payment by video, the key at 1 and no no-ads purchase.
TEST_F(ScreenVideos, OnlyTheFirstVideoUndoAsksAndACancelUndoesNothing) {
    struct Row {
        const char* name;
        bool coins;
        int firstUndo;
        bool noAds;
        bool asks;
    };
    const Row rows[] = {
        {"a video undo asks the first time", false, 1, false, true},
        {"once confirmed it never asks", false, 0, false, false},
        {"a no-ads owner is not asked", false, 1, true, false},
        // Last: the coin shop it opens for a player without coins stays up.
        {"coins never ask", true, 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Settings().undoUsesCoins = row.coins;
        SaveDataManager::SetInt(SaveKeys::GamePlay::FIRST_UNDO, row.firstUndo);
        // The hook reads this member at each call, so changing it is enough and the hook need not
        // be set again.
        m_noAds = row.noAds;
        m_videoLocations.clear();
        // A new game: the undo button takes the payment mode from the settings.
        GameplayEvents::SendRestartEvent();
        RunUntilIdle();
        Layout({".....", ".....", ".....", ".....", "....."});
        // Two turns are played because a fresh undo ring has nothing to go back to after one. The
        // dice share no row or column, so no clear disturbs the board.
        Drop(*Offer({Single(1)})[0], 0, 0);
        Drop(*Offer({Single(2)})[0], 2, 2);
        Screen().OnUndoPressed();
        RunUntilIdle();
        EXPECT_EQ(IsActive(Screen().m_undoConfirmation), row.asks);
        EXPECT_EQ(IsActive(Screen().m_pauseUI), row.asks);
        // Coins go to the button, which opens the coin shop for a player without coins.
        if (!row.coins) {
            // An undo that goes straight through takes back the second die; while the question is
            // open, that die must still be there.
            EXPECT_EQ(Cell(2, 2).IsEmpty(), !row.asks);
        }
        if (row.asks) {
            EXPECT_TRUE(m_videoLocations.empty());
            Screen().OnUndoCancel();
            RunUntilIdle();
            EXPECT_FALSE(IsActive(Screen().m_pauseUI));
            EXPECT_FALSE(Cell(2, 2).IsEmpty());
            // Cancelling must leave the key at 1, or the next press would skip the question.
            EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::GamePlay::FIRST_UNDO, 1), 1);

            // Asked again, and confirmed: the video pays and the question is never asked again.
            Screen().OnUndoPressed();
            RunUntilIdle();
            ASSERT_TRUE(IsActive(Screen().m_undoConfirmation));
            Screen().OnUndoConfirm();
            RunUntilIdle();
            EXPECT_FALSE(IsActive(Screen().m_pauseUI));
            EXPECT_TRUE(Cell(2, 2).IsEmpty());
            EXPECT_EQ(m_videoLocations, std::vector<std::string>{"undo"});
            // The fallback is 1, so reading 0 proves that the confirmation really stored it.
            EXPECT_EQ(SaveDataManager::GetInt(SaveKeys::GamePlay::FIRST_UNDO, 1), 0);
        }
    }
}

TEST_F(ScreenVideos, TheTimedAdPopupClosesOnAnyEndingAndOnlyAFinishedVideoCounts) {
    auto& settings = Settings();
    settings.showTimedAd = true;
    settings.useDicePlacedForTimedAdPopup = true;
    // With both the dice count and the cooldown at 0, a single drop is enough to bring up the
    // popup.
    settings.timedAdDicePlacedCount = 0;
    settings.timedAdPopupStartCooldown = 0;
    for (const Video video : {Video::Finished, Video::Skipped, Video::Failed}) {
        SCOPED_TRACE(static_cast<int>(video));
        m_video = video;
        // Flushes events still queued from earlier rounds into the recorder, so that the clear on
        // the next line drops them too and the counts below cover this round only.
        Sent();
        m_analytics.Clear();
        Layout({".....", ".....", ".....", ".....", "....."});
        Drop(*Offer({Single(1)})[0], 1, 1);
        m_game.RunFrames(2);
        ASSERT_TRUE(IsActive(Screen().m_timedAdPopup));
        // The board waits behind it; a second turn end opens no second popup.
        EXPECT_TRUE(Tray().GetDiceGroups().front()->IsDisabled());
        std::vector<std::string> names = Sent();
        EXPECT_EQ(Count(names, "ad_interrupt_shown"), 1);

        Screen().OnWatchAdInterruptPressed();
        m_game.RunFrames(30);
        EXPECT_FALSE(IsActive(Screen().m_timedAdPopup));
        EXPECT_FALSE(Tray().GetDiceGroups().front()->IsDisabled());
        names = Sent();
        EXPECT_EQ(Count(names, "ad_interrupt_watch_ad"), 1);
        // The popup closes for all three endings, but only the finished video sends the continue
        // event.
        EXPECT_EQ(Count(names, "ad_video_continue"), video == Video::Finished ? 1 : 0);
        EXPECT_EQ(PlayFixture::Stored("game_time", "-1"), "0");
    }
}

} // namespace
