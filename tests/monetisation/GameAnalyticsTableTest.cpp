#include "economy/PopupNoLives.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/LevelManager.h"
#include "monetisation/Handler.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/PopupBase.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlayBot.h"
#include "tests/support/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Expected {
    const char* name;
    // The parameter names in the order the features send them; empty for an event without any.
    std::vector<std::string> keys;
    // Values that must match (text form), by name.
    std::vector<std::pair<std::string, std::string>> values;
};

std::string Text(const JsonValue& value) {
    if (value.IsString()) {
        return value.AsString();
    }
    if (value.IsBool()) {
        return value.AsBool() ? "true" : "false";
    }
    return std::to_string(value.AsLong());
}

// The real game, as a player drives it: sound and haptic switches, a paused game restarted, a game
// played to its end, a popup and a stay in the background. Every event reaches the back-end
// provider with its parameters in the order the features fix.
TEST(GameAnalyticsTable, TheGameSendsItsEventsWithTheirParametersInOrder) {
    TestSupport::RecordingAnalytics analytics;
    TestSupport::GameHarness game;
    game.BootWithTutorialDone();
    Core::Analytics::Handler::SetUserId(std::string("p1"));
    Core::Analytics::Handler::FlushSession();
    analytics.Clear();

    Core::Audio::AudioManager::Instance()->SetSFXEnable(false, false, true);
    Core::Audio::AudioManager::Instance()->SetMusicEnable(true, false, true);
    Core::Audio::AudioManager::Instance()->SetSFXEnable(true, false, false);
    Core::Utils::HapticFeedbackManager::Instance()->SetHapticEnable(false, false);

    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    game.RunFrames(40);
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    ASSERT_NE(screen, nullptr);
    screen->OnPausedPressed();
    game.RunFrames(5);
    screen->OnPauseMenuRetryPressed();
    game.RunFrames(40);

    GameplayTest::PlayBot bot(20261226);
    for (int turn = 0;
         turn < 400 && bot.NoMovesLeft() == 0 && bot.PlayRandomDrop(*screen->GetGrid(), *screen->GetTray());
         ++turn) {
    }
    ASSERT_EQ(bot.NoMovesLeft(), 1) << "the game did not end";
    for (int frame = 0; frame < 2000 && !GameplayTest::PlayBot::IsIdle(); ++frame) {
        game.RunFrames(1);
    }
    game.RunSeconds(10);

    auto* popup = Core::Utils::PopupBase::ShowPopup<PopupNoLives>(PopupNoLives::TEMPLATE_PATH);
    ASSERT_NE(popup, nullptr);
    game.RunFrames(5);
    popup->OnClosePressed();
    game.RunFrames(5);

    game.RunSeconds(2);
    game.Pause();
    game.Resume();

    const Expected expected[] = {
        {"sfx_toggled", {"status"}, {{"status", "off"}}},
        {"music_toggled", {"status"}, {{"status", "on"}}},
        {"haptic_toggled", {"status"}, {{"status", "off"}}},
        {"pause_pressed", {}, {}},
        {"pause_menu_restart_pressed", {"challenge"}, {{"challenge", "-1"}}},
        {"dorix_game_over_stats",
         {"score", "dorix_made", "undos_used", "shuffles_used", "bomb_used", "bomb_used_method",
          "level_number", "location", "combos_done", "multiline_done", "clears_done", "coin_amount",
          "rotates_used", "dice_id"},
         {{"location", "pause_retry"}, {"level_number", "-1"}}},
        {"game_over",
         {"level_id", "level_number", "time_started", "reason", "score"},
         {{"reason", "pause_retry"}}},
        {"out_of_lives_popup_dismissed", {"time"}, {}},
        {"session_length", {"start_time", "end_time", "session_length"}, {}},
    };
    const std::vector<JsonTable> records = analytics.Records();
    size_t from = 0;
    for (const Expected& event : expected) {
        SCOPED_TRACE(event.name);
        // In order: each event after the one before it.
        auto it =
            std::find_if(records.begin() + static_cast<std::ptrdiff_t>(from), records.end(),
                         [&](const JsonTable& r) { return r.Get("event_type").AsString() == event.name; });
        ASSERT_NE(it, records.end());
        from = static_cast<size_t>(it - records.begin()) + 1;
        const JsonTable* parameters = it->Get("parameters").AsTable();
        if (event.keys.empty()) {
            EXPECT_EQ(parameters, nullptr);
            continue;
        }
        ASSERT_NE(parameters, nullptr);
        ASSERT_EQ(parameters->Size(), event.keys.size());
        for (size_t i = 0; i < event.keys.size(); ++i) {
            EXPECT_EQ(parameters->KeyAt(i), event.keys[i]);
        }
        for (const auto& [key, value] : event.values) {
            EXPECT_EQ(Text(parameters->Get(key)), value) << key;
        }
    }
    // The played game ended by itself.
    bool ended = false;
    for (const JsonTable& record : records) {
        if (record.Get("event_type").AsString() == "game_over" &&
            record.Get("parameters").AsTable()->Get("reason").AsString() == "game_over") {
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
    // The sound switch without its analytics flag sent nothing between the music and haptic events.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[1].Get("event_type").AsString(), "music_toggled");
    EXPECT_EQ(records[2].Get("event_type").AsString(), "haptic_toggled");
}

} // namespace
