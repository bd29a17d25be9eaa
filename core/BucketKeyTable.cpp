#include "core/BucketKeyTable.h"

#include "core/BucketBank.h"
#include "core/BucketBase.h"
#include "core/BucketCompetition.h"
#include "core/BucketGamePlay.h"
#include "core/BucketGridCreator.h"
#include "core/BucketScoreBar.h"
#include "core/BucketSpecialOffer.h"

#include <array>

namespace {

using Row = BucketKeyTable::Row;

template <class T>
std::unique_ptr<BucketBase> Make(const Row& row) {
    return std::make_unique<T>(row);
}

// Back end.
constexpr const char* CROSS_PROMOTION_KEYS[] = {"interstitial_boot_counter",
                                                "interstitial_boot_first",
                                                "interstitial_shown_timestamp",
                                                "interstitial_shown_this_session",
                                                "banner_first",
                                                "banner_counter",
                                                "CrossPromotionLocHash",
                                                "CrossPromotionLocIndex",
                                                "CrossPromotionLocDay"};
constexpr const char* ANALYTICS_UA_EVENTS_KEYS[] = {
    "analytics_UA_events_timeStamps",      "_Y_SessionsIn_X_Milliseconds",
    "_Y_TimeSpentIn_X_Milliseconds",       "_Y_AdsWatchedIn_X_Milliseconds",
    "_Y_InterAdsWatchedIn_X_Milliseconds", "_Y_RewardAdsWatchedIn_X_Milliseconds",
    "_Y_AdsClickedIn_X_Milliseconds"};
constexpr const char* CLIENT_AB_KEYS[] = {"AB_GROUP"};

// Core.
constexpr const char* DEFAULT_KEYS[] = {"IDFA_HARD_ANSWERED", "IDFA_HARD_ACCEPTED"};
constexpr const char* ADS_KEYS[] = {"ads_watched", "free_no_ads_time", "has_purchased_no_ads"};
constexpr const char* ATTRIBUTION_KEYS[] = {"migrated_to_appsflyer", "attr_total_impressions",
                                            "attr_total_revenue", "current_cv",
                                            "revenue_since_last_cv_update"};
constexpr const char* GDPR_KEYS[] = {"agreed_", "time_agreed_"};
constexpr const char* BANK_KEYS[] = {Core::BucketBank::BANK_CURRENCY_AMMOUNT,
                                     Core::BucketBank::BANK_CURRENCY_GIFT_REGISTRATION};
constexpr const char* THEME_MANAGER_KEYS[] = {"theme_save_data", "LAST_INV_ITEM_UNLOCKED_CLIENT_ID"};
constexpr const char* XP_KEYS[] = {"experience", "level", "has_seen_ftue", "number_of_prize_unlocks"};
constexpr const char* PRODUCTS_KEYS[] = {"upgrade_restore_required", "VIDEO_REWARD_KEY_"};
constexpr const char* SPECIAL_OFFER_KEYS[] = {
    Core::BucketSpecialOffer::SESSION_COUNT,
    Core::BucketSpecialOffer::BOOT_COUNT,
    Core::BucketSpecialOffer::INSTALL_TIME,
    Core::BucketSpecialOffer::SESSION_START_TIME,
    Core::BucketSpecialOffer::LAST_OFFER_TIME,
    Core::BucketSpecialOffer::REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN,
    Core::BucketSpecialOffer::REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN,
    Core::BucketSpecialOffer::REPEAT_COOLDOWN_LAST_SHOWN_TIME,
    Core::BucketSpecialOffer::REPEAT_SHOWN_COUNT};
constexpr const char* HAPTIC_KEYS[] = {"haptic_enabled"};
constexpr const char* USE_STATS_KEYS[] = {Core::BucketSpecialOffer::STATS_SESSION_COUNT,
                                          Core::BucketSpecialOffer::STATS_BOOT_COUNT,
                                          Core::BucketSpecialOffer::STATS_INSTALL_TIME,
                                          Core::BucketSpecialOffer::STATS_SESSION_START_TIME,
                                          "stats_session_count_this_version",
                                          "stats_boot_count_this_version",
                                          "stats_session_finished_time_stamp",
                                          "accumulative_session_time",
                                          "total_number_of_plays",
                                          "interstitials_watched"};
constexpr const char* MISSION_KEYS[] = {"current_quest_index"};
constexpr const char* QUESTS_KEYS[] = {"questComplete", "questActive",      "subQuestComplete",
                                       "subQuestStep",  "elementIsRunning", "objectiveAccumulation"};
constexpr const char* DEVICE_KEYS[] = {"vendor_id"};
constexpr const char* ONBOARDING_LEVEL_SKIP_KEYS[] = {"DIFFICULTY_ADJUSTED_LEVEL_OFFSET",
                                                      "CURRENT_LEVEL_FAILS"};
constexpr const char* PALETTE_KEYS[] = {"COLOR_BLIND_ON"};

// Game.
constexpr const char* BOOT_STRAP_KEYS[] = {"save_version", "first_no_ads_version_key"};
constexpr const char* COMPETITION_KEYS[] = {BucketCompetition::XMAS_SEEN_EXPLANATION,
                                            BucketCompetition::XMAS_ACKNOWLEDGED,
                                            BucketCompetition::XMAS_TEAM_ID,
                                            BucketCompetition::XMAS_TEAM_TYPE,
                                            BucketCompetition::XMAS_COMPETITION_ID,
                                            BucketCompetition::XMAS_COMPETITION_SEEN_RESULTS,
                                            BucketCompetition::XMAS_COMPETITION_PERSONAL_PROGRESS,
                                            BucketCompetition::XMAS_COMPETITION_ACTIVE,
                                            BucketCompetition::XMAS_COMPETITION_SESSIONS_SINCE_STATS,
                                            BucketCompetition::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN};
constexpr const char* DICE_TRAY_KEYS[] = {"tray_state_", "tray_saved_", "num_rotates_used"};
constexpr const char* DICE_TRAY_STEMS[] = {"tray_state_", "tray_saved_"};
constexpr const char* FACEBOOK_KEYS[] = {"fb_logged_in", "fb_banned", "fb_last_info_stamp"};
constexpr const char* FTUE_KEYS[] = {"ftue_shop_explained",
                                     "ftue_has_clicked_adventure_mode",
                                     "ftue_challenge_mode_explained",
                                     "ftue_ranking_explained",
                                     "ftue_completed",
                                     "ftue_rotate_completed"};
constexpr const char* GAME_PLAY_KEYS[] = {BucketGamePlay::LEVEL_UNLOCKED,
                                          BucketGamePlay::LEVEL_PLAYED,
                                          BucketGamePlay::FIRST_UNDO,
                                          BucketGamePlay::VIDEO_OFFERED,
                                          BucketGamePlay::EXPERT_VIDEO_OFFERED_KEY,
                                          BucketGamePlay::FREE_UNDO_KEY,
                                          BucketGamePlay::ROTATE_PRESSED};
constexpr const char* GRID_CREATOR_KEYS[] = {BucketGridCreator::GRID_STATE,
                                             BucketGridCreator::CURRENT_UNDO,
                                             BucketGridCreator::GAME_IN_PROGRESS_KEY,
                                             BucketGridCreator::WAS_SET_THIS_TURN_KEY,
                                             BucketGridCreator::UNDO_COIN_COST_INDEX_ENDLESS,
                                             BucketGridCreator::UNDO_COIN_COST_INDEX_ADVENTURE};
constexpr const char* GRID_CREATOR_STEMS[] = {BucketGridCreator::GRID_STATE, BucketGridCreator::CURRENT_UNDO};
constexpr const char* SCORE_BAR_KEYS[] = {
    BucketScoreBar::GAMES_PLAYED,     BucketScoreBar::HIGHSCORE,
    BucketScoreBar::MAX_STARS,        BucketScoreBar::TEMP_SCORE,
    BucketScoreBar::TEMP_DORIX,       BucketScoreBar::TIME_STAMP_STARTED,
    BucketScoreBar::GAME_TIME,        BucketScoreBar::TIMES_BEATEN_HIGHSCORE,
    BucketScoreBar::CHALLENGES_BEATEN};
constexpr const char* SCORE_BAR_STEMS[] = {BucketScoreBar::HIGHSCORE,          BucketScoreBar::MAX_STARS,
                                           BucketScoreBar::TEMP_SCORE,         BucketScoreBar::TEMP_DORIX,
                                           BucketScoreBar::TIME_STAMP_STARTED, BucketScoreBar::GAME_TIME};
constexpr const char* START_KEYS[] = {"deduct_life_on_boot", "seen_spend_coins_popup"};
constexpr const char* STATS_KEYS[] = {"sessions_played", "sessions_played_this_version"};
constexpr const char* THEME_KEYS[] = {"selected_skin_id", "selected_skin", "unlocked_skin", "selected_theme"};
constexpr const char* THEME_STEMS[] = {"unlocked_skin"};
constexpr const char* SUBSCRIPTIONS_KEYS[] = {"shown_on_boot", "times_shown_auto", "FULL_SCREEN_X_BOOTS_MET"};

// Never created.
constexpr const char* NEW_FEATURES_KEYS[] = {"shuffle_introduction", "valentine_introduction"};
constexpr const char* POSTCARDS_KEYS[] = {"already_seen"};
constexpr const char* NOTIFICATIONS_KEYS[] = {"local_notifications"};

// clang-format off
const Row BACK_END_ROWS[] = {
    {"BucketCrossPromotion",    BucketKeyTable::BUCKET_CROSS_PROMOTION,        false, CROSS_PROMOTION_KEYS,     {}, nullptr},
    {"BucketAnalyticsUAEvents", BucketKeyTable::ANALYTICS_UA_EVENTS_PROMOTION, false, ANALYTICS_UA_EVENTS_KEYS, {}, nullptr},
    {"BucketClientAB",          BucketKeyTable::BUCKET_CLIENT_AB,              true,  CLIENT_AB_KEYS,           {}, nullptr},
};

const Row CORE_ROWS[] = {
    {"BucketDefault",                       BucketKeyTable::BUCKET_DEFAULT,               true,  DEFAULT_KEYS,               {}, nullptr},
    {"BucketAds",                           BucketKeyTable::BUCKET_ADS,                   false, ADS_KEYS,                   {}, nullptr},
    {"OVCore::SaveData::BucketAttribution", BucketKeyTable::BUCKET_ATTRIBUTION,           true,  ATTRIBUTION_KEYS,           {}, nullptr},
    {"BucketGDPR",                          BucketKeyTable::GDPR,                         true,  GDPR_KEYS,                  {}, nullptr},
    {"Core::BucketBank",                    BucketKeyTable::BUCKET_BANK,                  true,  BANK_KEYS,                  {}, &Make<Core::BucketBank>},
    {"Core::BucketThemeManager",            BucketKeyTable::BUCKET_THEME_MANAGER,         false, THEME_MANAGER_KEYS,         {}, nullptr},
    {"Core::XP::BucketXP",                  BucketKeyTable::BUCKET_XP,                    true,  XP_KEYS,                    {}, nullptr},
    {"Core::BucketProducts",                BucketKeyTable::BUCKET_PRODUCTS,              true,  PRODUCTS_KEYS,              {}, nullptr},
    {"Core::BucketSpecialOffer",            BucketKeyTable::BUCKET_SPECIAL_OFFER,         false, SPECIAL_OFFER_KEYS,         {}, &Make<Core::BucketSpecialOffer>},
    {"Core::BucketHaptic",                  BucketKeyTable::BUCKET_HAPTIC_MANAGER,        true,  HAPTIC_KEYS,                {}, nullptr},
    {"BucketUseStats",                      BucketKeyTable::BUCKET_USE_STATS,             true,  USE_STATS_KEYS,             {}, nullptr},
    {"Core::BucketMission",                 BucketKeyTable::BUCKET_MISSION,               false, MISSION_KEYS,               {}, nullptr},
    {"Core::BucketQuests",                  BucketKeyTable::BUCKET_QUESTS,                false, QUESTS_KEYS,                {}, nullptr},
    {"BucketDevice",                        BucketKeyTable::BUCKET_DEVICE,                true,  DEVICE_KEYS,                {}, nullptr},
    {"BucketOnboardingLevelSkip",           BucketKeyTable::BUCKET_ONBOARDING_LEVEL_SKIP, true,  ONBOARDING_LEVEL_SKIP_KEYS, {}, nullptr},
    {"Core::BucketPalette",                 BucketKeyTable::BUCKET_PALETTE,               true,  PALETTE_KEYS,               {}, nullptr},
};

const Row GAME_ROWS[] = {
    {"BucketBootStrap",     BucketKeyTable::BUCKET_BOOT_STRAP,    true, BOOT_STRAP_KEYS,    {},                 nullptr},
    {"BucketCompetition",   BucketKeyTable::BUCKET_COMPETITION,   true, COMPETITION_KEYS,   {},                 &Make<BucketCompetition>},
    {"BucketDiceTray",      BucketKeyTable::BUCKET_DICE_TRAY,     true, DICE_TRAY_KEYS,     DICE_TRAY_STEMS,    nullptr},
    {"BucketFacebook",      BucketKeyTable::BUCKET_FACEBOOK,      true, FACEBOOK_KEYS,      {},                 nullptr},
    {"BucketFtue",          BucketKeyTable::BUCKET_FTUE,          true, FTUE_KEYS,          {},                 nullptr},
    {"BucketGamePlay",      BucketKeyTable::BUCKET_GAME_PLAY,     true, GAME_PLAY_KEYS,     {},                 &Make<BucketGamePlay>},
    {"BucketGridCreator",   BucketKeyTable::BUCKET_GRID_CREATOR,  true, GRID_CREATOR_KEYS,  GRID_CREATOR_STEMS, &Make<BucketGridCreator>},
    {"BucketScoreBar",      BucketKeyTable::BUCKET_SCORE_BAR,     true, SCORE_BAR_KEYS,     SCORE_BAR_STEMS,    &Make<BucketScoreBar>},
    {"BucketStart",         BucketKeyTable::BUCKET_START,         true, START_KEYS,         {},                 nullptr},
    {"BucketStats",         BucketKeyTable::BUCKET_STATS,         true, STATS_KEYS,         {},                 nullptr},
    {"BucketTheme",         BucketKeyTable::BUCKET_THEME,         true, THEME_KEYS,         THEME_STEMS,        nullptr},
    {"BucketSubscriptions", BucketKeyTable::BUCKET_SUBSCRIPTIONS, true, SUBSCRIPTIONS_KEYS, {},                 nullptr},
};

const Row UNUSED_ROWS[] = {
    {"BucketNewFeatures",                        BucketKeyTable::BUCKET_NEW_FEATURES, true, NEW_FEATURES_KEYS,  {}, nullptr},
    {"BucketPostcards",                          BucketKeyTable::POSTCARDS,           true, POSTCARDS_KEYS,     {}, nullptr},
    {"Core::Notifications::BucketNotifications", BucketKeyTable::NOTIFICATIONS,       true, NOTIFICATIONS_KEYS, {}, nullptr},
};
// clang-format on

} // namespace

std::span<const Row> BucketKeyTable::BackEndBuckets() {
    return BACK_END_ROWS;
}

std::span<const Row> BucketKeyTable::CoreBuckets() {
    return CORE_ROWS;
}

std::span<const Row> BucketKeyTable::GameBuckets() {
    return GAME_ROWS;
}

std::span<const Row> BucketKeyTable::UnusedBuckets() {
    return UNUSED_ROWS;
}

const Row* BucketKeyTable::Find(std::string_view bucketKey) {
    for (std::span<const Row> rows : {BackEndBuckets(), CoreBuckets(), GameBuckets(), UnusedBuckets()}) {
        for (const Row& row : rows) {
            if (bucketKey == row.bucketKey) {
                return &row;
            }
        }
    }
    return nullptr;
}

std::unique_ptr<BucketBase> BucketKeyTable::CreateBucket(const Row& row) {
    return row.create != nullptr ? row.create(row) : std::make_unique<BucketBase>(row);
}
