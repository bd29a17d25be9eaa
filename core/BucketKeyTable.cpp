/*
 * Lays out the save buckets as constant tables and turns a row into a live bucket object. The key
 * arrays come first and the rows view them through spans, so a key added to an array reaches its
 * row with no further edit. The accessors hand out views of the row lists, Find searches those
 * lists by bucket key, and CreateBucket calls a row's factory or falls back to a plain BucketBase.
 * Nothing here changes at run time, so the spans and row pointers stay valid for the whole run.
 */
#include "core/BucketKeyTable.h"

#include "core/BucketBank.h"
#include "core/BucketBase.h"
#include "core/BucketCompetition.h"
#include "core/BucketGamePlay.h"
#include "core/BucketGridCreator.h"
#include "core/BucketScoreBar.h"
#include "core/BucketSpecialOffer.h"
#include "core/BucketStats.h"
#include "core/BucketUseStats.h"

#include <array>

namespace {

using Row = BucketKeyTable::Row;

// Each instantiation has the signature of Row::create, so its address can sit in a row. T must
// derive from BucketBase and be constructible from a Row, which a class such as BucketGamePlay
// gets by inheriting the base constructors.
template <class T>
std::unique_ptr<BucketBase> Make(const Row& row) {
    // The unique_ptr<T> converts to unique_ptr<BucketBase> on return, so the caller owns the new
    // bucket through its base type.
    return std::make_unique<T>(row);
}

// Back end.
constexpr const char* CROSS_PROMOTION_KEYS[] = {SaveKeys::CrossPromotion::INTERSTITIAL_BOOT_COUNTER,
                                                SaveKeys::CrossPromotion::INTERSTITIAL_BOOT_FIRST,
                                                SaveKeys::CrossPromotion::INTERSTITIAL_SHOWN_TIMESTAMP,
                                                SaveKeys::CrossPromotion::INTERSTITIAL_SHOWN_THIS_SESSION,
                                                SaveKeys::CrossPromotion::BANNER_FIRST,
                                                SaveKeys::CrossPromotion::BANNER_COUNTER,
                                                SaveKeys::CrossPromotion::CROSS_PROMOTION_LOC_HASH,
                                                SaveKeys::CrossPromotion::CROSS_PROMOTION_LOC_INDEX,
                                                SaveKeys::CrossPromotion::CROSS_PROMOTION_LOC_DAY};
// The playable-ads flag follows the same naming pattern but belongs to the Unregistered group, so
// its value lives in the default bucket and not in this one.
constexpr const char* ANALYTICS_UA_EVENTS_KEYS[] = {
    SaveKeys::AnalyticsUAEvents::ANALYTICS_UA_EVENTS_TIME_STAMPS,
    SaveKeys::AnalyticsUAEvents::Y_SESSIONS_IN_X_MILLISECONDS,
    SaveKeys::AnalyticsUAEvents::Y_TIME_SPENT_IN_X_MILLISECONDS,
    SaveKeys::AnalyticsUAEvents::Y_ADS_WATCHED_IN_X_MILLISECONDS,
    SaveKeys::AnalyticsUAEvents::Y_INTER_ADS_WATCHED_IN_X_MILLISECONDS,
    SaveKeys::AnalyticsUAEvents::Y_REWARD_ADS_WATCHED_IN_X_MILLISECONDS,
    SaveKeys::AnalyticsUAEvents::Y_ADS_CLICKED_IN_X_MILLISECONDS};
// Even a single key needs a named array, because Row::keys is a span and has to view storage that
// outlives the row.
constexpr const char* CLIENT_AB_KEYS[] = {SaveKeys::ClientAB::AB_GROUP};

// Core.
constexpr const char* DEFAULT_KEYS[] = {SaveKeys::Default::IDFA_HARD_ANSWERED,
                                        SaveKeys::Default::IDFA_HARD_ACCEPTED};
constexpr const char* ADS_KEYS[] = {SaveKeys::Ads::ADS_WATCHED, SaveKeys::Ads::FREE_NO_ADS_TIME,
                                    SaveKeys::Ads::HAS_PURCHASED_NO_ADS};
constexpr const char* ATTRIBUTION_KEYS[] = {
    SaveKeys::Attribution::MIGRATED_TO_APPSFLYER, SaveKeys::Attribution::ATTR_TOTAL_IMPRESSIONS,
    SaveKeys::Attribution::ATTR_TOTAL_REVENUE, SaveKeys::Attribution::CURRENT_CV,
    SaveKeys::Attribution::REVENUE_SINCE_LAST_CV_UPDATE};
constexpr const char* GDPR_KEYS[] = {SaveKeys::GDPR::AGREED, SaveKeys::GDPR::TIME_AGREED};
// The spelling of bank_currency_ammount is part of the save format. Correcting the text would
// leave a stored balance under a key that is no longer looked up.
constexpr const char* BANK_KEYS[] = {SaveKeys::Bank::BANK_CURRENCY_AMMOUNT,
                                     SaveKeys::Bank::BANK_CURRENCY_GIFT_REGISTRATION};
constexpr const char* THEME_MANAGER_KEYS[] = {SaveKeys::ThemeManager::THEME_SAVE_DATA,
                                              SaveKeys::ThemeManager::LAST_INV_ITEM_UNLOCKED_CLIENT_ID};
// The text level also begins level_unlocked and level_played of GAME_PLAY_KEYS. It must not become
// a stem of the XP row, or those full keys would fit this bucket as well.
constexpr const char* XP_KEYS[] = {SaveKeys::XP::EXPERIENCE, SaveKeys::XP::LEVEL, SaveKeys::XP::HAS_SEEN_FTUE,
                                   SaveKeys::XP::NUMBER_OF_PRIZE_UNLOCKS};
constexpr const char* PRODUCTS_KEYS[] = {SaveKeys::Products::UPGRADE_RESTORE_REQUIRED,
                                         SaveKeys::Products::VIDEO_REWARD_KEY};
// session_count, boot_count, install_time and session_start_time have counterparts in
// USE_STATS_KEYS with a stats_ prefix. The two buckets hold separate values, and the prefix is
// what keeps a key from belonging to both.
constexpr const char* SPECIAL_OFFER_KEYS[] = {SaveKeys::SpecialOffer::SESSION_COUNT,
                                              SaveKeys::SpecialOffer::BOOT_COUNT,
                                              SaveKeys::SpecialOffer::INSTALL_TIME,
                                              SaveKeys::SpecialOffer::SESSION_START_TIME,
                                              SaveKeys::SpecialOffer::LAST_OFFER_TIME,
                                              SaveKeys::SpecialOffer::REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN,
                                              SaveKeys::SpecialOffer::REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN,
                                              SaveKeys::SpecialOffer::REPEAT_COOLDOWN_LAST_SHOWN_TIME,
                                              SaveKeys::SpecialOffer::REPEAT_SHOWN_COUNT};
constexpr const char* HAPTIC_KEYS[] = {SaveKeys::Haptic::HAPTIC_ENABLED};
// stats_session_count is also the beginning of stats_session_count_this_version, and the boot
// counts pair up the same way. They stay distinct because the row lists no stems, so no prefix
// test is made with them.
constexpr const char* USE_STATS_KEYS[] = {SaveKeys::UseStats::STATS_SESSION_COUNT,
                                          SaveKeys::UseStats::STATS_BOOT_COUNT,
                                          SaveKeys::UseStats::STATS_INSTALL_TIME,
                                          SaveKeys::UseStats::STATS_SESSION_START_TIME,
                                          SaveKeys::UseStats::STATS_SESSION_COUNT_THIS_VERSION,
                                          SaveKeys::UseStats::STATS_BOOT_COUNT_THIS_VERSION,
                                          SaveKeys::UseStats::STATS_SESSION_FINISHED_TIME_STAMP,
                                          SaveKeys::UseStats::ACCUMULATIVE_SESSION_TIME,
                                          SaveKeys::UseStats::TOTAL_NUMBER_OF_PLAYS,
                                          SaveKeys::UseStats::INTERSTITIALS_WATCHED};
constexpr const char* MISSION_KEYS[] = {SaveKeys::Mission::CURRENT_QUEST_INDEX};
constexpr const char* QUESTS_KEYS[] = {
    SaveKeys::Quests::QUEST_COMPLETE,     SaveKeys::Quests::QUEST_ACTIVE,
    SaveKeys::Quests::SUB_QUEST_COMPLETE, SaveKeys::Quests::SUB_QUEST_STEP,
    SaveKeys::Quests::ELEMENT_IS_RUNNING, SaveKeys::Quests::OBJECTIVE_ACCUMULATION};
constexpr const char* DEVICE_KEYS[] = {SaveKeys::Device::VENDOR_ID};
constexpr const char* ONBOARDING_LEVEL_SKIP_KEYS[] = {
    SaveKeys::OnboardingLevelSkip::DIFFICULTY_ADJUSTED_LEVEL_OFFSET,
    SaveKeys::OnboardingLevelSkip::CURRENT_LEVEL_FAILS};
constexpr const char* PALETTE_KEYS[] = {SaveKeys::Palette::COLOR_BLIND_ON};

// Game.
constexpr const char* BOOT_STRAP_KEYS[] = {SaveKeys::BootStrap::SAVE_VERSION,
                                           SaveKeys::BootStrap::FIRST_NO_ADS_VERSION_KEY};
// These are the constants BucketCompetition re-exports. Its server path touches five of the ten:
// the two ids, the team type and the two flags for acknowledging and seeing the explanation. The
// other five are left as the device has them.
constexpr const char* COMPETITION_KEYS[] = {SaveKeys::Competition::XMAS_SEEN_EXPLANATION,
                                            SaveKeys::Competition::XMAS_ACKNOWLEDGED,
                                            SaveKeys::Competition::XMAS_TEAM_ID,
                                            SaveKeys::Competition::XMAS_TEAM_TYPE,
                                            SaveKeys::Competition::XMAS_COMPETITION_ID,
                                            SaveKeys::Competition::XMAS_COMPETITION_SEEN_RESULTS,
                                            SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS,
                                            SaveKeys::Competition::XMAS_COMPETITION_ACTIVE,
                                            SaveKeys::Competition::XMAS_COMPETITION_SESSIONS_SINCE_STATS,
                                            SaveKeys::Competition::XMAS_COMPETITION_DAYS_REMAINING_ON_JOIN};
// num_rotates_used is a complete key, while the two tray texts end in an underscore and are
// completed by a sub-key. That is why only the tray keys appear again in DICE_TRAY_STEMS.
constexpr const char* DICE_TRAY_KEYS[] = {SaveKeys::DiceTray::TRAY_STATE, SaveKeys::DiceTray::TRAY_SAVED,
                                          SaveKeys::DiceTray::NUM_ROTATES_USED};
// The underscore belongs to the stem, so a full key such as tray_state_5 splits into tray_state_
// and 5.
constexpr const char* DICE_TRAY_STEMS[] = {SaveKeys::DiceTray::TRAY_STATE, SaveKeys::DiceTray::TRAY_SAVED};
constexpr const char* FACEBOOK_KEYS[] = {SaveKeys::Facebook::FB_LOGGED_IN, SaveKeys::Facebook::FB_BANNED,
                                         SaveKeys::Facebook::FB_LAST_INFO_STAMP};
constexpr const char* FTUE_KEYS[] = {SaveKeys::Ftue::FTUE_SHOP_EXPLAINED,
                                     SaveKeys::Ftue::FTUE_HAS_CLICKED_ADVENTURE_MODE,
                                     SaveKeys::Ftue::FTUE_CHALLENGE_MODE_EXPLAINED,
                                     SaveKeys::Ftue::FTUE_RANKING_EXPLAINED,
                                     SaveKeys::Ftue::FTUE_COMPLETED,
                                     SaveKeys::Ftue::FTUE_ROTATE_COMPLETED};
// FIRST_SHUFFLE is missing on purpose although BucketGamePlay names it: it is listed in
// UNREGISTERED_KEYS. Adding it here would change which bucket's record holds the value.
constexpr const char* GAME_PLAY_KEYS[] = {SaveKeys::GamePlay::LEVEL_UNLOCKED,
                                          SaveKeys::GamePlay::LEVEL_PLAYED,
                                          SaveKeys::GamePlay::FIRST_UNDO,
                                          SaveKeys::GamePlay::VIDEO_OFFERED,
                                          SaveKeys::GamePlay::EXPERT_VIDEO_OFFERED_KEY,
                                          SaveKeys::GamePlay::FREE_UNDO_KEY,
                                          SaveKeys::GamePlay::ROTATE_PRESSED};
// SHUFFLE_COIN_COST_INDEX is likewise named by BucketGridCreator but kept in UNREGISTERED_KEYS,
// unlike the two undo cost indices registered here.
constexpr const char* GRID_CREATOR_KEYS[] = {SaveKeys::GridCreator::GRID_STATE,
                                             SaveKeys::GridCreator::CURRENT_UNDO,
                                             SaveKeys::GridCreator::GAME_IN_PROGRESS_KEY,
                                             SaveKeys::GridCreator::WAS_SET_THIS_TURN_KEY,
                                             SaveKeys::GridCreator::UNDO_COIN_COST_INDEX_ENDLESS,
                                             SaveKeys::GridCreator::UNDO_COIN_COST_INDEX_ADVENTURE};
// A full key such as grid_state-3 starts with grid_state and so maps to that stem.
// BucketGridCreator::ProcessDataFromDisk builds on the same text and reads the character right
// after it to tell adventure boards from the rest.
constexpr const char* GRID_CREATOR_STEMS[] = {SaveKeys::GridCreator::GRID_STATE,
                                              SaveKeys::GridCreator::CURRENT_UNDO};
// Only six of these nine keys are stems. games_played, times_beaten_highscore and
// challenges_beaten are recognised as whole keys only.
constexpr const char* SCORE_BAR_KEYS[] = {
    SaveKeys::ScoreBar::GAMES_PLAYED,     SaveKeys::ScoreBar::HIGHSCORE,
    SaveKeys::ScoreBar::MAX_STARS,        SaveKeys::ScoreBar::TEMP_SCORE,
    SaveKeys::ScoreBar::TEMP_DORIX,       SaveKeys::ScoreBar::TIME_STAMP_STARTED,
    SaveKeys::ScoreBar::GAME_TIME,        SaveKeys::ScoreBar::TIMES_BEATEN_HIGHSCORE,
    SaveKeys::ScoreBar::CHALLENGES_BEATEN};
// None of these is a prefix of another, so their order does not affect the result today. If one
// ever is, the longer must come first, since the first matching prefix wins. The test looks at the
// front of the key alone, so times_beaten_highscore does not match highscore.
constexpr const char* SCORE_BAR_STEMS[] = {
    SaveKeys::ScoreBar::HIGHSCORE,  SaveKeys::ScoreBar::MAX_STARS,          SaveKeys::ScoreBar::TEMP_SCORE,
    SaveKeys::ScoreBar::TEMP_DORIX, SaveKeys::ScoreBar::TIME_STAMP_STARTED, SaveKeys::ScoreBar::GAME_TIME};
constexpr const char* START_KEYS[] = {SaveKeys::Start::DEDUCT_LIFE_ON_BOOT,
                                      SaveKeys::Start::SEEN_SPEND_COINS_POPUP};
// sessions_played begins sessions_played_this_version, so making it a stem would let the longer
// key match it.
constexpr const char* STATS_KEYS[] = {SaveKeys::Stats::SESSIONS_PLAYED,
                                      SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION};
constexpr const char* THEME_KEYS[] = {SaveKeys::Theme::SELECTED_SKIN_ID, SaveKeys::Theme::SELECTED_SKIN,
                                      SaveKeys::Theme::UNLOCKED_SKIN, SaveKeys::Theme::SELECTED_THEME,
                                      SaveKeys::Theme::SKIN_VIDEOS_WATCHED};
// selected_skin has to stay out of this list: selected_skin_id starts with it and would be taken
// for selected_skin plus a sub-key _id.
constexpr const char* THEME_STEMS[] = {SaveKeys::Theme::UNLOCKED_SKIN, SaveKeys::Theme::SKIN_VIDEOS_WATCHED};
constexpr const char* SUBSCRIPTIONS_KEYS[] = {SaveKeys::Subscriptions::SHOWN_ON_BOOT,
                                              SaveKeys::Subscriptions::TIMES_SHOWN_AUTO,
                                              SaveKeys::Subscriptions::FULL_SCREEN_X_BOOTS_MET};

// Never created.
constexpr const char* NEW_FEATURES_KEYS[] = {SaveKeys::NewFeatures::SHUFFLE_INTRODUCTION,
                                             SaveKeys::NewFeatures::VALENTINE_INTRODUCTION};
constexpr const char* POSTCARDS_KEYS[] = {SaveKeys::Postcards::ALREADY_SEEN};
constexpr const char* NOTIFICATIONS_KEYS[] = {SaveKeys::Notifications::LOCAL_NOTIFICATIONS};

// Values under these keys live in the default bucket. Moving a key into a bucket's array changes
// the record it belongs to, so values already saved in the default record would need to be carried
// over.
constexpr const char* UNREGISTERED_KEYS[] = {SaveKeys::Unregistered::FIRST_SHUFFLE,
                                             SaveKeys::Unregistered::FTUE_HAS_CLICKED_RANKING,
                                             SaveKeys::Unregistered::SHUFFLE_COIN_COST_INDEX,
                                             SaveKeys::Unregistered::COINS_EARNED,
                                             SaveKeys::Unregistered::REROLL_SAVE_KEY,
                                             SaveKeys::Unregistered::WARP_SAVE_KEY,
                                             SaveKeys::Unregistered::NUM_LIVES,
                                             SaveKeys::Unregistered::DIFFICULTY,
                                             SaveKeys::Unregistered::LAST_REPLENISH_TIME,
                                             SaveKeys::Unregistered::LIFE_TAKEN_ON_QUIT,
                                             SaveKeys::Unregistered::SEEN};
// These share the key-value store with the bucket records, which are stored under their bucket
// keys. A new plain key must therefore differ from every bucketKey in the rows below, or one would
// overwrite the other.
constexpr const char* PLAIN_KEYS[] = {SaveKeys::Plain::SAVE_DATA_DISK,
                                      SaveKeys::Plain::AUTH_PLAYER_ID,
                                      SaveKeys::Plain::AUTH_INSTALL_ID,
                                      SaveKeys::Plain::AUTH_GAME_ID,
                                      SaveKeys::Plain::AUTH_GAME_EDITION_ID,
                                      SaveKeys::Plain::AUTH_GAME_EDITION_VERSION,
                                      SaveKeys::Plain::FACEBOOK_ACCESS_TOKEN,
                                      SaveKeys::Plain::AUTH_RESOURCE_VARIANT,
                                      SaveKeys::Plain::FREEZE_REQUESTS,
                                      SaveKeys::Plain::INSTALLED_ON_VERSION_KEY,
                                      SaveKeys::Plain::CURRENT_SERVER_ENVIROMENT,
                                      SaveKeys::Plain::FILE_TO_LOAD,
                                      SaveKeys::Plain::PERMISSIONS_ASKED,
                                      SaveKeys::Plain::AUDIO,
                                      SaveKeys::Plain::IM_GUI_ON,
                                      SaveKeys::Plain::TURNS_COMPLETED,
                                      SaveKeys::Plain::DORIX_MADE,
                                      SaveKeys::Plain::UNDOS_USED,
                                      SaveKeys::Plain::SHUFFLES_USED,
                                      SaveKeys::Plain::BOMB_USED,
                                      SaveKeys::Plain::N_COMBOS,
                                      SaveKeys::Plain::N_MULTI_LINES,
                                      SaveKeys::Plain::N_BOARD_CLEARS,
                                      SaveKeys::Plain::PREFS_RECORD_ANALYTICS,
                                      SaveKeys::Plain::NUM_ANALYTICS_PAGES,
                                      SaveKeys::Plain::SESSIONS_SINCE_UPDATE,
                                      SaveKeys::Plain::DAILY_BONUS_PREVIOUS_PLAY_TIME,
                                      SaveKeys::Plain::DAILY_BONUS_NUM_CONTINUOUS_DAYS,
                                      SaveKeys::Plain::DAILY_BONUS_NUM_BOOTS,
                                      SaveKeys::Plain::DAILY_BONUS_DICE_SKIN_1,
                                      SaveKeys::Plain::DAILY_BONUS_DICE_SKIN_2,
                                      SaveKeys::Plain::DAILY_BONUS_DICE_SKIN_3};

// clang-format off
const Row BACK_END_ROWS[] = {
    {"BucketCrossPromotion",    BucketKeyTable::BUCKET_CROSS_PROMOTION,        false, CROSS_PROMOTION_KEYS,     {}, nullptr},
    {"BucketAnalyticsUAEvents", BucketKeyTable::ANALYTICS_UA_EVENTS_PROMOTION, false, ANALYTICS_UA_EVENTS_KEYS, {}, nullptr},
    {"BucketClientAB",          BucketKeyTable::BUCKET_CLIENT_AB,              true,  CLIENT_AB_KEYS,           {}, nullptr},
};

// The fields are positional: class name, record key, cloud flag, keys, stems, factory. The first
// two are both plain strings, so swapping them still compiles but makes Find miss the row. Five
// rows here stay off the back end: ads, theme manager, special offer, mission and quests. Three
// name a factory, and the other thirteen become plain BucketBase objects. The order is the one in
// which buckets are added, so append or move rows with care.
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
    {"BucketUseStats",                      BucketKeyTable::BUCKET_USE_STATS,             true,  USE_STATS_KEYS,             {}, &Make<BucketUseStats>},
    {"Core::BucketMission",                 BucketKeyTable::BUCKET_MISSION,               false, MISSION_KEYS,               {}, nullptr},
    {"Core::BucketQuests",                  BucketKeyTable::BUCKET_QUESTS,                false, QUESTS_KEYS,                {}, nullptr},
    {"BucketDevice",                        BucketKeyTable::BUCKET_DEVICE,                true,  DEVICE_KEYS,                {}, nullptr},
    {"BucketOnboardingLevelSkip",           BucketKeyTable::BUCKET_ONBOARDING_LEVEL_SKIP, true,  ONBOARDING_LEVEL_SKIP_KEYS, {}, nullptr},
    {"Core::BucketPalette",                 BucketKeyTable::BUCKET_PALETTE,               true,  PALETTE_KEYS,               {}, nullptr},
};

