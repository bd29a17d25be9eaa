/*
 * Checks where the values of a DorixGameSettings record come from: its constructor, the built-in
 * defaults, and the JSON that ParseResponse lays over them. Most tests go through Build, which
 * parses a JSON text into a new record, and then compare the fields the text named with those it
 * left out. Others construct a record directly and look at it before a document arrives. The
 * source of the authenticated game id is static state that outlives a record, so the test that
 * sets it also clears it before it ends.
 */
#include "settings/DorixGameSettings.h"
#include "backend/JSON.h"
#include "backend/ServerObjectFactory.h"
#include "settings/DefaultGameSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DorixServerObjects::DorixGameSettings;

// Text that does not decode to a table marks the test as failed and prints the text, but the
// helper carries on with an empty table. The caller therefore gets a non-null record in every case
// and can dereference it without a check. The true handed to ParseResponse asks for a full parse
// rather than a lazy one.
std::shared_ptr<DorixGameSettings> Build(const std::string& text) {
    bool success = false;
    JsonValue value = JSON::JsonDecode(text, success);
    EXPECT_TRUE(success && value.IsTable()) << text;
    auto settings = std::make_shared<DorixGameSettings>();
    settings->ParseResponse(value.IsTable() ? *value.AsTable() : JsonTable(), true);
    return settings;
}

TEST(DorixGameSettingsTest, FixtureDocument) {
    // The document is deliberately sparse: each nested object names just one field, so the checks
    // below can tell a parsed value from a default beside it. The coin options arrive under a key
    // that differs from the member name, softCurrencyOptions against softCurrencySettings.
    const auto settings = Build(R"({"gameID":"dorix","updated_on":2,"ratingsSettings":{"ratingChallenges":5},
        "softCurrencyOptions":{"giftedCoins":50},"livesSettings":{"lifePack2":{"lives":5}}})");

    ASSERT_TRUE(settings->ratingsSettings);
    // The text sets ratingChallenges alone, so the two values of 2 are defaults that survived the
    // parse of their own object.
    EXPECT_EQ(settings->ratingsSettings->ratingReviewThreshold, 2);
    EXPECT_EQ(settings->ratingsSettings->ratingSessionsSinceUpdate, 2);
    EXPECT_EQ(settings->ratingsSettings->ratingChallenges, 5);

    ASSERT_TRUE(settings->softCurrencySettings);
    const std::vector<std::int32_t> prices{100, 200, 400};
    EXPECT_EQ(settings->softCurrencySettings->undoCoinCosts, prices);
    EXPECT_EQ(settings->softCurrencySettings->shuffleCoinCosts, prices);
    // The contents are equal but the addresses must differ: each field owns its list, so changing
    // the undo prices cannot change the shuffle prices.
    EXPECT_NE(&*settings->softCurrencySettings->undoCoinCosts,
              &*settings->softCurrencySettings->shuffleCoinCosts);
    EXPECT_EQ(settings->softCurrencySettings->giftedCoins, 50);

    ASSERT_TRUE(settings->livesSettings);
    // A pack missing from the document stays null even though its parent object is present. A pack
    // that is present but incomplete gets defaults for the rest, here enabled as false next to the
    // parsed 5 lives.
    EXPECT_FALSE(settings->livesSettings->lifePack1);
    ASSERT_TRUE(settings->livesSettings->lifePack2);
    EXPECT_FALSE(settings->livesSettings->lifePack2->enabled);
    EXPECT_EQ(settings->livesSettings->lifePack2->lives, 5);
    EXPECT_FALSE(settings->livesSettings->lifePack3);

    EXPECT_EQ(settings->abGroup, "default");
    ASSERT_TRUE(settings->gdpr && settings->gdpr->euCountries);
    // The document has no country list, so this one is a default. The size together with both ends
    // catches a dropped entry or a changed order at the edges.
    EXPECT_EQ(settings->gdpr->euCountries->size(), 29u);
    EXPECT_EQ(settings->gdpr->euCountries->front(), "GB");
    EXPECT_EQ(settings->gdpr->euCountries->back(), "AT");

    // IsNewer needs a matching game id as well as a later updated_on. Against the record above,
    // which holds 2, a document with 2 is not newer, and one with 3 is refused when its id is
    // different or absent. Only 3 with the id "dorix" passes.
    TarvoObjects::GameSettings::SetAuthGameIdSource([] { return std::string("dorix"); });
    EXPECT_FALSE(Build(R"({"gameID":"dorix","updated_on":2})")->IsNewer(settings.get()));
    EXPECT_FALSE(Build(R"({"gameID":"other","updated_on":3})")->IsNewer(settings.get()));
    EXPECT_FALSE(Build(R"({"updated_on":3})")->IsNewer(settings.get()));
    EXPECT_TRUE(Build(R"({"gameID":"dorix","updated_on":3})")->IsNewer(settings.get()));
    // Without a source there is no id to match, so the very document that was accepted one step
    // earlier is now refused. This also leaves no source behind for later tests.
    TarvoObjects::GameSettings::SetAuthGameIdSource(nullptr);
    EXPECT_FALSE(Build(R"({"gameID":"dorix","updated_on":3})")->IsNewer(settings.get()));
}

