/*
 * Checks the smaller feature records in two steps: a JSON text is parsed into a typed record by
 * Build, and then either its fields or the static helpers that apply rules to it are examined. The
 * rules cover winners and scores of competitions, personal targets, level order, placement
 * parameters and what a consent record uploads. Every test makes its own records, so none depends
 * on another or on the order they run in.
 */
#include "backend/JSON.h"
#include "settings/Competition.h"
#include "settings/CompetitionExtensions.h"
#include "settings/CompetitionSettingsExtensions.h"
#include "settings/CrossPromotionLocationExtension.h"
#include "settings/GDPRConsentRecord.h"
#include "settings/LevelSettings.h"
#include "settings/PlayerAdventureProgress.h"
#include "settings/PostcardData.h"
#include "settings/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace DorixServerObjects;

// Works for a type that can be default-constructed and has ParseResponse. As with an empty
// document, text that fails to decode still yields a record, so the test reports the text and
// continues.
template <typename T>
std::shared_ptr<T> Build(const std::string& text) {
    bool success = false;
    JsonValue value = JSON::JsonDecode(text, success);
    EXPECT_TRUE(success && value.IsTable()) << text;
    auto record = std::make_shared<T>();
    record->ParseResponse(value.IsTable() ? *value.AsTable() : JsonTable(), true);
    return record;
}

TEST(FeatureRecordsTest, CompetitionRules) {
    // One row holds a document and the answers expected from it. An empty winner means that no
    // team is winning, which is distinct from a team with an empty id.
    struct Case {
        const char* json;
        bool finished;
        std::optional<std::string> winner;
        int score0;
        int score1;
    };
    // A competition finishes only with a non-zero start and no time left, so the first row does
    // not count as finished. A tie goes to the second team: 10 against 10 gives "b", while 11
    // against 10 gives "a". The winner and the scores by position need exactly two teams, so the
    // rows with one or three teams give no winner and 0.
    const std::vector<Case> cases = {
        {R"({"start":0,"ms_remaining":0})", false, std::nullopt, 0, 0},
        {R"({"start":5,"ms_remaining":0})", true, std::nullopt, 0, 0},
        {R"({"start":5,"ms_remaining":10,"teams":[{"team_id":"a","score":10},{"team_id":"b","score":10}]})",
         false, "b", 10, 10},
        {R"({"start":5,"ms_remaining":0,"teams":[{"team_id":"a","score":11},{"team_id":"b","score":10}]})",
         true, "a", 11, 10},
        {R"({"teams":[{"team_id":"a","score":11}]})", false, std::nullopt, 0, 0},
        {R"({"teams":[{"team_id":"a","score":1},{"team_id":"b","score":2},{"team_id":"c","score":3}]})",
         false, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto competition = Build<Competition>(c.json);
        // Holds for every row, including those where start is 0 or not given.
        EXPECT_TRUE(CompetitionExtensions::GetHasStarted(*competition));
        EXPECT_EQ(CompetitionExtensions::GetHasFinished(*competition), c.finished);
        EXPECT_EQ(CompetitionExtensions::GetWinningTeamID(*competition), c.winner);
        // With no winner the comparison on the right is false, so "a" must not be reported as
        // winning in those rows.
        EXPECT_EQ(CompetitionExtensions::IsWinningTeam(*competition, "a"), c.winner == "a");
        EXPECT_EQ(CompetitionExtensions::GetScore(*competition, 0), c.score0);
        EXPECT_EQ(CompetitionExtensions::GetScore(*competition, 1), c.score1);
        // Position 2 is past the end of a pair and gives 0, even in the row that does list a third
        // team.
        EXPECT_EQ(CompetitionExtensions::GetScore(*competition, 2), 0);
    }
    // Takes the last row, so the document with three teams has to stay at the end of the list.
    // Looking a score up by team id is not limited to pairs: "c" gives 3 where a position gave 0,
    // and an unknown id gives 0.
    const auto three = Build<Competition>(cases.back().json);
    EXPECT_EQ(CompetitionExtensions::GetScore(*three, std::string("c")), 3);
    EXPECT_EQ(CompetitionExtensions::GetScore(*three, std::string("z")), 0);
}

TEST(FeatureRecordsTest, PersonalTarget) {
    const auto settings = Build<DorixGameSettings::CompetitionSettings>(
        R"({"personalRampSettings":[{"daysRemaining":20,"dorixRequired":1},{"daysRemaining":10,"dorixRequired":2},
            {"daysRemaining":0,"dorixRequired":3}]})");
    // The ramp is listed from most days to fewest. With 15 days left the entry for 20 is passed
    // over and the one for 10 applies, giving 2, while 25 days already reach the first entry and
    // give 1. A count of -1 lies below every entry, so the fallback of 1000 is returned, as it is
    // when there is no ramp.
    EXPECT_EQ(CompetitionSettingsExtensions::GetPersonalTarget(*settings, 15), 2);
    EXPECT_EQ(CompetitionSettingsExtensions::GetPersonalTarget(*settings, 25), 1);
    EXPECT_EQ(CompetitionSettingsExtensions::GetPersonalTarget(*settings, -1), 1000);
    DorixGameSettings::CompetitionSettings noRamp;
    EXPECT_EQ(CompetitionSettingsExtensions::GetPersonalTarget(noRamp, 15), 1000);
}

