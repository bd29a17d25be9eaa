/*
 * Follows the ad pacing record from the back end through the cache file into the rule that allows
 * interstitials, with and without a separate Android record. The first test launches the game
 * twice, online and then offline, so the second launch can only know the record from the cache.
 * The second test checks the parsing and export behind it: a missing record has to stay missing,
 * or an empty one would hide the general record.
 */
#include "backend/ServerEndpoints.h"
#include "engine/Time.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsExtensions.h"
#include "settings/GameSettingsManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackGameSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using TarvoObjects::GameSettings;
using TarvoObjects::GameSettingsExtensions;

// The delays are in milliseconds. Start delay and location differ between the records a test
// makes, so a check can tell which one was read.
JsonTable AdRecord(std::int64_t startDelay, const char* location) {
    return JsonTable{
        {"interstitialStartDelay", startDelay},
        {"interstitialGlobalCoolDown", std::int64_t{60000}},
        {"interstitialLocationSettings",
         JsonList{JsonTable{{"location", location}, {"canShow", true}, {"cooldown", std::int64_t{90000}}}}},
    };
}

// Settings from the back end, written to the cache file, and read back on the next launch with the
// back end out of reach: the pacing rule reads the record the back end sent.
TEST(AdRecordCacheTest, TheAdRecordTheBackEndSentRulesInterstitialsAfterTheCacheRoundTrip) {
    struct Row {
        const char* name;
        bool android;
        const char* location; // the location the record the rule should read lists
    };
    const Row rows[] = {
        {"only the general record", false, "DefaultInterstitial"},
        {"an Android record as well", true, "AndroidOnly"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::LoopbackBackend backend;
        ASSERT_TRUE(TestSupport::StartLiveBackend(backend));
        auto* document = backend.FeatureOf<TestSupport::LoopbackGameSettings>();
        document->Set("adSettings", AdRecord(30000, "DefaultInterstitial"));
        if (row.android) {
            document->Set("adSettingsAndroid", AdRecord(20000, "AndroidOnly"));
        }
        std::optional<TestSupport::GameHarness> game(std::in_place);
        game->Boot();
        // The delay of 30000 is the mark that the back end's document has arrived.
        ASSERT_TRUE(TestSupport::RunUntil(*game, [] {
            const auto& settings = DorixGameSettingsManager::Instance()->GetGameSettings();
            return settings && settings->adSettings && settings->adSettings->interstitialStartDelay == 30000;
        })) << "the back end's settings never arrived";
        // Some more frames and an orderly shutdown come before the back end stops, which leaves
        // room for the cache file to be written.
        game->RunFrames(30);
        game->Shutdown();
        backend.Stop();

        // The same harness boots again with the back end stopped, so the record below has to come
        // from the cache.
        game->Boot();
        const auto& settings = DorixGameSettingsManager::Instance()->GetGameSettings();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(settings->adSettings) << "the cached document is read back";
        // The Android record must come back exactly when one was sent.
        EXPECT_EQ(settings->adSettingsAndroid != nullptr, row.android);
        // Picks the Android record if there is one and the general record otherwise, so the second
        // row expects "AndroidOnly" although both are present.
        const auto& ad = GameSettingsExtensions::GetAdSettings(*settings);
        ASSERT_TRUE(ad);
        ASSERT_TRUE(ad->interstitialLocationSettings);
        EXPECT_EQ((*ad->interstitialLocationSettings)[0]->location, row.location);
        // 31 s lies past both start delays, 30 s and 20 s. No interstitial has been shown, so the
        // cooldowns of 60 s and 90 s do not hold this one back.
        Engine::Time::GetManualClock()->AdvanceMillis(31000);
        game->RunFrames(1);
        EXPECT_TRUE(Tarvo::GameSettingsManager::CanShowInterstitialAtLocation(row.location));
        game.reset();
        // The variable would outlive the row, so it is cleared once the game is gone.
        unsetenv(Tarvo::ServerEndpoints::ENV_LIVE);
    }
}

// Cache files written before the Android records' absence was kept hold an empty table for them.
TEST(AdRecordCacheTest, AnEmptyAndroidRecordIsNoRecordAndAMissingOneIsWrittenAsNone) {
    GameSettings settings;
    settings.ParseResponse(JsonTable{{"adSettings", AdRecord(30000, "DefaultInterstitial")},
                                     {"adSettingsAndroid", JsonTable()},
                                     {"adPlacementProviderWaterfallAndroid", JsonTable()}},
                           true);
    EXPECT_EQ(settings.adSettingsAndroid, nullptr);
    EXPECT_EQ(settings.adPlacementProviderWaterfallAndroid, nullptr);
    // Both sides are the same object: with the empty table read as no record, the choice falls
    // back to the general one.
    EXPECT_EQ(GameSettingsExtensions::GetAdSettings(settings), settings.adSettings);

    const JsonTable exported = settings.GenerateHashTable(false);
    // Exported as null and not as an empty table, so the next reading finds no record either.
    EXPECT_TRUE(exported.Get("adSettingsAndroid").IsNull());
    EXPECT_TRUE(exported.Get("adSettings").AsTable() != nullptr);

    // The opposite case in fresh settings: a table with content does become a record.
    GameSettings android;
    android.ParseResponse(JsonTable{{"adSettingsAndroid", AdRecord(20000, "AndroidOnly")}}, true);
    ASSERT_NE(android.adSettingsAndroid, nullptr);
    EXPECT_EQ(android.adSettingsAndroid->interstitialStartDelay, 20000);
}

} // namespace