TEST(DorixGameSettingsTest, DefaultsOfAnAlmostEmptyDocument) {
    // One unrelated key is enough to run the whole parse, so what the checks below see is what a
    // document leaves alone.
    const auto settings = Build(R"({"abGroup":"b"})");
    EXPECT_EQ(settings->abGroup, "b");
    EXPECT_FALSE(settings->gameID);
    // Built records of the platform half.
    ASSERT_TRUE(settings->links && settings->xpSystemSettings && settings->subscriptionSettings);
    EXPECT_EQ(settings->links->shareLink, "");
    EXPECT_TRUE(settings->xpSystemSettings->xpSystemOn);
    EXPECT_TRUE(settings->xpSystemSettings->xpGiveAways);
    EXPECT_TRUE(settings->subscriptionSettings->loopBootsUntilShow);
    EXPECT_EQ(settings->subscriptionSettings->trialPeriodLength, 3);
    EXPECT_EQ(settings->mutationHistorySettings->defaultTimeOut, 10);
    EXPECT_EQ(settings->paletteGameSettings->changePaletteEveryXLevels, 1);
    // A multiplier of 1 leaves the global interstitial cool-down as long for a player who refused
    // consent as for others.
    EXPECT_FLOAT_EQ(settings->gdpr->interstitialGlobalCoolDownNoConsentMultiplier, 1.0f);
    EXPECT_EQ(settings->imageCacheTimeout, 100000000);
    EXPECT_EQ(settings->serverProcessingWaitTime, 30000);
    // Absent ones stay absent.
    EXPECT_FALSE(settings->adSettings);
    EXPECT_FALSE(settings->slowDeviceCheckSettings);
    EXPECT_FALSE(settings->crossPromotionSettings);
    EXPECT_FALSE(settings->pushNotificationInfos);
    // The game half's constructor values.
    EXPECT_TRUE(settings->noAdsGivesFreeUndo16 && settings->undoUsesCoins &&
                settings->noAdsGivesFreeUndoForever);
    EXPECT_TRUE(settings->oneMoreChanceVariant);
    EXPECT_FLOAT_EQ(settings->oneMoreChanceCountdownTime, 4.0f);
    EXPECT_EQ(settings->dicesPlacedBeforeRotationTutorial, 20);
    EXPECT_EQ(settings->christmasSettings->sessionsForAutoShowStats, 2);
    EXPECT_TRUE(settings->everyplaySettings->enabled);
    EXPECT_FLOAT_EQ(settings->everyplaySettings->videoFinishAdditionalTime, 0.2f);
    EXPECT_EQ(settings->debugOptions->dorixMadeMultiplier, 1);
    EXPECT_EQ(settings->ftueSettings->sessionsRequiredToTriggerChallengeModeFtue, 3);
    EXPECT_TRUE(settings->startScreenSettings->adventureButtonProminent);
    // The list exists and is empty, which is different from the absent records checked elsewhere
    // in this test.
    ASSERT_TRUE(settings->dynamicDifficulty->levels);
    EXPECT_TRUE(settings->dynamicDifficulty->levels->empty());
    EXPECT_FALSE(settings->iOSIngameRatingSettings);
    EXPECT_FALSE(settings->productSettings);
}

