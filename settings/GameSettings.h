/*
 * Declares the settings that the back end can change without a new build, as one document made of
 * sections. Each section is a record with its own defaults and its own key mapping, and the
 * document holds it through a pointer-like member. Code reads a value by going from the document
 * to the section and then to the field, so it has to know whether that section exists before a
 * document arrives. The document also guards its own replacement, using a game id source shared by
 * all instances.
 */
#pragma once

#include "backend/ServerObjectDocument.h"
#include "settings/PlatformRecord.h"
#include "settings/PushNotificationInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TarvoObjects {

// The platform half of the remote settings document. Members are in declaration order with their
// built-in defaults; "built" nested records exist from the start, the others stay empty until the
// document sends them. No key is uploadable.
class GameSettings : public Tarvo::ServerObjectDocument {
public:
    // A nested class can be defined outside its enclosing class only if it is declared inside it,
    // so a new section needs a line here as well as its definition below. The declarations also
    // let the members name these types before they are defined.
    class AdSettings;
    class InterstitialLocation;
    class AdPlacementProviderWaterfall;
    class AnalyticsSamplingSettings;
    class AppsFlyerAttributionSettings;
    class CrossPromotionSettings;
    class GDPR;
    class IDFASettings;
    class Links;
    class MutationHistorySettings;
    class OnboardingLevelSkipSettings;
    class PaletteGameSettings;
    class QuestSettings;
    class RatingsSettings;
    class SaveDataManagerSettings;
    class SlowDeviceCheckSettings;
    class SubscriptionSettings;
    class UserAdquisitionsEventsSettings;
    class XPSystemSettings;
    class XPLevelSettings;
    class CategoryChance;
    class CurrencyUnlocks;
    class CustomiseCatergies;
    class XPGiveAways;

    using GameIdSource = std::function<std::string()>;

    // Has no initial value, so a record built from defaults has no game id and IsNewer refuses it.
    // The check tests for presence before it reads the text.
    Tarvo::ServerString gameID;
    // Present from the start, unlike gameID, so a player without a received document already
    // belongs to a group.
    Tarvo::ServerString abGroup = "default";
    Tarvo::ServerArray<Tarvo::ServerRecord<PushNotificationInfo>> pushNotificationInfos;
    // Used instead of the above while a game is in progress.
    Tarvo::ServerArray<Tarvo::ServerRecord<PushNotificationInfo>> inProgressPushNotificationInfos;
    // Not built in advance: test it before reading a field. The defaults written in the class take
    // effect only once the document sends this section.
    Tarvo::ServerRecord<CrossPromotionSettings> crossPromotionSettings;
    // Built in advance, so its fields can be read before any document has arrived.
    Tarvo::ServerRecord<Links> links = std::make_shared<Links>();
    Tarvo::ServerRecord<RatingsSettings> ratingsSettings = std::make_shared<RatingsSettings>();
    Tarvo::ServerRecord<XPSystemSettings> xpSystemSettings = std::make_shared<XPSystemSettings>();
    Tarvo::ServerRecord<MutationHistorySettings> mutationHistorySettings =
        std::make_shared<MutationHistorySettings>();
    // Until the section is sent there is no record at all, not a record with the class's values of
    // 28 and 100. A reader that wants those values as a fallback has to create the record itself.
    Tarvo::ServerRecord<SlowDeviceCheckSettings> slowDeviceCheckSettings;
    Tarvo::ServerRecord<AnalyticsSamplingSettings> analitycsSamplingSettings;
    Tarvo::ServerRecord<UserAdquisitionsEventsSettings> userAdquisitionEventsSettings;
    // The record exists from the start, but its enabled flag is false: the region list can be read
    // early while the feature itself is off.
    Tarvo::ServerRecord<GDPR> gdpr = std::make_shared<GDPR>();
    Tarvo::ServerRecord<SaveDataManagerSettings> saveDataManagerSettings =
        std::make_shared<SaveDataManagerSettings>();
    Tarvo::ServerRecord<QuestSettings> questSettings = std::make_shared<QuestSettings>();
    Tarvo::ServerRecord<SubscriptionSettings> subscriptionSettings = std::make_shared<SubscriptionSettings>();
    // Milliseconds a remote image stays fresh on disk.
    std::int64_t imageCacheTimeout = 100000000;
    std::int64_t serverProcessingWaitTime = 30000;
    Tarvo::ServerRecord<AdPlacementProviderWaterfall> adPlacementProviderWaterfall;
    // Preferred over the above whenever present.
    PlatformRecord<AdPlacementProviderWaterfall> adPlacementProviderWaterfallAndroid;
    Tarvo::ServerRecord<AdSettings> adSettings;
    // Preferred over the above by the interstitial pacing whenever present.
    PlatformRecord<AdSettings> adSettingsAndroid;
    // Empty until sent, so a reader has to treat the absence of the section as having no skip
    // rules.
    Tarvo::ServerRecord<OnboardingLevelSkipSettings> onboardingLevelSkipSettings;
    Tarvo::ServerRecord<PaletteGameSettings> paletteGameSettings = std::make_shared<PaletteGameSettings>();
    Tarvo::ServerRecord<IDFASettings> idfaSettings;
    Tarvo::ServerRecord<AppsFlyerAttributionSettings> appsFlyerAttributionSettings;