// Every game row may go to the back end. The grid creator, dice tray, score bar and theme rows
// carry stems because their keys take sub-keys. Stems and factory are independent: the dice tray
// has stems with a plain BucketBase, while the competition has a class of its own and no stems.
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
    {"BucketStats",         BucketKeyTable::BUCKET_STATS,         true, STATS_KEYS,         {},                 &Make<BucketStats>},
    {"BucketTheme",         BucketKeyTable::BUCKET_THEME,         true, THEME_KEYS,         THEME_STEMS,        nullptr},
    {"BucketSubscriptions", BucketKeyTable::BUCKET_SUBSCRIPTIONS, true, SUBSCRIPTIONS_KEYS, {},                 nullptr},
};

// These rows keep the key texts and bucket keys reserved. Find still returns them, so a non-null
// result from it does not prove that a bucket object exists.
const Row UNUSED_ROWS[] = {
    {"BucketNewFeatures",                        BucketKeyTable::BUCKET_NEW_FEATURES, true, NEW_FEATURES_KEYS,  {}, nullptr},
    {"BucketPostcards",                          BucketKeyTable::POSTCARDS,           true, POSTCARDS_KEYS,     {}, nullptr},
    {"Core::Notifications::BucketNotifications", BucketKeyTable::NOTIFICATIONS,       true, NOTIFICATIONS_KEYS, {}, nullptr},
};
// clang-format on

} // namespace

