#pragma once

#include <memory>
#include <span>
#include <string_view>

class BucketBase;

// Every save bucket as data: its record key, whether it may go to the back end, the keys it owns
// and the prefixes it recognises in old full keys. A bucket whose hooks need code names a factory
// for its class; every other bucket is a plain BucketBase built from its row.
class BucketKeyTable {
public:
    struct Row {
        const char* className;
        const char* bucketKey;
        bool allowsCloudSave;
        std::span<const char* const> keys;
        // Tested in order against a full key; the first prefix it starts with is its stem.
        std::span<const char* const> stems;
        std::unique_ptr<BucketBase> (*create)(const Row& row);
    };

    static constexpr const char* BUCKET_CROSS_PROMOTION = "BUCKET_CROSS_PROMOTION";
    static constexpr const char* ANALYTICS_UA_EVENTS_PROMOTION = "ANALYTICS_UA_EVENTS_PROMOTION";
    static constexpr const char* BUCKET_CLIENT_AB = "BUCKET_CLIENT_AB";
    static constexpr const char* BUCKET_DEFAULT = "BUCKET_DEFAULT";
    static constexpr const char* BUCKET_ADS = "BUCKET_ADS";
    static constexpr const char* BUCKET_ATTRIBUTION = "BUCKET_ATTRIBUTION";
    static constexpr const char* GDPR = "GDPR";
    static constexpr const char* BUCKET_BANK = "BUCKET_BANK";
    static constexpr const char* BUCKET_THEME_MANAGER = "BUCKET_THEME_MANAGER";
    static constexpr const char* BUCKET_XP = "BUCKET_XP";
    static constexpr const char* BUCKET_PRODUCTS = "BUCKET_PRODUCTS";
    static constexpr const char* BUCKET_SPECIAL_OFFER = "BUCKET_SPECIAL_OFFER";
    static constexpr const char* BUCKET_HAPTIC_MANAGER = "BUCKET_HAPTIC_MANAGER";
    static constexpr const char* BUCKET_USE_STATS = "BUCKET_USE_STATS";
    static constexpr const char* BUCKET_MISSION = "BUCKET_MISSION";
    static constexpr const char* BUCKET_QUESTS = "BUCKET_QUESTS";
    static constexpr const char* BUCKET_DEVICE = "BUCKET_DEVICE";
    static constexpr const char* BUCKET_ONBOARDING_LEVEL_SKIP = "BUCKET_ONBOARDING_LEVEL_SKIP";
    static constexpr const char* BUCKET_PALETTE = "BUCKET_PALETTE";
    static constexpr const char* BUCKET_BOOT_STRAP = "BUCKET_BOOT_STRAP";
    static constexpr const char* BUCKET_COMPETITION = "BUCKET_COMPETITION";
    static constexpr const char* BUCKET_DICE_TRAY = "BUCKET_DICE_TRAY";
    static constexpr const char* BUCKET_FACEBOOK = "BUCKET_FACEBOOK";
    static constexpr const char* BUCKET_FTUE = "BUCKET_FTUE";
    static constexpr const char* BUCKET_GAME_PLAY = "BUCKET_GAME_PLAY";
    static constexpr const char* BUCKET_GRID_CREATOR = "BUCKET_GRID_CREATOR";
    static constexpr const char* BUCKET_SCORE_BAR = "BUCKET_SCORE_BAR";
    static constexpr const char* BUCKET_START = "BUCKET_START";
    static constexpr const char* BUCKET_STATS = "BUCKET_STATS";
    static constexpr const char* BUCKET_THEME = "BUCKET_THEME";
    static constexpr const char* BUCKET_SUBSCRIPTIONS = "BUCKET_SUBSCRIPTIONS";
    static constexpr const char* BUCKET_NEW_FEATURES = "BUCKET_NEW_FEATURES";
    static constexpr const char* POSTCARDS = "Postcards";
    static constexpr const char* NOTIFICATIONS = "NOTIFICATIONS";

    // In the order the save managers add them.
    static std::span<const Row> BackEndBuckets();
    static std::span<const Row> CoreBuckets();
    static std::span<const Row> GameBuckets();
    // Declared but never created: their keys, when used, live in the default bucket.
    static std::span<const Row> UnusedBuckets();

    // The row of any of the lists above, or null.
    static const Row* Find(std::string_view bucketKey);
    static std::unique_ptr<BucketBase> CreateBucket(const Row& row);
};
