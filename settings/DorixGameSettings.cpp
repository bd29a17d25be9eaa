/*
 * Binds the JSON keys of the game's remote settings to members, with one AddMappings for each
 * class. The outer class maps the flat top-level keys, and a key bound to a record or an array of
 * records leads on to the nested class's own map. On construction the member initialisers run
 * first, then the built-in document is parsed over them through these same maps. The quoted keys
 * are the wire format: a member can be renamed freely, but a changed key no longer matches what is
 * sent, and a member without an entry is not filled from JSON.
 */
#include "settings/DorixGameSettings.h"

#include "settings/DefaultGameSettings.h"

namespace DorixServerObjects {

// The member initialisers have already run here, so a built-in value replaces the initialiser for
// the same key. While a constructor runs, virtual calls reach no further than its own class; being
// final, this class has no later override of AddMappings to miss.
DorixGameSettings::DorixGameSettings() {
    // The built-in values go through the same fill as a document, so they keep the document's shape
    // and are filled in place by any document that sends the same keys.
    ParseResponseInternal(DefaultGameSettings::Get());
}

void DorixGameSettings::AddMappings() {
    // Registers the platform half first, so that one parse of the flat object fills both halves.
    GameSettings::AddMappings();
    using S = DorixGameSettings;
    // Some keys differ from their members, so search for both: noAdsProductID fills noAdsProduct,
    // expertModeProductID fills expertModeProduct, dailyBonusProbabilities fills
    // dailyBonusProbabilitySets, and softCurrencyOptions fills softCurrencySettings.
    AddMapping({
        {"maxGamesBetweenInterstitials", &S::maxGamesBetweenInterstitials},
        {"maxChallengesBetweenInterstitials", &S::maxChallengesBetweenInterstitials},
        {"noAdsProductID", &S::noAdsProduct},
        {"expertModeProductID", &S::expertModeProduct},
        {"noAdsOfferProductID", &S::noAdsOfferProductID},
        {"numUndos", &S::numUndos},
        {"alwaysSpawnOneNumberDice", &S::alwaysSpawnOneNumberDice},
        {"askForPushNotificationToken", &S::askForPushNotificationToken},
        {"centreBombContinue", &S::centreBombContinue},
        {"spawnBlankDiceGroupsAfter", &S::spawnBlankDiceGroupsAfter},
        {"challengeRequirements", &S::challengeRequirements},
        {"pointRequirements", &S::pointRequirements},
        {"starRequirements", &S::starRequirements},
        {"timedAdPopupGameTime", &S::timedAdPopupGameTime},
        {"timedAdPopupStartCooldown", &S::timedAdPopupStartCooldown},
        {"showTimedAd", &S::showTimedAd},
        {"useDicePlacedForTimedAdPopup", &S::useDicePlacedForTimedAdPopup},
        {"useGameTimeForTimedAdPopup", &S::useGameTimeForTimedAdPopup},
        {"useDirectAdForTimedAdPopup", &S::useDirectAdForTimedAdPopup},
        {"timedAdDicePlacedCount", &S::timedAdDicePlacedCount},
        {"timedAdIsInterstitial", &S::timedAdIsInterstitial},
        {"fbAppInviteActive", &S::fbAppInviteActive},
        {"featureCellLink", &S::featureCellLink},
        {"undoExploit", &S::undoExploit},
        {"shifterCellPushSpeed", &S::shifterCellPushSpeed},
        {"noAdsGivesFreeBomb", &S::noAdsGivesFreeBomb},
        {"noAdsGivesFreeUndo", &S::noAdsGivesFreeUndo},
        {"noAdsGivesFreeUndo16", &S::noAdsGivesFreeUndo16},
        {"adsIconOn", &S::adsIconOn},
        {"expertSettings", &S::expertSettings},
        {"levelSettings", &S::levelSettings},
        {"livesSettings", &S::livesSettings},
        {"shuffleSettings", &S::shuffleSettings},
        {"dailyBonusProbabilities", &S::dailyBonusProbabilitySets},
        {"dailyBonusAltDiceBonus", &S::dailyBonusAltDiceBonus},
        {"dailyBonusArray", &S::dailyBonusArray},
        {"dailyBonusDayLength", &S::dailyBonusDayLength},
        {"dailyBonusMasterSwitch", &S::dailyBonusMasterSwitch},
        {"dailyBonusDiceSkin1", &S::dailyBonusDiceSkin1},
        {"dailyBonusDiceSkin2", &S::dailyBonusDiceSkin2},
        {"dailyBonusDiceSkin3", &S::dailyBonusDiceSkin3},
        {"dailyBonusDiceScoreMultiplier", &S::dailyBonusDiceScoreMultiplier},
        {"outOfMovesIsDisplayed", &S::outOfMovesIsDisplayed},
        {"showValentinesPopup", &S::showValentinesPopup},
        {"otherGameInfos", &S::otherGameInfos},
        {"interstitialLocations", &S::interstitialLocations},
        // Already bound by the platform half to the same members; kept as registered.
        {"pushNotificationInfos", &S::pushNotificationInfos},
        {"inProgressPushNotificationInfos", &S::inProgressPushNotificationInfos},
        {"homeOnlyThreeStars", &S::homeOnlyThreeStars},
        {"offerHomePageTimer", &S::offerHomePageTimer},
        {"offerTimeBeforePopup", &S::offerTimeBeforePopup},
        {"offerTimeBeforePopupAgain", &S::offerTimeBeforePopupAgain},
        {"offerSessionsBeforePopup", &S::offerSessionsBeforePopup},
        {"offerSessionsBeforePopupAgain", &S::offerSessionsBeforePopupAgain},
        {"christmasSettings", &S::christmasSettings},
        {"everyplaySettings", &S::everyplaySettings},
        {"debugOptions", &S::debugOptions},
        {"analyticsSamplingWhiteList", &S::analyticsSamplingWhiteList},
        {"debugVersion", &S::debugVersion},
        {"ftueSettings", &S::ftueSettings},
        {"startScreenSettings", &S::startScreenSettings},
        {"noAdsTextChange", &S::noAdsTextChange},
        {"oneMoreChanceVariant", &S::oneMoreChanceVariant},
        {"oneMoreChanceCountdownTime", &S::oneMoreChanceCountdownTime},
        {"featureSellSettings", &S::featureSellSettings},
        {"dynamicDifficulty", &S::dynamicDifficulty},
        {"coinShop", &S::coinShop},
        {"softCurrencyOptions", &S::softCurrencySettings},
        {"rotateOptions", &S::rotateOptions},
        {"adsBeforeFirstNoAdsOffer", &S::adsBeforeFirstNoAdsOffer},
        {"adsBetweenFirstNoAdsOffer", &S::adsBetweenFirstNoAdsOffer},
        {"undoUsesCoins", &S::undoUsesCoins},
        {"noAdsWithPurchaseSettings", &S::noAdsWithPurchaseSettings},
        {"noAdsGivesFreeUndoForever", &S::noAdsGivesFreeUndoForever},
        {"productSettings", &S::productSettings},
        {"dicesPlacedBeforeRotationTutorial", &S::dicesPlacedBeforeRotationTutorial},
        {"iOSIngameRatingSettings", &S::iOSIngameRatingSettings},
    });
}

// pointsPerCoin is a float that starts at 0, which earns no coins until a document supplies a
// positive value.
void DorixGameSettings::CoinShopSettings::AddMappings() {
    AddMapping({
        {"showWatchVideoForCoins", &CoinShopSettings::showWatchVideoForCoins},
        {"pointsPerCoin", &CoinShopSettings::pointsPerCoin},
    });
}

// Without personalRampSettings the array stays unset, and GetPersonalTarget then answers its
// default of 1000.
void DorixGameSettings::CompetitionSettings::AddMappings() {
    AddMapping({
        {"on", &CompetitionSettings::on},
        {"sessionsForAutoShowStats", &CompetitionSettings::sessionsForAutoShowStats},
        {"personalRampSettings", &CompetitionSettings::personalRampSettings},
    });
}

// GetPersonalTarget takes the first entry that fits, so the order in which these entries are sent
// matters.
void DorixGameSettings::CompetitionSettings::PersonalRampSettings::AddMappings() {
    AddMapping({
        {"daysRemaining", &PersonalRampSettings::daysRemaining},
        {"dorixRequired", &PersonalRampSettings::dorixRequired},
    });
}

// The five weights are floats, while coinsThreshold is an integer. With sets at 0, 500 and 2000, a
// player holding 700 coins uses the 500 set.
void DorixGameSettings::DailyBonusSet::AddMappings() {
    AddMapping({
        {"dice7orLess", &DailyBonusSet::dice7orLess},
        {"dice8orMore", &DailyBonusSet::dice8orMore},
        {"dorix", &DailyBonusSet::dorix},
        {"dorixAndDouble", &DailyBonusSet::dorixAndDouble},
        {"doubleDice", &DailyBonusSet::doubleDice},
        {"coinsThreshold", &DailyBonusSet::coinsThreshold},
    });
}

void DorixGameSettings::DebugOptions::AddMappings() {
    AddMapping({
        {"dorixMadeMultiplier", &DebugOptions::dorixMadeMultiplier},
    });
}

// levels starts as an empty array, so code looping over it before a document arrives finds no
// steps instead of an unset array.
void DorixGameSettings::DynamicDifficulty::AddMappings() {
    AddMapping({
        {"levels", &DynamicDifficulty::levels},
        {"enabled", &DynamicDifficulty::enabled},
    });
}

// With steps at 0 and 1000, a score of 1000 already belongs to the second, because the threshold
// itself counts.
void DorixGameSettings::DynamicDifficulty::Level::AddMappings() {
    AddMapping({
        {"scoreThreshold", &Level::scoreThreshold},
        {"shapeL", &Level::shapeL},
        {"six", &Level::six},
        {"one", &Level::one},
    });
}

void DorixGameSettings::FeatureSellSettings::AddMappings() {
    AddMapping({
        {"enabled", &FeatureSellSettings::enabled},
        {"linkURL", &FeatureSellSettings::linkURL},
        {"imageURL", &FeatureSellSettings::imageURL},
    });
}

// The key sits inside its own record, as in "ftueSettings":
// {"sessionsRequiredToTriggerChallengeModeFtue": 5}; the same key at the top level would not reach
// this map.
void DorixGameSettings::FtueSettings::AddMappings() {
    AddMapping({
        {"sessionsRequiredToTriggerChallengeModeFtue",
         &FtueSettings::sessionsRequiredToTriggerChallengeModeFtue},
    });
}

// The owner gives this record no initialiser, unlike startScreenSettings, so it depends on a
// document that sends iOSIngameRatingSettings.
void DorixGameSettings::IOSIngameRatingSettings::AddMappings() {
    AddMapping({
        {"enabled", &IOSIngameRatingSettings::enabled},
        {"showAfterNumberOfDicePlaced", &IOSIngameRatingSettings::showAfterNumberOfDicePlaced},
        {"showAfterNumberOfGamesFinished", &IOSIngameRatingSettings::showAfterNumberOfGamesFinished},
    });
}

// canShow starts false, so an entry that sends just its location does not permit showing there.
void DorixGameSettings::IntersitialLocation::AddMappings() {
    AddMapping({
        {"location", &IntersitialLocation::location},
        {"canShow", &IntersitialLocation::canShow},
    });
}

// timeToAdd is 64-bit, like the other time values in these settings; an entry without it grants 0.
void DorixGameSettings::NoAdsWithPurchaseSettings::AddMappings() {
    AddMapping({
        {"idKey", &NoAdsWithPurchaseSettings::idKey},
        {"timeToAdd", &NoAdsWithPurchaseSettings::timeToAdd},
    });
}

void DorixGameSettings::OtherGameInfo::AddMappings() {
    AddMapping({
        {"iosStorePageURL", &OtherGameInfo::iosStorePageURL},
        {"amazonStorePageURL", &OtherGameInfo::amazonStorePageURL},
        {"androidStorePageURL", &OtherGameInfo::androidStorePageURL},
        {"imageURL", &OtherGameInfo::imageURL},
    });
}

// productSettings has no initialiser in the owner, so check that the record exists before reading
// the ID.
void DorixGameSettings::ProductSettings::AddMappings() {
    AddMapping({
        {"shuffleProductClientID", &ProductSettings::shuffleProductClientID},
    });
}

void DorixGameSettings::RotateOptions::AddMappings() {
    AddMapping({
        {"enabled", &RotateOptions::enabled},
        {"freeWithNoAds", &RotateOptions::freeWithNoAds},
        {"smallButtons", &RotateOptions::smallButtons},
    });
}

// All four flags start false in a fresh record, so sending enabled alone selects neither coins nor
// a reward ad as payment.
void DorixGameSettings::ShuffleSettings::AddMappings() {
    AddMapping({
        {"enabled", &ShuffleSettings::enabled},
        {"bottomButton", &ShuffleSettings::bottomButton},
        {"usesCoins", &ShuffleSettings::usesCoins},
        {"usesRewardAd", &ShuffleSettings::usesRewardAd},
    });
}

// freeCoinsForWatchVideo fills freeCoinsForVideo, and gameOverProbabilities fills gameOverProb.
// The two cost lists start as 100, 200, 400, so three successive undos cost 700 coins in total
// unless a document sends other prices.
void DorixGameSettings::SoftCurrencySettings::AddMappings() {
    AddMapping({
        {"diceCurrencyCost", &SoftCurrencySettings::diceCurrencyCost},
        {"freeCoinsForWatchVideo", &SoftCurrencySettings::freeCoinsForVideo},
        {"gameOverProbabilities", &SoftCurrencySettings::gameOverProb},
        {"giftedCoins", &SoftCurrencySettings::giftedCoins},
        {"undoCoinCosts", &SoftCurrencySettings::undoCoinCosts},
        {"shuffleCoinCosts", &SoftCurrencySettings::shuffleCoinCosts},
    });
}

// This class merely wraps the array, so the full path is softCurrencyOptions,
// gameOverProbabilities, coinThresholds.
void DorixGameSettings::SoftCurrencySettings::GameOverProbabilities::AddMappings() {
    AddMapping({
        {"coinThresholds", &GameOverProbabilities::coinThresholds},
    });
}

// appearanceProb is a percentage, but the three multiplier values are relative weights: 5, 3 and 2
// give 1.5x half of the time, exactly as 50, 30 and 20 would.
void DorixGameSettings::SoftCurrencySettings::CoinThreshold::AddMappings() {
    AddMapping({
        {"threshold", &CoinThreshold::threshold},
        {"appearanceProb", &CoinThreshold::appearanceProb},
        {"prob15x", &CoinThreshold::prob15x},
        {"prob2x", &CoinThreshold::prob2x},
        {"prob3x", &CoinThreshold::prob3x},
    });
}

// Both flags start true, so a document has to send false explicitly to turn one off.
void DorixGameSettings::StartScreenSettings::AddMappings() {
    AddMapping({
        {"newFeatureCellPlacement", &StartScreenSettings::newFeatureCellPlacement},
        {"adventureButtonProminent", &StartScreenSettings::adventureButtonProminent},
    });
}

} // namespace DorixServerObjects