TEST(FeatureRecordsTest, LevelsSortByNumberAndCarryTheirCells) {
    // Listed out of order, as 3, 1, 2, so that the sort has work to do. Only level 2 carries
    // cells, thresholds and probabilities.
    std::vector<std::shared_ptr<LevelSettings>> levels = {
        Build<LevelSettings>(R"({"level_number":3})"), Build<LevelSettings>(R"({"level_number":1})"),
        Build<LevelSettings>(R"({"level_number":2,"grid_width":6,"grid_data":[{"index":13,"type":"tpl"}],
            "star_thresholds":[10,20,30],"number_probabilities":[1,0.5]})")};
    std::sort(levels.begin(), levels.end(),
              [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
    EXPECT_EQ(levels[0]->levelNumber, 1);
    EXPECT_EQ(levels[2]->levelNumber, 3);
    // A null argument compares as smaller than any level, so the result is 1 and null is not
    // dereferenced.
    EXPECT_EQ(levels[0]->CompareTo(nullptr), 1);
    EXPECT_EQ(levels[0]->CompareTo(levels[0].get()), 0);

    // Level 2 sits at position 1 after the sort. Cells are numbered row by row, so index 13 on a
    // grid 6 wide is row 13 / 6 = 2 and column 13 % 6 = 1. With another width the same index would
    // mean another cell.
    const LevelSettings& level = *levels[1];
    const auto& cell = *(*level.gridData)[0];
    EXPECT_EQ(cell.index / level.gridWidth, 2);
    EXPECT_EQ(cell.index % level.gridWidth, 1);
    EXPECT_EQ(cell.type, "tpl");
    EXPECT_EQ(level.starThresholds, (std::vector<std::int32_t>{10, 20, 30}));
    // The whole number 1 in the text is accepted for a float list. Both values are exact in
    // binary, so plain equality is enough.
    EXPECT_EQ(level.numberProbabilities, (std::vector<float>{1.0f, 0.5f}));
}

TEST(FeatureRecordsTest, PlacementIntParams) {
    const auto placement = Build<TarvoObjects::CrossPromotionLocationInfo>(
        R"({"name":"boot","show_ads":true,"custom_settings":{"bootsBetween":3,"adsBetween":null,"timeBefore":2.5}})");
    EXPECT_TRUE(placement->showAds);
    using TarvoObjects::CrossPromotionLocationExtension;
    // Only a whole number that is present is returned. A missing name, an explicit null and the
    // fractional 2.5 each give the caller's fallback of 9, and 2.5 is not cut down to 2.
    EXPECT_EQ(CrossPromotionLocationExtension::GetIntParam(*placement, "bootsBetween", 9), 3);
    EXPECT_EQ(CrossPromotionLocationExtension::GetIntParam(*placement, "coolDown", 9), 9);
    EXPECT_EQ(CrossPromotionLocationExtension::GetIntParam(*placement, "adsBetween", 9), 9);
    EXPECT_EQ(CrossPromotionLocationExtension::GetIntParam(*placement, "timeBefore", 9), 9);
    // A placement without custom settings at all takes the same path to the fallback.
    EXPECT_EQ(
        CrossPromotionLocationExtension::GetIntParam(TarvoObjects::CrossPromotionLocationInfo(), "x", 4), 4);
}

TEST(FeatureRecordsTest, ConsentUploadCarriesOnlyTheElementKeys) {
    const auto record = Build<TarvoObjects::GDPRConsentRecord>(
        R"({"object_id":"c1","updated_on":4,"consents":[{"consent_id":"v2","status":"consented","device_time":1700000000000}]})");
    // The upload table is built from the keys marked for upload, not from everything that was
    // parsed, so the object id read above does not come back out.
    const JsonTable upload = record->GenerateHashTable();
    EXPECT_FALSE(upload.Contains("object_id"));
    // The time does not fit in 32 bits, so it is written as a 64-bit value to compare equal with
    // the parsed one.
    const JsonValue expected(JsonList{JsonTable{
        {"consent_id", "v2"}, {"status", "consented"}, {"device_time", std::int64_t{1700000000000}}}});
    // The consents key itself is not uploadable.
    EXPECT_FALSE(upload.Contains("consents"));
    // The elements are turned into tables one by one, apart from the record that holds them.
    // Comparing the whole table also fails on an extra key, so nothing beyond the three consent
    // keys may slip in.
    const JsonTable element = (*record->consents)[0]->GenerateHashTable();
    EXPECT_EQ(JsonValue(JsonList{element}), expected);
}

TEST(FeatureRecordsTest, QuestsPostcardsAndRecordsWithoutDocumentKeys) {
    // The key "value" means different members at different depths: it fills objectValue in an
    // objective and rewardAmount in a reward.
    const auto quest = Build<TarvoObjects::Quest>(R"({"unique_id":"q1","sub_quests":[{"generated_id":"s1",
        "value_objectives":[{"objective":"place","comparator":">=","value":10,"accumulates":true}]}],
        "rewards":[{"value":25,"resource_code":"coin","resource_object_type":"currency"}]})");
    EXPECT_EQ(quest->uniqueID, "q1");
    const auto& objective = *(*(*quest->subQuests)[0]->valueObjectives)[0];
    EXPECT_EQ(objective.objectValue, 10);
    EXPECT_TRUE(objective.accumulates);
    EXPECT_EQ((*quest->rewards)[0]->rewardAmount, 25);
    EXPECT_EQ((*quest->rewards)[0]->rewardType, "coin");

    const auto postcard = Build<TarvoObjects::PostcardData>(R"({"object_id":"pc","start":1,"end":2,
        "unity_asset_bundle_url":"cards/a","unity_asset_bundle_parameters":{"k":"v","n":1}})");
    EXPECT_EQ(postcard->periodEnd, 2);
    EXPECT_EQ(postcard->assetBundleURL, "cards/a");
    // The map holds strings, so the entry with the number 1 is dropped rather than turned into
    // text.
    EXPECT_EQ(postcard->assetBundleParameters, (std::map<std::string, std::string>{{"k", "v"}}));

    const auto progress =
        Build<PlayerAdventureProgress>(R"({"object_id":"f1","current_level":4,"facebook_id":"f"})");
    EXPECT_EQ(progress->currentLevel, 4);
    // The document key in the text is not part of this record's map, which counts just two keys.
    EXPECT_EQ(progress->GetKeyMap().Size(), 2u);
    // A lazy parse still reads the document keys.
    PlayerAdventureProgress lazy;
    lazy.ParseResponse(JsonTable{{"object_id", "f2"}}, false);
    EXPECT_EQ(lazy.GetObjectID(), "f2");
}

} // namespace
