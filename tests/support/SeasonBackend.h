#pragma once

#include "backend/JsonValue.h"
#include "backend/Server.h"
#include "engagement/SeasonCompetition.h"
#include "settings/DorixGameSettingsManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackCompetitions.h"
#include "tests/support/loopback/LoopbackGameSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The season's competition document: teams "snow" and "elf" with those scores.
inline JsonTable CompetitionJson(std::int64_t msRemaining, int snow, int elf) {
    return JsonTable{{"client_id", SeasonCompetition::CURRENT_COMPETITION_CLIENT_ID},
                     {"start", 1},
                     {"ms_remaining", msRemaining},
                     {"teams", JsonList{JsonValue(JsonTable{{"team_id", "snow"}, {"score", snow}}),
                                        JsonValue(JsonTable{{"team_id", "elf"}, {"score", elf}})}}};
}

// A loopback back end running the seasonal competition, with the live address pointed at it.
struct SeasonBackend {
    struct Options {
        JsonTable christmasSettings = JsonTable{{"on", true}};
        std::int64_t msRemaining = 5 * SeasonCompetition::MS_PER_DAY;
        // Put before "c1", in this order.
        std::vector<std::pair<std::string, JsonTable>> earlier;
    };

    // "christmasSettings", the earlier competitions, then "c1" at 10 (snow) to 20 (elf).
    bool Start() { return Start(Options()); }
    bool Start(const Options& options) {
        if (!StartLiveBackend(backend)) {
            return false;
        }
        backend.FeatureOf<LoopbackGameSettings>()->Set("christmasSettings", options.christmasSettings);
        competitions = backend.FeatureOf<LoopbackCompetitions>();
        for (const auto& [id, competition] : options.earlier) {
            competitions->PutCompetition(id, competition);
        }
        competitions->PutCompetition("c1", CompetitionJson(options.msRemaining, 10, 20));
        return true;
    }
    void Stop() { TestSupport::StopLiveBackend(backend); }

    // Frames until the booted game has its player and the season's settings.
    static bool WaitUntilOnline(GameHarness& game) {
        return TestSupport::WaitUntilOnline(game, HasSeasonSettings);
    }
    static bool HasSeasonSettings() {
        const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
        return settings && settings->christmasSettings && settings->christmasSettings->on;
    }

    LoopbackBackend backend;
    LoopbackCompetitions* competitions = nullptr;
};

// The booted game against the seasonal back end; a test's SetUp starts m_season as it needs it.
class SeasonFixture : public ::testing::Test {
protected:
    void TearDown() override { StopOnline(m_game, m_season.backend); }
    // A later run of the game, online with the season's settings.
    void BootOnline() {
        m_game.BootWithTutorialDone();
        ASSERT_TRUE(SeasonBackend::WaitUntilOnline(m_game));
    }

    SeasonBackend m_season;
    GameHarness m_game;
};

} // namespace TestSupport