    // A settings document of another game, or of none, never replaces the cached one.
    bool IsNewer(const Tarvo::ServerObjectBase* cached) const override;

    // Where IsNewer reads the game id of the request identity. Until one is set no document is newer,
    // since no game id matches.
    static void SetAuthGameIdSource(GameIdSource source);

protected:
    // A subclass that adds keys has to call this version from its override, or the platform's
    // sections go unmapped for that subclass.
    void AddMappings() override;

private:
    // Returns a reference because SetAuthGameIdSource assigns through it. It is static, so the
    // source also applies to documents created after it was set.
    static GameIdSource& AuthGameIdSource();
};

// Defined ahead of AdSettings, which keeps a list of these entries.
class GameSettings::InterstitialLocation : public Tarvo::ServerObjectBase {
public:
    // Compared exactly with the location the advertising manager passes.
    Tarvo::ServerString location;
    // Off by default, so an entry that gives only a location and a cooldown does not permit
    // showing there.
    bool canShow = false;
    std::int64_t cooldown = 0;

protected:
    void AddMappings() override;
};

// The document holds this type twice, for the general and the Android settings, and builds neither
// in advance. The zeros below therefore stand for keys left out of a section that was sent, while
// a section that was not sent has no values at all.
class GameSettings::AdSettings : public Tarvo::ServerObjectBase {
public:
    std::int64_t interstitialGlobalCoolDown = 0;
    std::int64_t rewardAdInterstitialCooldown = 0;
    std::int64_t firstTimeInterstitialStartDelay = 0;
    std::int64_t interstitialStartDelay = 0;
    bool noAdsGivesOneLastChanceFree = false;
    std::int64_t bannerCountUpTime = 0;
    Tarvo::ServerArray<Tarvo::ServerRecord<InterstitialLocation>> interstitialLocationSettings;

protected:
    void AddMappings() override;
};

// Provider names in order of preference.
class GameSettings::AdPlacementProviderWaterfall : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerArray<std::string> interstitial;
    Tarvo::ServerArray<std::string> playable;
    Tarvo::ServerArray<std::string> reward;
    Tarvo::ServerArray<std::string> banner;

protected:
    void AddMappings() override;
};

class GameSettings::AnalyticsSamplingSettings : public Tarvo::ServerObjectBase {
public:
    // With events holding "level_start", isWhiteList true makes the entry allow that event and
    // false makes it block the event. As the flag starts false, an entry sent without it is a
    // blocking list.
    class List : public Tarvo::ServerObjectBase {
    public:
        // The list allows (true) or blocks (false) the named events.
        bool isWhiteList = false;
        Tarvo::ServerArray<std::string> providers;
        Tarvo::ServerArray<std::string> events;

