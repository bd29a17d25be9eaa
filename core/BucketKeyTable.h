#pragma once

#include <memory>
#include <span>
#include <string_view>

class BucketBase;

// Every save key's text, written once here and named everywhere else, grouped by the bucket whose
// row below registers it (in the order the rows are added). A key a feature completes with a sub-key
// ("grid_state" + level + slot) is its stem. The groups past the game's buckets hold what no created
// bucket registers: those values live in the default bucket, as the rows say.
namespace SaveKeys {

// Back end.
namespace CrossPromotion {
inline constexpr const char* INTERSTITIAL_BOOT_COUNTER = "interstitial_boot_counter";
inline constexpr const char* INTERSTITIAL_BOOT_FIRST = "interstitial_boot_first";
inline constexpr const char* INTERSTITIAL_SHOWN_TIMESTAMP = "interstitial_shown_timestamp";
inline constexpr const char* INTERSTITIAL_SHOWN_THIS_SESSION = "interstitial_shown_this_session";
inline constexpr const char* BANNER_FIRST = "banner_first";
inline constexpr const char* BANNER_COUNTER = "banner_counter";
inline constexpr const char* CROSS_PROMOTION_LOC_HASH = "CrossPromotionLocHash";
inline constexpr const char* CROSS_PROMOTION_LOC_INDEX = "CrossPromotionLocIndex";
inline constexpr const char* CROSS_PROMOTION_LOC_DAY = "CrossPromotionLocDay";
} // namespace CrossPromotion
namespace AnalyticsUAEvents {
inline constexpr const char* ANALYTICS_UA_EVENTS_TIME_STAMPS = "analytics_UA_events_timeStamps";
inline constexpr const char* Y_SESSIONS_IN_X_MILLISECONDS = "_Y_SessionsIn_X_Milliseconds";
inline constexpr const char* Y_TIME_SPENT_IN_X_MILLISECONDS = "_Y_TimeSpentIn_X_Milliseconds";
inline constexpr const char* Y_ADS_WATCHED_IN_X_MILLISECONDS = "_Y_AdsWatchedIn_X_Milliseconds";
inline constexpr const char* Y_INTER_ADS_WATCHED_IN_X_MILLISECONDS = "_Y_InterAdsWatchedIn_X_Milliseconds";
inline constexpr const char* Y_REWARD_ADS_WATCHED_IN_X_MILLISECONDS = "_Y_RewardAdsWatchedIn_X_Milliseconds";
inline constexpr const char* Y_ADS_CLICKED_IN_X_MILLISECONDS = "_Y_AdsClickedIn_X_Milliseconds";
} // namespace AnalyticsUAEvents
namespace ClientAB {
inline constexpr const char* AB_GROUP = "AB_GROUP";
} // namespace ClientAB

// Core.
namespace Default {
inline constexpr const char* IDFA_HARD_ANSWERED = "IDFA_HARD_ANSWERED";
inline constexpr const char* IDFA_HARD_ACCEPTED = "IDFA_HARD_ACCEPTED";
} // namespace Default
namespace Ads {
inline constexpr const char* ADS_WATCHED = "ads_watched";
inline constexpr const char* FREE_NO_ADS_TIME = "free_no_ads_time";
inline constexpr const char* HAS_PURCHASED_NO_ADS = "has_purchased_no_ads";
} // namespace Ads
namespace Attribution {
inline constexpr const char* MIGRATED_TO_APPSFLYER = "migrated_to_appsflyer";
inline constexpr const char* ATTR_TOTAL_IMPRESSIONS = "attr_total_impressions";
inline constexpr const char* ATTR_TOTAL_REVENUE = "attr_total_revenue";
inline constexpr const char* CURRENT_CV = "current_cv";
inline constexpr const char* REVENUE_SINCE_LAST_CV_UPDATE = "revenue_since_last_cv_update";
} // namespace Attribution
namespace GDPR {
inline constexpr const char* AGREED = "agreed_";
inline constexpr const char* TIME_AGREED = "time_agreed_";
} // namespace GDPR
namespace Bank {
inline constexpr const char* BANK_CURRENCY_AMMOUNT = "bank_currency_ammount";
inline constexpr const char* BANK_CURRENCY_GIFT_REGISTRATION = "bank_currency_gift_registration";
} // namespace Bank
namespace ThemeManager {
inline constexpr const char* THEME_SAVE_DATA = "theme_save_data";
inline constexpr const char* LAST_INV_ITEM_UNLOCKED_CLIENT_ID = "LAST_INV_ITEM_UNLOCKED_CLIENT_ID";
} // namespace ThemeManager
namespace XP {
inline constexpr const char* EXPERIENCE = "experience";
inline constexpr const char* LEVEL = "level";
inline constexpr const char* HAS_SEEN_FTUE = "has_seen_ftue";
inline constexpr const char* NUMBER_OF_PRIZE_UNLOCKS = "number_of_prize_unlocks";
} // namespace XP
namespace Products {
inline constexpr const char* UPGRADE_RESTORE_REQUIRED = "upgrade_restore_required";
inline constexpr const char* VIDEO_REWARD_KEY = "VIDEO_REWARD_KEY_";
} // namespace Products
namespace SpecialOffer {
inline constexpr const char* SESSION_COUNT = "session_count";
inline constexpr const char* BOOT_COUNT = "boot_count";
inline constexpr const char* INSTALL_TIME = "install_time";
inline constexpr const char* SESSION_START_TIME = "session_start_time";
inline constexpr const char* LAST_OFFER_TIME = "last_offer_time";
inline constexpr const char* REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN = "repeat_cooldown_boots_at_last_shown";
inline constexpr const char* REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN =
    "repeat_cooldown_sessions_at_last_shown";
inline constexpr const char* REPEAT_COOLDOWN_LAST_SHOWN_TIME = "repeat_cooldown_last_shown_time";
inline constexpr const char* REPEAT_SHOWN_COUNT = "repeat_shown_count";
} // namespace SpecialOffer
namespace Haptic {
inline constexpr const char* HAPTIC_ENABLED = "haptic_enabled";
} // namespace Haptic
namespace UseStats {
inline constexpr const char* STATS_SESSION_COUNT = "stats_session_count";
inline constexpr const char* STATS_BOOT_COUNT = "stats_boot_count";
inline constexpr const char* STATS_INSTALL_TIME = "stats_install_time";
inline constexpr const char* STATS_SESSION_START_TIME = "stats_session_start_time";
inline constexpr const char* STATS_SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
inline constexpr const char* STATS_BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
inline constexpr const char* STATS_SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
inline constexpr const char* ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
inline constexpr const char* TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
inline constexpr const char* INTERSTITIALS_WATCHED = "interstitials_watched";
} // namespace UseStats
namespace Mission {
inline constexpr const char* CURRENT_QUEST_INDEX = "current_quest_index";
} // namespace Mission
namespace Quests {
inline constexpr const char* QUEST_COMPLETE = "questComplete";
inline constexpr const char* QUEST_ACTIVE = "questActive";
inline constexpr const char* SUB_QUEST_COMPLETE = "subQuestComplete";
inline constexpr const char* SUB_QUEST_STEP = "subQuestStep";
inline constexpr const char* ELEMENT_IS_RUNNING = "elementIsRunning";
inline constexpr const char* OBJECTIVE_ACCUMULATION = "objectiveAccumulation";
} // namespace Quests
namespace Device {
inline constexpr const char* VENDOR_ID = "vendor_id";
} // namespace Device
namespace OnboardingLevelSkip {
inline constexpr const char* DIFFICULTY_ADJUSTED_LEVEL_OFFSET = "DIFFICULTY_ADJUSTED_LEVEL_OFFSET";
inline constexpr const char* CURRENT_LEVEL_FAILS = "CURRENT_LEVEL_FAILS";
} // namespace OnboardingLevelSkip
namespace Palette {
inline constexpr const char* COLOR_BLIND_ON = "COLOR_BLIND_ON";
} // namespace Palette

// Game.
namespace BootStrap {
inline constexpr const char* SAVE_VERSION = "save_version";
inline constexpr const char* FIRST_NO_ADS_VERSION_KEY = "first_no_ads_version_key";
} // namespace BootStrap
namespace Competition {
inline constexpr const char* XMAS_SEEN_EXPLANATION = "xmas_seen_explanation";
inline constexpr const char* XMAS_ACKNOWLEDGED = "xmas_acknowledged";
inline constexpr const char* XMAS_TEAM_ID = "xmas_team_id";
inline constexpr const char* XMAS_TEAM_TYPE = "xmas_team_type";
inline constexpr const char* XMAS_COMPETITION_ID = "xmas_competition_id";
inline constexpr const char* XMAS_COMPETITION_SEEN_RESULTS = "xmas_competition_seen_results";
inline constexpr const char* XMAS_COMPETITION_PERSONAL_PROGRESS = "xmas_competition_personal_progress";
inline constexpr const char* XMAS_COMPETITION_ACTIVE = "xmas_competition_active";
inline constexpr const char* XMAS_COMPETITION_SESSIONS_SINCE_STATS = "xmas_competition_sessions_since_stats";
inline constexpr const char* XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN =
    "xmas_competition_days_remaining_on_join";
} // namespace Competition
namespace DiceTray {
inline constexpr const char* TRAY_STATE = "tray_state_";
inline constexpr const char* TRAY_SAVED = "tray_saved_";
inline constexpr const char* NUM_ROTATES_USED = "num_rotates_used";
} // namespace DiceTray
namespace Facebook {
inline constexpr const char* FB_LOGGED_IN = "fb_logged_in";
inline constexpr const char* FB_BANNED = "fb_banned";
inline constexpr const char* FB_LAST_INFO_STAMP = "fb_last_info_stamp";
} // namespace Facebook
namespace Ftue {
inline constexpr const char* FTUE_SHOP_EXPLAINED = "ftue_shop_explained";
inline constexpr const char* FTUE_HAS_CLICKED_ADVENTURE_MODE = "ftue_has_clicked_adventure_mode";
inline constexpr const char* FTUE_CHALLENGE_MODE_EXPLAINED = "ftue_challenge_mode_explained";
inline constexpr const char* FTUE_RANKING_EXPLAINED = "ftue_ranking_explained";
inline constexpr const char* FTUE_COMPLETED = "ftue_completed";
inline constexpr const char* FTUE_ROTATE_COMPLETED = "ftue_rotate_completed";
} // namespace Ftue
namespace GamePlay {
inline constexpr const char* LEVEL_UNLOCKED = "level_unlocked";
inline constexpr const char* LEVEL_PLAYED = "level_played";
inline constexpr const char* FIRST_UNDO = "first_undo";
inline constexpr const char* VIDEO_OFFERED = "video_offered";
inline constexpr const char* EXPERT_VIDEO_OFFERED_KEY = "expert_video_offered_key";
inline constexpr const char* FREE_UNDO_KEY = "free_undo_key";
inline constexpr const char* ROTATE_PRESSED = "rotate_pressed";
} // namespace GamePlay
namespace GridCreator {
inline constexpr const char* GRID_STATE = "grid_state";
inline constexpr const char* CURRENT_UNDO = "current_undo";
inline constexpr const char* GAME_IN_PROGRESS_KEY = "game_in_progress_key";
inline constexpr const char* WAS_SET_THIS_TURN_KEY = "was_set_this_turn_key";
inline constexpr const char* UNDO_COIN_COST_INDEX_ENDLESS = "undo_coin_cost_index_endless";
inline constexpr const char* UNDO_COIN_COST_INDEX_ADVENTURE = "undo_coin_cost_index_adventure";
} // namespace GridCreator
namespace ScoreBar {
inline constexpr const char* GAMES_PLAYED = "games_played";
inline constexpr const char* HIGHSCORE = "highscore";
inline constexpr const char* MAX_STARS = "maxStars";
inline constexpr const char* TEMP_SCORE = "temp_score";
inline constexpr const char* TEMP_DORIX = "temp_dorix";
inline constexpr const char* TIME_STAMP_STARTED = "time_stamp_started";
inline constexpr const char* GAME_TIME = "game_time";
inline constexpr const char* TIMES_BEATEN_HIGHSCORE = "times_beaten_highscore";
inline constexpr const char* CHALLENGES_BEATEN = "challenges_beaten";
} // namespace ScoreBar
namespace Start {
inline constexpr const char* DEDUCT_LIFE_ON_BOOT = "deduct_life_on_boot";
inline constexpr const char* SEEN_SPEND_COINS_POPUP = "seen_spend_coins_popup";
} // namespace Start
namespace Stats {
inline constexpr const char* SESSIONS_PLAYED = "sessions_played";
inline constexpr const char* SESSIONS_PLAYED_THIS_VERSION = "sessions_played_this_version";
} // namespace Stats
namespace Theme {
inline constexpr const char* SELECTED_SKIN_ID = "selected_skin_id";
inline constexpr const char* SELECTED_SKIN = "selected_skin";
inline constexpr const char* UNLOCKED_SKIN = "unlocked_skin";
inline constexpr const char* SELECTED_THEME = "selected_theme";
// The finished videos towards a skin that takes several; sub-key the skin's title id.
inline constexpr const char* SKIN_VIDEOS_WATCHED = "skin_videos_watched";
} // namespace Theme
namespace Subscriptions {
inline constexpr const char* SHOWN_ON_BOOT = "shown_on_boot";
inline constexpr const char* TIMES_SHOWN_AUTO = "times_shown_auto";
inline constexpr const char* FULL_SCREEN_X_BOOTS_MET = "FULL_SCREEN_X_BOOTS_MET";
} // namespace Subscriptions

// Buckets that are declared but never created.
namespace NewFeatures {
inline constexpr const char* SHUFFLE_INTRODUCTION = "shuffle_introduction";
inline constexpr const char* VALENTINE_INTRODUCTION = "valentine_introduction";
} // namespace NewFeatures
namespace Postcards {
inline constexpr const char* ALREADY_SEEN = "already_seen";
} // namespace Postcards
namespace Notifications {
inline constexpr const char* LOCAL_NOTIFICATIONS = "local_notifications";
} // namespace Notifications

// Keys no bucket registers, so the default bucket holds them.
namespace Unregistered {
inline constexpr const char* FIRST_SHUFFLE = "first_shuffle";
inline constexpr const char* FTUE_HAS_CLICKED_RANKING = "ftue_has_clicked_ranking";
inline constexpr const char* SHUFFLE_COIN_COST_INDEX = "shuffle_coin_cost_index";
inline constexpr const char* COINS_EARNED = "coins_earned";
inline constexpr const char* REROLL_SAVE_KEY = "reroll_save_key";
inline constexpr const char* WARP_SAVE_KEY = "warp_save_key";
inline constexpr const char* NUM_LIVES = "num_lives";
inline constexpr const char* DIFFICULTY = "difficulty";
inline constexpr const char* LAST_REPLENISH_TIME = "last_replenish_time";
// Set when quitting during an adventure level already took the life owed for leaving it.
inline constexpr const char* LIFE_TAKEN_ON_QUIT = "life_taken_on_quit";
// The playable-ads milestone's sent flag; its time stamps go under the milestones' own key.
inline constexpr const char* Y_PLAYABLE_ADS_WATCHED_IN_X_MILLISECONDS =
    "_Y_PlayableAdsWatchedIn_X_Milliseconds";
// The explainer of a special-cell kind was shown ("seen_" + effect name).
inline constexpr const char* SEEN = "seen_";
} // namespace Unregistered

// Keys of the key-value store itself, beside the bucket records (each record is stored under its
// bucket key).
namespace Plain {
// The legacy single record of every key; read at load, deleted with the first save.
inline constexpr const char* SAVE_DATA_DISK = "saveDataDisk";
inline constexpr const char* AUTH_PLAYER_ID = "authPlayerId";
inline constexpr const char* AUTH_INSTALL_ID = "authInstallId";
inline constexpr const char* AUTH_GAME_ID = "authGameId";
inline constexpr const char* AUTH_GAME_EDITION_ID = "authGameEditionId";
inline constexpr const char* AUTH_GAME_EDITION_VERSION = "authGameEditionVersion";
inline constexpr const char* FACEBOOK_ACCESS_TOKEN = "facebookAccessToken";
inline constexpr const char* AUTH_RESOURCE_VARIANT = "authResourceVariant";
inline constexpr const char* FREEZE_REQUESTS = "freezeRequests";
inline constexpr const char* INSTALLED_ON_VERSION_KEY = "installed_on_version_key";
inline constexpr const char* CURRENT_SERVER_ENVIROMENT = "currentServerEnviroment";
inline constexpr const char* FILE_TO_LOAD = "FILE_TO_LOAD";
inline constexpr const char* PERMISSIONS_ASKED = "permissions_asked";
inline constexpr const char* AUDIO = "audio";
inline constexpr const char* IM_GUI_ON = "IM_GUI_ON";
// Pieces placed since the last timed ad (the score bar's count; the rotate tutorial reads it).
inline constexpr const char* TURNS_COMPLETED = "TurnsCompleted";
// The score bar's per-game counters for the game-over analytics, kept across a restart.
inline constexpr const char* DORIX_MADE = "dorixMade";
inline constexpr const char* UNDOS_USED = "undosUsed";
inline constexpr const char* SHUFFLES_USED = "shufflesUsed";
inline constexpr const char* BOMB_USED = "bombUsed";
inline constexpr const char* N_COMBOS = "nCombos";
inline constexpr const char* N_MULTI_LINES = "nMultiLines";
inline constexpr const char* N_BOARD_CLEARS = "nBoardClears";
inline constexpr const char* DEVICE_SPEED_CHECK = "device_speed_check";
inline constexpr const char* DEVICE_SPEED_FRAMERATE = "device_speed_framerate";
inline constexpr const char* PREFS_RECORD_ANALYTICS = "prefs_recordAnalytics";
inline constexpr const char* NUM_ANALYTICS_PAGES = "num_analytics_pages";
inline constexpr const char* SESSIONS_SINCE_UPDATE = "sessions_since_update";
inline constexpr const char* DAILY_BONUS_PREVIOUS_PLAY_TIME = "DailyBonus_PreviousPlayTime";
inline constexpr const char* DAILY_BONUS_NUM_CONTINUOUS_DAYS = "DailyBonus_NumContinuousDays";
inline constexpr const char* DAILY_BONUS_NUM_BOOTS = "DailyBonus_NumBoots";
inline constexpr const char* DAILY_BONUS_DICE_SKIN_1 = "DailyBonus_DiceSkin1";
inline constexpr const char* DAILY_BONUS_DICE_SKIN_2 = "DailyBonus_DiceSkin2";
inline constexpr const char* DAILY_BONUS_DICE_SKIN_3 = "DailyBonus_DiceSkin3";
} // namespace Plain

} // namespace SaveKeys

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

    // Keys no created bucket registers; their values live in the default bucket.
    static std::span<const char* const> UnregisteredKeys();
    // Keys the key-value store holds itself, beside the bucket records.
    static std::span<const char* const> PlainKeys();

    // The row of any of the lists above, or null.
    static const Row* Find(std::string_view bucketKey);
    static std::unique_ptr<BucketBase> CreateBucket(const Row& row);
};
