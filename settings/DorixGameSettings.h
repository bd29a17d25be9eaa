#pragma once

#include "settings/EveryplaySettings.h"
#include "settings/GameSettings.h"
#include "settings/LevelSettings.h"
#include "settings/LivesSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DorixServerObjects {

// The game half of the remote settings document; one flat JSON object carries both halves. Members
// are in declaration order with their built-in defaults. The records that readers use unguarded
// (levels, lives, coins, rotation, shuffle, coin shop) start from the built-in settings document, so a
// document that leaves them out keeps those values. Final: its constructor fills itself through its
// own key map.
class DorixGameSettings final : public TarvoObjects::GameSettings {
public:
    class CoinShopSettings;
    class CompetitionSettings;
    class DailyBonusSet;
    class DebugOptions;
    class DynamicDifficulty;
    class FeatureSellSettings;
    class FtueSettings;
    class IOSIngameRatingSettings;
    class IntersitialLocation;
    class NoAdsWithPurchaseSettings;
    class OtherGameInfo;
    class ProductSettings;
    class RotateOptions;
    class ShuffleSettings;
    class SoftCurrencySettings;
    class StartScreenSettings;

    DorixGameSettings();

    std::int32_t maxGamesBetweenInterstitials = 0;
    std::int32_t maxChallengesBetweenInterstitials = 0;
    // Index 0 to 2 of the no-ads and the expert-mode product.
    std::int32_t noAdsProduct = 0;
    std::int32_t expertModeProduct = 0;
    std::int32_t noAdsOfferProductID = 0;
    // Undo depth of the board's saved turns.
    std::int32_t numUndos = 0;
    bool alwaysSpawnOneNumberDice = false;
    bool askForPushNotificationToken = false;
    float shifterCellPushSpeed = 0.0f;
    // A number die is forced while fewer dice groups than this have been placed.
    std::int32_t spawnBlankDiceGroupsAfter = 0;
    Tarvo::ServerArray<std::int32_t> challengeRequirements;
    Tarvo::ServerArray<std::int32_t> pointRequirements;
    Tarvo::ServerArray<std::int32_t> starRequirements;
    std::int64_t timedAdPopupGameTime = 0;
    std::int64_t timedAdPopupStartCooldown = 0;
    bool showTimedAd = false;
    bool timedAdIsInterstitial = false;
    bool useDicePlacedForTimedAdPopup = false;
    bool useGameTimeForTimedAdPopup = false;
    bool useDirectAdForTimedAdPopup = false;
    std::int32_t timedAdDicePlacedCount = 0;
    bool undoExploit = false;
    bool adsIconOn = false;
    bool noAdsGivesFreeBomb = false;
    bool homeOnlyThreeStars = false;
    bool centreBombContinue = false;
    std::int32_t dailyBonusAltDiceBonus = 0;
    Tarvo::ServerArray<std::int32_t> dailyBonusArray;
    std::int32_t dailyBonusDayLength = 0;
    bool dailyBonusMasterSwitch = false;
    std::int32_t dailyBonusDiceSkin1 = 0;
    std::int32_t dailyBonusDiceSkin2 = 0;
    std::int32_t dailyBonusDiceSkin3 = 0;
    std::int32_t dailyBonusDiceScoreMultiplier = 0;
    bool outOfMovesIsDisplayed = false;
    bool showValentinesPopup = false;
    bool fbAppInviteActive = false;
    Tarvo::ServerString featureCellLink;
    bool noAdsGivesFreeUndo = false;
    bool noAdsGivesFreeUndo16 = true;
    bool undoUsesCoins = true;
    bool noAdsGivesFreeUndoForever = true;
    Tarvo::ServerRecord<LevelSettings> expertSettings;
    // The endless mode's level.
    Tarvo::ServerRecord<LevelSettings> levelSettings;
    Tarvo::ServerRecord<LivesSettings> livesSettings;
    Tarvo::ServerRecord<ShuffleSettings> shuffleSettings;
    Tarvo::ServerArray<Tarvo::ServerRecord<DailyBonusSet>> dailyBonusProbabilitySets;
    Tarvo::ServerArray<Tarvo::ServerRecord<OtherGameInfo>> otherGameInfos;
    Tarvo::ServerArray<Tarvo::ServerRecord<IntersitialLocation>> interstitialLocations;
    Tarvo::ServerArray<Tarvo::ServerRecord<NoAdsWithPurchaseSettings>> noAdsWithPurchaseSettings;
    std::int64_t offerTimeBeforePopup = 0;
    std::int64_t offerTimeBeforePopupAgain = 0;
    std::int64_t offerHomePageTimer = 0;
    std::int32_t offerSessionsBeforePopup = 0;
    std::int32_t offerSessionsBeforePopupAgain = 0;
    // The seasonal competition.
    Tarvo::ServerRecord<CompetitionSettings> christmasSettings = std::make_shared<CompetitionSettings>();
    Tarvo::ServerRecord<EveryplaySettings> everyplaySettings = std::make_shared<EveryplaySettings>();
    Tarvo::ServerRecord<DebugOptions> debugOptions = std::make_shared<DebugOptions>();
    Tarvo::ServerArray<std::string> analyticsSamplingWhiteList;
    std::int32_t debugVersion = 0;
    Tarvo::ServerRecord<FtueSettings> ftueSettings = std::make_shared<FtueSettings>();
    Tarvo::ServerRecord<StartScreenSettings> startScreenSettings = std::make_shared<StartScreenSettings>();
    bool noAdsTextChange = false;
    bool oneMoreChanceVariant = true;
    float oneMoreChanceCountdownTime = 4.0f;
    Tarvo::ServerRecord<FeatureSellSettings> featureSellSettings = std::make_shared<FeatureSellSettings>();
    // Endless-mode dice difficulty.
    Tarvo::ServerRecord<DynamicDifficulty> dynamicDifficulty = std::make_shared<DynamicDifficulty>();
    Tarvo::ServerRecord<CoinShopSettings> coinShop = std::make_shared<CoinShopSettings>();
    Tarvo::ServerRecord<SoftCurrencySettings> softCurrencySettings;
    Tarvo::ServerRecord<ProductSettings> productSettings;
    Tarvo::ServerRecord<RotateOptions> rotateOptions;
    Tarvo::ServerRecord<IOSIngameRatingSettings> iOSIngameRatingSettings;
    std::int32_t adsBeforeFirstNoAdsOffer = 3;
    std::int32_t adsBetweenFirstNoAdsOffer = 20;
    // The rotate tutorial starts once more dice than this were placed in the endless mode.
    std::int32_t dicesPlacedBeforeRotationTutorial = 20;

protected:
    void AddMappings() override;
};