    protected:
        void AddMappings() override;
    };

    Tarvo::ServerArray<std::string> tarvoMandatoryEvents;
    Tarvo::ServerArray<Tarvo::ServerRecord<List>> samplingLists;

protected:
    void AddMappings() override;
};

// Starts with sending switched off and is not built in advance. Two conditions thus have to hold
// before data goes out: the section has been sent, and its sendDataToAppsFlyer is true.
class GameSettings::AppsFlyerAttributionSettings : public Tarvo::ServerObjectBase {
public:
    std::int32_t systemDisableAfterHours = 0;
    std::int32_t attributionWindow = 0;
    Tarvo::ServerString conversionMethod;
    Tarvo::ServerArray<float> conversionTable;
    float averageRVAdRevenue = 0.0f;
    float averageIntAdRevenue = 0.0f;
    bool sendDataToAppsFlyer = false;

protected:
    void AddMappings() override;
};

// The times are 64-bit while the counts in other sections are 32-bit; keep that width when copying
// them into local variables.
class GameSettings::CrossPromotionSettings : public Tarvo::ServerObjectBase {
public:
    std::int64_t maxAdDownloadTime = 0;
    std::int64_t ambientImageBackupDisplayTime = 0;
    bool noAdsGivesBootAds = false;
    std::int64_t videoCacheExpireTime = 0;

protected:
    void AddMappings() override;
};

// Consent rules, with a built-in region list that is usable before a document arrives. The entries
// are two-letter ISO country codes, so the United Kingdom is "GB" and not "UK", and a region has
// to be given in the same form to match. The cooldown multiplier of 1 changes nothing; with a
// global cooldown of 60000 and a multiplier of 1.5, a player who refused consent waits 90000.
class GameSettings::GDPR : public Tarvo::ServerObjectBase {
public:
    bool enabled = false;
    bool allowNoConsent = false;
    // Regions in which consent applies.
    Tarvo::ServerArray<std::string> euCountries = std::vector<std::string>{
        "GB", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT",
        "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "CH", "AT"};
    bool useAltText = false;
    bool nativeRating = false;
    bool useOneTapGDPRPopUp = false;
    std::int32_t showGDPRReminderEveryX = 2;
    bool isReminderLocationTopOfScreen = false;
    bool isReminderLocationMiddleOfScreen = false;
    bool isGDPRReminderAutoClose = false;
    float gdprAutoCloseTimer = 0.0f;
    // Multiplies the global interstitial cooldown when consent was refused.
    float interstitialGlobalCoolDownNoConsentMultiplier = 1.0f;
    // Missing until the document sends it, unlike the texts in Links, so test for presence before
    // reading it.
    Tarvo::ServerString privacyPolicyLink;

protected:
    void AddMappings() override;
};

class GameSettings::IDFASettings : public Tarvo::ServerObjectBase {
public:
    bool showOnOldOS = false;

protected:
    void AddMappings() override;
};

// Empty texts, not missing ones, until the document sends them.
class GameSettings::Links : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerString appstoreAmazonURL = "";
    Tarvo::ServerString appstoreIOSURL = "";
    Tarvo::ServerString appstoreAndroidURL = "";
    Tarvo::ServerString appstoreURL = "";
    Tarvo::ServerString shareLink = "";

protected:
    void AddMappings() override;
};

// Built together with the document, so both limits of 10 apply from the first start.
class GameSettings::MutationHistorySettings : public Tarvo::ServerObjectBase {
public:
    std::int32_t defaultTimeOut = 10;
    std::int32_t defaultPositiveMutationsCount = 10;

protected:
    void AddMappings() override;
};

class GameSettings::OnboardingLevelSkipSettings : public Tarvo::ServerObjectBase {
public:
    // Both counts start at 0, so an entry that leaves out levelsToSkip skips nothing.
    class SkipSetting : public Tarvo::ServerObjectBase {
    public:
        std::int32_t failCount = 0;
        std::int32_t levelsToSkip = 0;

