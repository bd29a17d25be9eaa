/*
 * Runs one table of cases through the live grid to check when an undo is offered. Each row sets
 * the game settings, the ads hook and the video hook, builds a new board, ends a number of turns
 * and then asks CanUndo. The hooks are shared by the process, so they are saved before the first
 * row and put back after the last.
 */
#include "economy/RewardedVideos.h"
#include "gameplay/GridCreator.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "tests/gameplay/BoardFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using GameplayTest::BoardFixture;
using CanUndo = BoardFixture;

TEST_F(CanUndo, AnUndoNeedsASavedTurnAndAVideoOrCoinsUnlessAdsAreOffForThePlayer) {
    struct Row {
        const char* name;
        bool freeUndoWithoutAds;
        bool adsEnabled;
        bool video;
        bool coins;
        int turns;
        bool expected;
    };
    const Row rows[] = {
        {"no turn to go back to", true, false, true, true, 1, false},
        {"ads off: free", true, false, false, false, 2, true},
        {"ads off but no free undo", false, false, false, false, 2, false},
        {"video", true, true, true, false, 2, true},
        {"coins", true, true, false, true, 2, true},
        {"neither", true, true, false, false, 2, false},
    };
    const auto canShow = RewardedVideos::CanShowUserRequestedAd;
    auto& hooks = Tarvo::SettingsHooks::Current();
    const auto adsEnabled = hooks.adsEnabled;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
        settings.numUndos = 3;
        // A free undo needs this setting and ads off together: the second and third rows differ
        // only here, and only the second expects an undo.
        settings.noAdsGivesFreeUndo16 = row.freeUndoWithoutAds;
        settings.undoUsesCoins = row.coins;
        hooks.adsEnabled = [enabled = row.adsEnabled] { return enabled; };
        RewardedVideos::CanShowUserRequestedAd = [video = row.video](const std::string& location) {
            return video && location == "undo";
        };
        UseLevel(5, 5);
        BuildBoard();
        // One finished turn is not enough, as the first row shows although its undo would be free;
        // the other rows finish two.
        for (int turn = 0; turn < row.turns; ++turn) {
            Grid().TurnComplete();
        }
        EXPECT_EQ(Grid().CanUndo(), row.expected);
        // Each row builds its own board, so the canvas of the last one goes at once rather than
        // staying beside the next.
        Engine::Object::DestroyImmediate(m_canvas.Get());
    }
    RewardedVideos::CanShowUserRequestedAd = canShow;
    hooks.adsEnabled = adsEnabled;
}

} // namespace