TEST(DorixGameSettingsTest, BuiltInValuesForRecordsReadUnguarded) {
    // Asserted first so that missing defaults stop the test here with one clear failure instead of
    // a run of wrong fields.
    ASSERT_FALSE(DorixServerObjects::DefaultGameSettings::Get().Empty());
    // No ParseResponse is called on this record, so everything checked below is already in place
    // after construction.
    const DorixGameSettings settings;
    // Both level records have to pass the same checks, since either can be read before a document
    // has filled it. They are told apart by their level numbers, -1 and -2.
    for (const auto& level : {settings.levelSettings, settings.expertSettings}) {
        ASSERT_TRUE(level);
        EXPECT_EQ(level->gridWidth, 5);
        EXPECT_EQ(level->gridHeight, 5);
        ASSERT_TRUE(level->numberProbabilities && level->shapeProbabilities);
        EXPECT_EQ(level->numberProbabilities->size(), 7u);
        EXPECT_EQ(level->shapeProbabilities->size(), 3u);
        EXPECT_TRUE(level->IsPopulated());
    }
    EXPECT_EQ(settings.levelSettings->levelNumber, -1);
    EXPECT_EQ(settings.expertSettings->levelNumber, -2);
    ASSERT_TRUE(settings.livesSettings && settings.softCurrencySettings && settings.rotateOptions &&
                settings.shuffleSettings && settings.coinShop);
    // Only the sign is checked here, so the amounts can be tuned without touching the test, while
    // a default of zero still fails.
    EXPECT_GT(settings.livesSettings->startingLives, 0);
    EXPECT_GT(settings.livesSettings->replenishTime, 0);
    EXPECT_TRUE(settings.softCurrencySettings->diceCurrencyCost);
    ASSERT_TRUE(settings.softCurrencySettings->gameOverProb);
    EXPECT_TRUE(settings.softCurrencySettings->gameOverProb->coinThresholds);
    EXPECT_TRUE(settings.rotateOptions->enabled);
    EXPECT_TRUE(settings.shuffleSettings->usesCoins);
    EXPECT_GT(settings.coinShop->pointsPerCoin, 0.0f);
    // Only the record's own fields: the defaults never set a document key.
    EXPECT_FALSE(settings.objectID);
    EXPECT_EQ(settings.updatedOn, 0);
}

TEST(DorixGameSettingsTest, DocumentFillsBuiltInRecordsInPlaceAndRecordsAreNotShared) {
    // The document changes one field in each of two built-in records. Width becomes 6 while height
    // stays 5 and the seven probabilities remain, which shows that the parse fills the existing
    // record and keeps what the text omits.
    const auto settings = Build(R"({"levelSettings":{"grid_width":6},"rotateOptions":{"enabled":false}})");
    EXPECT_EQ(settings->levelSettings->gridWidth, 6);
    EXPECT_EQ(settings->levelSettings->gridHeight, 5);
    EXPECT_EQ(settings->levelSettings->numberProbabilities->size(), 7u);
    EXPECT_FALSE(settings->rotateOptions->enabled);
    EXPECT_TRUE(settings->rotateOptions->freeWithNoAds);

    // Constructed after the parse on purpose: if records shared their nested objects or wrote back
    // to the defaults, the width of 6 would show up here instead of 5.
    const DorixGameSettings fresh;
    EXPECT_NE(fresh.levelSettings, settings->levelSettings);
    EXPECT_EQ(fresh.levelSettings->gridWidth, 5);
    EXPECT_TRUE(fresh.rotateOptions->enabled);
}

