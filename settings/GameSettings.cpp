/*
 * Ties the keys of the remote settings document to the fields that hold them, and decides whether
 * an incoming document may replace the cached one. Each section is a record with a mapping of its
 * own: the document's map names the sections, and each section names its keys, down to nested
 * records such as the interstitial locations in the ad settings. The replacement check compares
 * the document's game id with the one returned by a function that all settings documents share, so
 * that function has to be set before documents are compared.
 */
#include "settings/GameSettings.h"

namespace TarvoObjects {

bool GameSettings::IsNewer(const Tarvo::ServerObjectBase* cached) const {
    const GameIdSource& source = AuthGameIdSource();
    // The order of the tests matters: a missing gameID must not be dereferenced, and calling an
    // empty std::function throws std::bad_function_call. A document for "dorix" passes when the
    // source returns "dorix"; it is refused when the source returns an empty text, as
    // DorixServer's does before the client is initialised.
    if (!gameID || !source || *gameID != source()) {
        return false;
    }
    // A matching game id is necessary but not sufficient: the common document rule still has to
    // find this document newer than the cached one.
    return ServerObjectDocument::IsNewer(cached);
}

// Replaces the previous source for every settings document, because there is one per process and
// not one per record. Passing an empty function brings back the state in which IsNewer refuses
// each document.
void GameSettings::SetAuthGameIdSource(GameIdSource source) {
    AuthGameIdSource() = std::move(source);
}

GameSettings::GameIdSource& GameSettings::AuthGameIdSource() {
    // Constructed at the first call, so a source can be set even while static objects of other
    // source files are still being built. The setter and IsNewer both work on this one object
    // through the reference; returning a copy would make the setter's assignment vanish.
    static GameIdSource s_source;
    return s_source;
}

void GameSettings::AddMappings() {
    // An override replaces the base's mapping unless it calls it. Without this line the keys
    // common to server documents would not be mapped for settings.
    ServerObjectDocument::AddMappings();
    // The quoted names are the document's, the members are the program's, and they need not agree:
    // "crossPromotionGlobalSettings" fills crossPromotionSettings and "analyticsSampling" fills
    // analitycsSamplingSettings. A member can be renamed freely, but a changed key no longer
    // matches what the back end sends. No entry passes the third argument that GDPRConsentRecord
    // uses to make a key uploadable.
    AddMapping({
        {"gameID", &GameSettings::gameID},
        {"abGroup", &GameSettings::abGroup},
        {"pushNotificationInfos", &GameSettings::pushNotificationInfos},
        {"inProgressPushNotificationInfos", &GameSettings::inProgressPushNotificationInfos},
        {"crossPromotionGlobalSettings", &GameSettings::crossPromotionSettings},
        {"links", &GameSettings::links},
        {"ratingsSettings", &GameSettings::ratingsSettings},
        {"xpSystemSettings", &GameSettings::xpSystemSettings},
        {"mutationHistorySettings", &GameSettings::mutationHistorySettings},
        {"slowDeviceCheckSettings", &GameSettings::slowDeviceCheckSettings},
        {"analyticsSampling", &GameSettings::analitycsSamplingSettings},
        {"userAdquisitionEventsSettings", &GameSettings::userAdquisitionEventsSettings},
        {"gdpr", &GameSettings::gdpr},
        {"saveDataManagerSettings", &GameSettings::saveDataManagerSettings},
        {"questSettings", &GameSettings::questSettings},
        {"subscriptionSettings", &GameSettings::subscriptionSettings},
        {"imageCacheTimeout", &GameSettings::imageCacheTimeout},
        {"adPlacementProviderWaterfall", &GameSettings::adPlacementProviderWaterfall},
        {"adPlacementProviderWaterfallAndroid", &GameSettings::adPlacementProviderWaterfallAndroid},
        {"serverProcessingWaitTime", &GameSettings::serverProcessingWaitTime},
        {"adSettings", &GameSettings::adSettings},
        {"adSettingsAndroid", &GameSettings::adSettingsAndroid},
        {"onboardingLevelSkipSettings", &GameSettings::onboardingLevelSkipSettings},
        {"paletteGameSettings", &GameSettings::paletteGameSettings},
        {"idfaSettings", &GameSettings::idfaSettings},
        {"appsFlyerAttributionSettings", &GameSettings::appsFlyerAttributionSettings},
    });
}

// Describes one entry of the interstitialLocationSettings list, so these keys sit two levels below
// the document: adSettings, then the list, then an object such as {"location": "menu", "canShow":
// true, "cooldown": 30000}.
void GameSettings::InterstitialLocation::AddMappings() {
    AddMapping({
        {"location", &InterstitialLocation::location},
        {"canShow", &InterstitialLocation::canShow},
        {"cooldown", &InterstitialLocation::cooldown},
    });
}

// Serves both "adSettings" and "adSettingsAndroid", which hold the same record type. A key added
// here is therefore accepted in either section.
void GameSettings::AdSettings::AddMappings() {
    AddMapping({
        {"interstitialGlobalCoolDown", &AdSettings::interstitialGlobalCoolDown},
        {"rewardAdInterstitialCooldown", &AdSettings::rewardAdInterstitialCooldown},
        {"firstTimeInterstitialStartDelay", &AdSettings::firstTimeInterstitialStartDelay},
        {"interstitialStartDelay", &AdSettings::interstitialStartDelay},
        {"noAdsGivesOneLastChanceFree", &AdSettings::noAdsGivesOneLastChanceFree},
        {"bannerCountUpTime", &AdSettings::bannerCountUpTime},
        {"interstitialLocationSettings", &AdSettings::interstitialLocationSettings},
    });
}

// Shared by the general and the Android waterfall in the same way as the ad settings. Each ad kind
// has its own list, and the order within a list carries meaning.
void GameSettings::AdPlacementProviderWaterfall::AddMappings() {
    AddMapping({
        {"interstitial", &AdPlacementProviderWaterfall::interstitial},
        {"playable", &AdPlacementProviderWaterfall::playable},
        {"reward", &AdPlacementProviderWaterfall::reward},
        {"banner", &AdPlacementProviderWaterfall::banner},
    });
}

void GameSettings::AnalyticsSamplingSettings::AddMappings() {
    AddMapping({
        {"tarvoMandatoryEvents", &AnalyticsSamplingSettings::tarvoMandatoryEvents},
        {"samplingLists", &AnalyticsSamplingSettings::samplingLists},
    });
}

// One entry of samplingLists. The flag and the two name lists belong together: the same event
// names are allowed or blocked depending on isWhiteList in the same entry.
void GameSettings::AnalyticsSamplingSettings::List::AddMappings() {
    AddMapping({
        {"isWhiteList", &List::isWhiteList},
        {"providers", &List::providers},
        {"events", &List::events},
    });
}

void GameSettings::AppsFlyerAttributionSettings::AddMappings() {
    AddMapping({
        {"systemDisableAfterHours", &AppsFlyerAttributionSettings::systemDisableAfterHours},
        {"attributionWindow", &AppsFlyerAttributionSettings::attributionWindow},
        {"conversionMethod", &AppsFlyerAttributionSettings::conversionMethod},
        {"conversionTable", &AppsFlyerAttributionSettings::conversionTable},
        {"averageRVAdRevenue", &AppsFlyerAttributionSettings::averageRVAdRevenue},
        {"averageIntAdRevenue", &AppsFlyerAttributionSettings::averageIntAdRevenue},
        {"sendDataToAppsFlyer", &AppsFlyerAttributionSettings::sendDataToAppsFlyer},
    });
}

// "imageBackupDisplayTime" fills ambientImageBackupDisplayTime; searching the code for the key
// alone does not lead to the field's users.
void GameSettings::CrossPromotionSettings::AddMappings() {
    AddMapping({
        {"maxAdDownloadTime", &CrossPromotionSettings::maxAdDownloadTime},
        {"imageBackupDisplayTime", &CrossPromotionSettings::ambientImageBackupDisplayTime},
        {"noAdsGivesBootAds", &CrossPromotionSettings::noAdsGivesBootAds},
        {"videoCacheExpireTime", &CrossPromotionSettings::videoCacheExpireTime},
    });
}

// "nativeRating" here is separate from the key of the same name in ratingsSettings. Each fills the
// field of its own record, so setting one leaves the other as it was.
void GameSettings::GDPR::AddMappings() {
    AddMapping({
        {"enabled", &GDPR::enabled},
        {"allowNoConsent", &GDPR::allowNoConsent},
        {"euCountries", &GDPR::euCountries},
        {"useAltText", &GDPR::useAltText},
        {"nativeRating", &GDPR::nativeRating},
        {"useOneTapGDPRPopUp", &GDPR::useOneTapGDPRPopUp},
        {"showGDPRReminderEveryX", &GDPR::showGDPRReminderEveryX},
        {"isReminderLocationTopOfScreen", &GDPR::isReminderLocationTopOfScreen},
        {"isReminderLocationMiddleOfScreen", &GDPR::isReminderLocationMiddleOfScreen},
        {"isGDPRReminderAutoClose", &GDPR::isGDPRReminderAutoClose},
        {"gdprAutoCloseTimer", &GDPR::gdprAutoCloseTimer},
        {"interstitialGlobalCoolDownNoConsentMultiplier",
         &GDPR::interstitialGlobalCoolDownNoConsentMultiplier},
        {"privacyPolicyLink", &GDPR::privacyPolicyLink},
    });
}

void GameSettings::IDFASettings::AddMappings() {
    AddMapping({
        {"showOnOldOS", &IDFASettings::showOnOldOS},
    });
}

// The store addresses are mapped one by one and none is derived from another here. A document that
// sends only "appstoreURL" leaves the three store-specific fields at their initial texts.
void GameSettings::Links::AddMappings() {
    AddMapping({
        {"appstoreAmazonURL", &Links::appstoreAmazonURL},
        {"appstoreIOSURL", &Links::appstoreIOSURL},
        {"appstoreAndroidURL", &Links::appstoreAndroidURL},
        {"appstoreURL", &Links::appstoreURL},
        {"shareLink", &Links::shareLink},
    });
}

void GameSettings::MutationHistorySettings::AddMappings() {
    AddMapping({
        {"defaultTimeOut", &MutationHistorySettings::defaultTimeOut},
        {"defaultPositiveMutationsCount", &MutationHistorySettings::defaultPositiveMutationsCount},
    });
}

void GameSettings::OnboardingLevelSkipSettings::AddMappings() {
    AddMapping({
        {"startLevelNumber", &OnboardingLevelSkipSettings::startLevelNumber},
        {"finishLevelNumber", &OnboardingLevelSkipSettings::finishLevelNumber},
        {"skipSettings", &OnboardingLevelSkipSettings::skipSettings},
    });
}

// One entry of skipSettings. The level range belongs to the enclosing record and applies to the
// list as a whole, so an entry carries only its two counts.
void GameSettings::OnboardingLevelSkipSettings::SkipSetting::AddMappings() {
    AddMapping({
        {"failCount", &SkipSetting::failCount},
        {"levelsToSkip", &SkipSetting::levelsToSkip},
    });
}

void GameSettings::PaletteGameSettings::AddMappings() {
    AddMapping({
        {"changePaletteEveryXLevels", &PaletteGameSettings::changePaletteEveryXLevels},
    });
}

void GameSettings::QuestSettings::AddMappings() {
    AddMapping({
        {"shouldQuestsBeRandom", &QuestSettings::shouldQuestsBeRandom},
    });
}

// Two names differ slightly from their fields: the key "ratingSessionSinceUpdate" has a singular
// "Session" while the field has "Sessions", and "ratingSessionsSinceNotNow" fills
// ratingsessionsSinceNotNow with a small s. Keep the keys as they are when tidying the field
// names.
void GameSettings::RatingsSettings::AddMappings() {
    AddMapping({
        {"ratingReviewThreshold", &RatingsSettings::ratingReviewThreshold},
        {"ratingSessionSinceUpdate", &RatingsSettings::ratingSessionsSinceUpdate},
        {"ratingSessionsSinceNotNow", &RatingsSettings::ratingsessionsSinceNotNow},
        {"ratingTimesHighScoreBeaten", &RatingsSettings::ratingTimesHighScoreBeaten},
        {"ratingChallenges", &RatingsSettings::ratingChallenges},
        {"nativeRating", &RatingsSettings::nativeRating},
        {"tryShowNativeReviewFirst", &RatingsSettings::tryShowNativeReviewFirst},
    });
}

void GameSettings::SaveDataManagerSettings::AddMappings() {
    AddMapping({
        {"sendDataToServer", &SaveDataManagerSettings::sendDataToServer},
    });
}

void GameSettings::SlowDeviceCheckSettings::AddMappings() {
    AddMapping({
        {"slowDeviceFrameThreshold", &SlowDeviceCheckSettings::slowDeviceFrameThreshold},
        {"slowDeviceFrameCountTest", &SlowDeviceCheckSettings::slowDeviceFrameCountTest},
    });
}

// The five subscriptionEnabled keys are independent flags. Nothing here lets the general one
// switch on a platform's flag, so code that reads them has to choose or combine them itself.
void GameSettings::SubscriptionSettings::AddMappings() {
    AddMapping({
        {"productID", &SubscriptionSettings::productID},
        {"androidProductID", &SubscriptionSettings::androidProductID},
        {"privacyAndTermsLink", &SubscriptionSettings::privacyAndTermsLink},
        {"showGameOverSubscription", &SubscriptionSettings::showGameOverSubscription},
        {"showGameOverNoAds", &SubscriptionSettings::showGameOverNoAds},
        {"loopBootsUntilShow", &SubscriptionSettings::loopBootsUntilShow},
        {"trialPeriodLength", &SubscriptionSettings::trialPeriodLength},
        {"bootsUntilShow", &SubscriptionSettings::bootsUntilShow},
        {"listOrder", &SubscriptionSettings::listOrder},
        {"subscriptionEnabledNewIOS", &SubscriptionSettings::subscriptionEnabledNewIOS},
        {"subscriptionEnabledIOS", &SubscriptionSettings::subscriptionEnabledIOS},
        {"subscriptionEnabled", &SubscriptionSettings::subscriptionEnabled},
        {"subscriptionEnabledNewAndroid", &SubscriptionSettings::subscriptionEnabledNewAndroid},
        {"subscriptionEnabledAndroid", &SubscriptionSettings::subscriptionEnabledAndroid},
        {"showSubscriptionButtonAfterXDays", &SubscriptionSettings::showSubscriptionButtonAfterXDays},
        {"fullScreenSettings", &SubscriptionSettings::fullScreenSettings},
    });
}

// Nested one level deeper than the other subscription keys: both counts are read from the
// "fullScreenSettings" object inside "subscriptionSettings".
void GameSettings::SubscriptionSettings::FullScreenSettings::AddMappings() {
    AddMapping({
        {"showBootFullScreenPopUpAfterXBoots", &FullScreenSettings::showBootFullScreenPopUpAfterXBoots},
        {"showBootFullScreenPopUpEveryYBoots", &FullScreenSettings::showBootFullScreenPopUpEveryYBoots},
    });
}

// The seven milestones share one record type and differ only in their key. A new milestone needs a
// field in the header and an entry here, but no new mapping for its numbers.
void GameSettings::UserAdquisitionsEventsSettings::AddMappings() {
    using Self = UserAdquisitionsEventsSettings;
    AddMapping({
        {"YAdsClickedInXMilliseconds", &Self::YAdsClickedInXMilliseconds},
        {"YRewardAdsWatchedInXMilliseconds", &Self::YRewardAdsWatchedInXMilliseconds},
        {"YPlayableAdsWatchedInXMilliseconds", &Self::YPlayableAdsWatchedInXMilliseconds},
        {"YInterAdsWatchedInXMilliseconds", &Self::YInterAdsWatchedInXMilliseconds},
        {"YAdsWatchedInXMilliseconds", &Self::YAdsWatchedInXMilliseconds},
        {"YTimeSpentInXMilliseconds", &Self::YTimeSpentInXMilliseconds},
        {"YSessionsInXMilliseconds", &Self::YSessionsInXMilliseconds},
    });
}

void GameSettings::UserAdquisitionsEventsSettings::UserAdquisitionEventData::AddMappings() {
    AddMapping({
        {"Y", &UserAdquisitionEventData::Y},
        {"X", &UserAdquisitionEventData::X},
    });
}

void GameSettings::CategoryChance::AddMappings() {
    AddMapping({
        {"category", &CategoryChance::category},
        {"percentage", &CategoryChance::percentage},
    });
}

// The list is wrapped in a record, so a level sends {"currencyUnlocks": {"values": [10, 20]}} and
// not a bare array under "currencyUnlocks".
void GameSettings::CurrencyUnlocks::AddMappings() {
    AddMapping({
        {"values", &CurrencyUnlocks::values},
    });
}

// One entry of xpLevelSettings. Its last two keys lead to further records: categoryChance is a
// list of them, currencyUnlocks a single one.
void GameSettings::XPLevelSettings::AddMappings() {
    AddMapping({
        {"levelNumber", &XPLevelSettings::levelNumber},
        {"xpToComplete", &XPLevelSettings::xpToComplete},
        {"unlockClientIDOverride", &XPLevelSettings::unlockClientIDOverride},
        {"categoryChance", &XPLevelSettings::categoryChance},
        {"currencyUnlocks", &XPLevelSettings::currencyUnlocks},
    });
}

// Despite the plural names both values are single texts. Several categories are sent as several
// entries of customiseSettings, not as an array inside one entry.
void GameSettings::CustomiseCatergies::AddMappings() {
    AddMapping({
        {"customiseCategories", &CustomiseCatergies::customiseCategories},
        {"customiseCategoriesLocalisationName", &CustomiseCatergies::customiseCategoriesLocalisationName},
    });
}

void GameSettings::XPGiveAways::AddMappings() {
    AddMapping({
        {"rateUs", &XPGiveAways::rateUs},
        {"giveAwayID", &XPGiveAways::giveAwayID},
    });
}

// Joins the XP records: two lists of objects, one nested object for the give-aways, and plain
// values that apply to the system as a whole. The two exclusion keys fill separate lists, so an id
// sent under one of them does not appear in the other.
void GameSettings::XPSystemSettings::AddMappings() {
    AddMapping({
        {"customiseSettings", &XPSystemSettings::customiseSettings},
        {"xpLevelSettings", &XPSystemSettings::xpLevelSettings},
        {"xpBarMaxWaitTime", &XPSystemSettings::xpBarMaxWaitTime},
        {"xpBarValueToGivePerFrame", &XPSystemSettings::xpBarValueToGivePerFrame},
        {"xpDoubleButtonShowPercentage", &XPSystemSettings::xpDoubleButtonShowPercentage},
        {"xpSystemOn", &XPSystemSettings::xpSystemOn},
        {"xpModifier", &XPSystemSettings::xpModifier},
        {"delayLaterButtonForXLevels", &XPSystemSettings::delayLaterButtonForXLevels},
        {"forceFTUEAfterXLevels", &XPSystemSettings::forceFTUEAfterXLevels},
        {"xpGiveAways", &XPSystemSettings::xpGiveAways},
        {"twoStageUnlockReroll", &XPSystemSettings::twoStageUnlockReroll},
        {"watchVideoToEquip", &XPSystemSettings::watchVideoToEquip},
        {"groupIDsToExcludeFromRewardSequence", &XPSystemSettings::groupIDsToExcludeFromRewardSequence},
        {"groupIDsToExcludeFromCustomisationScreen",
         &XPSystemSettings::groupIDsToExcludeFromCustomisationScreen},
        {"videoForLevelUpXPRange", &XPSystemSettings::videoForLevelUpXPRange},
        {"giveXpForever", &XPSystemSettings::giveXpForever},
        {"giveRemainingXpAfterLevelUp", &XPSystemSettings::giveRemainingXpAfterLevelUp},
        {"secondRewardUnlockFreeWithNoAds", &XPSystemSettings::secondRewardUnlockFreeWithNoAds},
    });
}

} // namespace TarvoObjects