    protected:
        void AddMappings() override;
    };

    std::int32_t startLevelNumber = 0;
    std::int32_t finishLevelNumber = 0;
    Tarvo::ServerArray<Tarvo::ServerRecord<SkipSetting>> skipSettings;

protected:
    void AddMappings() override;
};

class GameSettings::PaletteGameSettings : public Tarvo::ServerObjectBase {
public:
    std::int32_t changePaletteEveryXLevels = 1;

protected:
    void AddMappings() override;
};

class GameSettings::QuestSettings : public Tarvo::ServerObjectBase {
public:
    bool shouldQuestsBeRandom = false;

protected:
    void AddMappings() override;
};

// With the default threshold of 2, a rating of 3 is above it and leads to the store review, while
// a rating of 2 does not. Raising the threshold to 4 leaves only 5 stars.
class GameSettings::RatingsSettings : public Tarvo::ServerObjectBase {
public:
    // Star ratings above it lead to the store review.
    std::int32_t ratingReviewThreshold = 2;
    std::int32_t ratingSessionsSinceUpdate = 2;
    std::int32_t ratingsessionsSinceNotNow = 2;
    std::int32_t ratingTimesHighScoreBeaten = 2;
    std::int32_t ratingChallenges = 2;
    bool nativeRating = false;
    bool tryShowNativeReviewFirst = false;

protected:
    void AddMappings() override;
};

// Built in advance with the flag off, so save buckets stay on the device until a document turns
// the exchange on.
class GameSettings::SaveDataManagerSettings : public Tarvo::ServerObjectBase {
public:
    // Save buckets go to and come from the server only when set.
    bool sendDataToServer = false;

protected:
    void AddMappings() override;
};

class GameSettings::SlowDeviceCheckSettings : public Tarvo::ServerObjectBase {
public:
    std::int32_t slowDeviceFrameThreshold = 28;
    std::int32_t slowDeviceFrameCountTest = 100;

protected:
    void AddMappings() override;
};

// The record itself is built in advance, but the five enabling flags start false, so subscriptions
// stay off until the document switches them on. loopBootsUntilShow is the only flag here that
// starts true.
class GameSettings::SubscriptionSettings : public Tarvo::ServerObjectBase {
public:
    class FullScreenSettings : public Tarvo::ServerObjectBase {
    public:
        std::int32_t showBootFullScreenPopUpAfterXBoots = 0;
        std::int32_t showBootFullScreenPopUpEveryYBoots = 0;

    protected:
        void AddMappings() override;
    };

    // The product ids have no initial value. An enabling flag can arrive without them, so check
    // the id as well as the flag.
    Tarvo::ServerString productID;
    Tarvo::ServerString androidProductID;
    Tarvo::ServerString privacyAndTermsLink;
    bool showGameOverSubscription = false;
    bool showGameOverNoAds = false;
    bool loopBootsUntilShow = true;
    std::int32_t trialPeriodLength = 3;
    std::int32_t bootsUntilShow = 0;
    std::int32_t listOrder = 0;
    bool subscriptionEnabledNewIOS = false;
    bool subscriptionEnabledIOS = false;
    bool subscriptionEnabled = false;
    bool subscriptionEnabledNewAndroid = false;
    bool subscriptionEnabledAndroid = false;
    std::int32_t showSubscriptionButtonAfterXDays = 0;
    // Can be empty although the enclosing record is built in advance. Reading a boot count takes a
    // test of this member first.
    Tarvo::ServerRecord<FullScreenSettings> fullScreenSettings;

protected:
    void AddMappings() override;
};

// Acquisition milestones; each is off until its count and window are both above 0.
class GameSettings::UserAdquisitionsEventsSettings : public Tarvo::ServerObjectBase {
public:
    // Both numbers start at 0, so a milestone sent with only one of them stays off. They are
    // 32-bit: the largest value is 2147483647, which as milliseconds is a little under 24.9 days.
    class UserAdquisitionEventData : public Tarvo::ServerObjectBase {
    public:
        std::int32_t Y = 0;
        std::int32_t X = 0;