TEST(DorixGameSettingsTest, RenamedKeysFillOnlyUnderTheirKey) {
    // Each key here is spelled differently from the member it fills, for example noAdsProductID
    // for noAdsProduct. The spelling in the document is the one that counts, so renaming a member
    // must leave its key alone.
    const auto byKey =
        Build(R"({"ratingsSettings":{"ratingSessionSinceUpdate":7,"ratingSessionsSinceNotNow":8},
        "dailyBonusProbabilities":[{"dorix":0.5,"coinsThreshold":10}],"noAdsProductID":1,
        "analyticsSampling":{"samplingLists":[{"isWhiteList":true,"events":["a"]}]}})");
    EXPECT_EQ(byKey->ratingsSettings->ratingSessionsSinceUpdate, 7);
    EXPECT_EQ(byKey->ratingsSettings->ratingsessionsSinceNotNow, 8);
    ASSERT_TRUE(byKey->dailyBonusProbabilitySets);
    EXPECT_FLOAT_EQ((*byKey->dailyBonusProbabilitySets)[0]->dorix, 0.5f);
    EXPECT_EQ((*byKey->dailyBonusProbabilitySets)[0]->coinsThreshold, 10);
    EXPECT_EQ(byKey->noAdsProduct, 1);
    ASSERT_TRUE(byKey->analitycsSamplingSettings && byKey->analitycsSamplingSettings->samplingLists);
    EXPECT_TRUE((*byKey->analitycsSamplingSettings->samplingLists)[0]->isWhiteList);

    // The reverse case uses the member spellings as keys, and they must be ignored. The session
    // counts keep their default of 2 instead of taking 7 and 8, and the probability list stays
    // absent.
    const auto byMember =
        Build(R"({"ratingsSettings":{"ratingSessionsSinceUpdate":7,"ratingsessionsSinceNotNow":8},
        "dailyBonusProbabilitySets":[{"dorix":0.5}],"noAdsProduct":1,"softCurrencySettings":{"giftedCoins":1}})");
    EXPECT_EQ(byMember->ratingsSettings->ratingSessionsSinceUpdate, 2);
    EXPECT_EQ(byMember->ratingsSettings->ratingsessionsSinceNotNow, 2);
    EXPECT_FALSE(byMember->dailyBonusProbabilitySets);
    EXPECT_EQ(byMember->noAdsProduct, 0);
    // Compared with the value in the text rather than with a default, because the point is only
    // that this key did not get through.
    EXPECT_NE(byMember->softCurrencySettings->giftedCoins, 1);
}

TEST(DorixGameSettingsTest, KeyMapHoldsBothHalvesOnce) {
    DorixGameSettings settings;
    const auto& keys = settings.GetKeyMap().Keys();
    // Five document keys, 26 platform keys and 75 game keys; the two repeated reminder keys bind once.
    EXPECT_EQ(keys.size(), 5u + 26u + 75u);
    // The positions pin the order of the three groups: document keys take 0 to 4, platform keys
    // start at 5, and game keys start at 5 + 26 = 31. Adding a key to an earlier group shifts the
    // later positions and the total.
    EXPECT_EQ(keys[0], "object_id");
    EXPECT_EQ(keys[5], "gameID");
    EXPECT_EQ(keys[31], "maxGamesBetweenInterstitials");
    EXPECT_EQ(keys.back(), "iOSIngameRatingSettings");
}

TEST(DorixGameSettingsTest, ReminderListsCarryDocumentKeys) {
    const auto settings = Build(R"({"pushNotificationInfos":[{"object_id":"p1","timeInMilliSeconds":86400000,
        "title":"Push.Title","message":"Push.Message"}]})");
    ASSERT_TRUE(settings->pushNotificationInfos);
    const auto& info = *(*settings->pushNotificationInfos)[0];
    // The elements of the list are records with document keys of their own, so object_id is filled
    // at this depth too.
    EXPECT_EQ(info.objectID, "p1");
    EXPECT_EQ(info.timeInMilliSeconds, 86400000);
    EXPECT_EQ(info.title, "Push.Title");
    // The list for a game in progress is bound to its own key and does not fall back to the plain
    // list.
    EXPECT_FALSE(settings->inProgressPushNotificationInfos);
}

TEST(DorixGameSettingsTest, FactoryBuildsTheGameRecordForItsObjectType) {
    Tarvo::ServerObjectFactory::RegisterType<DorixGameSettings>("test_game");
    // The factory hands out a more general pointer, so the cast is the real check: it gives null,
    // and fails the test, if the instance is missing or of another type.
    EXPECT_TRUE(std::dynamic_pointer_cast<DorixGameSettings>(
        Tarvo::ServerObjectFactory::CreateInstance("test_game")));
}

} // namespace