// The returned span covers the whole static array and takes its length from it, here three rows.
// Adding a row needs no count to be updated, and callers copy nothing.
std::span<const Row> BucketKeyTable::BackEndBuckets() {
    return BACK_END_ROWS;
}

std::span<const Row> BucketKeyTable::CoreBuckets() {
    return CORE_ROWS;
}

std::span<const Row> BucketKeyTable::GameBuckets() {
    return GAME_ROWS;
}

// Kept apart from the other lists so that code creating buckets from those never meets these rows.
std::span<const Row> BucketKeyTable::UnusedBuckets() {
    return UNUSED_ROWS;
}

// The result is a list of key texts without rows, so an entry here has no cloud flag, stems or
// factory of its own.
std::span<const char* const> BucketKeyTable::UnregisteredKeys() {
    return UNREGISTERED_KEYS;
}

std::span<const char* const> BucketKeyTable::PlainKeys() {
    return PLAIN_KEYS;
}

// The text must equal bucketKey, not the class name or the constant's name. Postcards finds its
// row, for example, while POSTCARDS and BucketPostcards give null. The pointer refers to the
// static table, so the caller must not delete it.
const Row* BucketKeyTable::Find(std::string_view bucketKey) {
    // The lists are searched one after another and the first match ends the search. BUCKET_XP
    // passes the three back-end rows and is found as the seventh core row, the tenth comparison.
    // Bucket keys must be unique across all four lists, since a repeated one would hide the later
    // row.
    for (std::span<const Row> rows : {BackEndBuckets(), CoreBuckets(), GameBuckets(), UnusedBuckets()}) {
        for (const Row& row : rows) {
            // With a string_view on the left this compares characters, not pointers, so a key read
            // from a file or a server matches as well as the constant does.
            if (bucketKey == row.bucketKey) {
                return &row;
            }
        }
    }
    // Reached after all 34 rows have been compared, as happens for an empty or unknown key.
    // Callers have to check for null before using the row.
    return nullptr;
}

// Each call builds a new bucket that the caller owns. No record is kept of what was created, so
// two calls with the same row give two independent objects.
std::unique_ptr<BucketBase> BucketKeyTable::CreateBucket(const Row& row) {
    // The row is passed to its own factory because Make needs it to construct the class, just as
    // the fallback gives it to BucketBase. For example, the BUCKET_GAME_PLAY row yields a
    // BucketGamePlay, and the BUCKET_FTUE row, whose factory is null, yields a BucketBase. A class
    // that overrides hooks must therefore be named in its row, or its overrides never run.
    return row.create != nullptr ? row.create(row) : std::make_unique<BucketBase>(row);
}