class DorixGameSettings::CoinShopSettings : public Tarvo::ServerObjectBase {
public:
    bool showWatchVideoForCoins = true;
    // Points that earn one coin during a game; 0 or less earns none.
    float pointsPerCoin = 0.0f;

protected:
    void AddMappings() override;
};

class DorixGameSettings::CompetitionSettings : public Tarvo::ServerObjectBase {
public:
    class PersonalRampSettings : public Tarvo::ServerObjectBase {
    public:
        // Days left in the competition when the player joined.
        std::int32_t daysRemaining = 0;
        // The personal target for that entry.
        std::int32_t dorixRequired = 0;

    protected:
        void AddMappings() override;
    };

    bool on = false;
    std::int32_t sessionsForAutoShowStats = 2;
    Tarvo::ServerArray<Tarvo::ServerRecord<PersonalRampSettings>> personalRampSettings;

protected:
    void AddMappings() override;
};

// One set of daily bonus roll weights.
class DorixGameSettings::DailyBonusSet : public Tarvo::ServerObjectBase {
public:
    float dice7orLess = 0.0f;
    float dice8orMore = 0.0f;
    float dorix = 0.0f;
    float dorixAndDouble = 0.0f;
    float doubleDice = 0.0f;
    // The set used is the one with the highest threshold not above the player's coins.
    std::int32_t coinsThreshold = 0;

protected:
    void AddMappings() override;
};

class DorixGameSettings::DebugOptions : public Tarvo::ServerObjectBase {
public:
    std::int32_t dorixMadeMultiplier = 1;

protected:
    void AddMappings() override;
};

class DorixGameSettings::DynamicDifficulty : public Tarvo::ServerObjectBase {
public:
    class Level : public Tarvo::ServerObjectBase {
    public:
        // Score from which the step applies.
        std::int32_t scoreThreshold = 0;
        // Weights of the L-shaped group, the value six and the value one.
        float shapeL = 0.0f;
        float six = 0.0f;
        float one = 0.0f;