    protected:
        void AddMappings() override;
    };

    // Neither the milestones nor the section around them are built in advance. A reader has to
    // test the section, then the milestone, and only then its two numbers.
    Tarvo::ServerRecord<UserAdquisitionEventData> YAdsClickedInXMilliseconds;
    Tarvo::ServerRecord<UserAdquisitionEventData> YRewardAdsWatchedInXMilliseconds;
    Tarvo::ServerRecord<UserAdquisitionEventData> YPlayableAdsWatchedInXMilliseconds;
    Tarvo::ServerRecord<UserAdquisitionEventData> YInterAdsWatchedInXMilliseconds;
    Tarvo::ServerRecord<UserAdquisitionEventData> YAdsWatchedInXMilliseconds;
    Tarvo::ServerRecord<UserAdquisitionEventData> YTimeSpentInXMilliseconds;
    Tarvo::ServerRecord<UserAdquisitionEventData> YSessionsInXMilliseconds;

protected:
    void AddMappings() override;
};

// A whole-number percentage for one category; a level holds a list of these, and a fraction such
// as 12.5 cannot be represented.
class GameSettings::CategoryChance : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerString category;
    std::int32_t percentage = 0;

protected:
    void AddMappings() override;
};

class GameSettings::CurrencyUnlocks : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerArray<std::int32_t> values;

protected:
    void AddMappings() override;
};

// Carries its own levelNumber, so an entry can be identified without relying on its position in
// the list. currencyUnlocks stays empty for a level that does not send it and has to be tested.
class GameSettings::XPLevelSettings : public Tarvo::ServerObjectBase {
public:
    std::int32_t levelNumber = 0;
    std::int32_t xpToComplete = 0;
    Tarvo::ServerString unlockClientIDOverride;
    Tarvo::ServerArray<Tarvo::ServerRecord<CategoryChance>> categoryChance;
    Tarvo::ServerRecord<CurrencyUnlocks> currencyUnlocks;

protected:
    void AddMappings() override;
};

class GameSettings::CustomiseCatergies : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerString customiseCategories;
    Tarvo::ServerString customiseCategoriesLocalisationName;

protected:
    void AddMappings() override;
};

class GameSettings::XPGiveAways : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerString rateUs;
    Tarvo::ServerString giveAwayID;

protected:
    void AddMappings() override;
};

// Switched on from the start but without level entries, since these come from the document. Code
// that runs before one arrives has to cope with a system that is on and has no levels to look up.
class GameSettings::XPSystemSettings : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerArray<Tarvo::ServerRecord<CustomiseCatergies>> customiseSettings;
    Tarvo::ServerArray<Tarvo::ServerRecord<XPLevelSettings>> xpLevelSettings;
    float xpBarMaxWaitTime = 0.0f;
    float xpBarValueToGivePerFrame = 0.0f;
    float xpDoubleButtonShowPercentage = 0.0f;
    bool xpSystemOn = true;
    float xpModifier = 0.0f;
    std::int32_t delayLaterButtonForXLevels = 0;
    std::int32_t forceFTUEAfterXLevels = 0;
    // Built along with its parent, so reaching the record needs no test. The two texts inside it
    // have no initial value and still do.
    Tarvo::ServerRecord<XPGiveAways> xpGiveAways = std::make_shared<XPGiveAways>();
    bool twoStageUnlockReroll = false;
    bool watchVideoToEquip = false;
    Tarvo::ServerArray<std::string> groupIDsToExcludeFromRewardSequence;
    Tarvo::ServerArray<std::string> groupIDsToExcludeFromCustomisationScreen;
    std::int32_t videoForLevelUpXPRange = 0;
    bool giveXpForever = true;
    bool giveRemainingXpAfterLevelUp = false;
    bool secondRewardUnlockFreeWithNoAds = false;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