    protected:
        void AddMappings() override;
    };

    // An empty array, not a missing one.
    Tarvo::ServerArray<Tarvo::ServerRecord<Level>> levels = std::vector<Tarvo::ServerRecord<Level>>();
    bool enabled = false;

protected:
    void AddMappings() override;
};

// The start screen's promotional banner.
class DorixGameSettings::FeatureSellSettings : public Tarvo::ServerObjectBase {
public:
    bool enabled = false;
    Tarvo::ServerString linkURL;
    Tarvo::ServerString imageURL;

protected:
    void AddMappings() override;
};

class DorixGameSettings::FtueSettings : public Tarvo::ServerObjectBase {
public:
    // Sessions before the adventure-mode tutorial.
    std::int32_t sessionsRequiredToTriggerChallengeModeFtue = 3;

protected:
    void AddMappings() override;
};

class DorixGameSettings::IOSIngameRatingSettings : public Tarvo::ServerObjectBase {
public:
    bool enabled = false;
    std::int32_t showAfterNumberOfDicePlaced = 0;
    std::int32_t showAfterNumberOfGamesFinished = 0;

protected:
    void AddMappings() override;
};

class DorixGameSettings::IntersitialLocation : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerString location;
    bool canShow = false;

protected:
    void AddMappings() override;
};

class DorixGameSettings::NoAdsWithPurchaseSettings : public Tarvo::ServerObjectBase {
public:
    // The purchase it applies to.
    Tarvo::ServerString idKey;
    // Ad-free time granted.
    std::int64_t timeToAdd = 0;

protected:
    void AddMappings() override;
};

class DorixGameSettings::OtherGameInfo : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerString iosStorePageURL;
    Tarvo::ServerString amazonStorePageURL;
    Tarvo::ServerString androidStorePageURL;
    Tarvo::ServerString imageURL;

protected:
    void AddMappings() override;
};

class DorixGameSettings::ProductSettings : public Tarvo::ServerObjectBase {
public:
    Tarvo::ServerString shuffleProductClientID;

protected:
    void AddMappings() override;
};

class DorixGameSettings::RotateOptions : public Tarvo::ServerObjectBase {
public:
    // Groups of more than one die can be rotated once the first-time tutorial is done.
    bool enabled = false;
    bool freeWithNoAds = false;
    bool smallButtons = false;

protected:
    void AddMappings() override;
};

class DorixGameSettings::ShuffleSettings : public Tarvo::ServerObjectBase {
public:
    bool enabled = false;
    bool bottomButton = false;
    bool usesCoins = false;
    bool usesRewardAd = false;

protected:
    void AddMappings() override;
};

// Coin prices and rewards.
class DorixGameSettings::SoftCurrencySettings : public Tarvo::ServerObjectBase {
public:
    class CoinThreshold : public Tarvo::ServerObjectBase {
    public:
        std::int32_t threshold = 0;
        // Chance in percent that the offer is shown.
        std::int32_t appearanceProb = 0;
        // Weights of the multipliers 1.5, 2 and 3.
        std::int32_t prob15x = 0;
        std::int32_t prob2x = 0;
        std::int32_t prob3x = 0;

    protected:
        void AddMappings() override;
    };

    class GameOverProbabilities : public Tarvo::ServerObjectBase {
    public:
        Tarvo::ServerArray<Tarvo::ServerRecord<CoinThreshold>> coinThresholds;

    protected:
        void AddMappings() override;
    };

    std::int32_t freeCoinsForVideo = 0;
    // Coin prices by dice skin key.
    Tarvo::ServerDictionary<std::int32_t> diceCurrencyCost;
    Tarvo::ServerRecord<GameOverProbabilities> gameOverProb;
    // Coins granted once to a new player.
    std::int32_t giftedCoins = 0;
    // Coin price of successive undos and shuffles.
    Tarvo::ServerArray<std::int32_t> undoCoinCosts = std::vector<std::int32_t>{100, 200, 400};
    Tarvo::ServerArray<std::int32_t> shuffleCoinCosts = std::vector<std::int32_t>{100, 200, 400};

protected:
    void AddMappings() override;
};

class DorixGameSettings::StartScreenSettings : public Tarvo::ServerObjectBase {
public:
    bool newFeatureCellPlacement = true;
    bool adventureButtonProminent = true;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
