/*
 * Fixed strings for analytics event parameters, kept in one place so that senders share one
 * spelling; the text on the right is the value itself, so renaming a constant leaves the data
 * unchanged.
 */
#pragma once

// Parameter values the features send.
namespace Core::Analytics::ParamValues {

// These are const char pointers, so == compares addresses; compare the text through std::string or
// strcmp. Inline gives each constant a single definition across all the sources that include the
// header.
inline constexpr const char* ADVENTURE_SCREEN = "adventure_screen";
inline constexpr const char* ADVENTURE_LEVEL_SELECT = "adventure_level_select";
inline constexpr const char* GAMEPLAY_SCREEN = "gameplay_screen";
inline constexpr const char* OK_WITH_ADS = "ok_with_ads";
inline constexpr const char* PURCHASE = "purchase";
// Distinct from CLOSED further down, whose text is closed; swapping the two changes the reported
// value.
inline constexpr const char* CLOSE = "close";
inline constexpr const char* HOME = "home";
inline constexpr const char* COIN_SHOP = "coin_shop";
inline constexpr const char* OUT_OF_COINS_POPUP = "out_of_coins_popup";
inline constexpr const char* BUY_DICE_SKIN = "buy_dice_skin";
inline constexpr const char* SHUFFLE = "shuffle";
inline constexpr const char* UNDO = "undo";
inline constexpr const char* COINS = "coins";
inline constexpr const char* FREE = "free";
inline constexpr const char* TUTORIAL = "tutorial";
inline constexpr const char* GAME_OVER = "game_over";
inline constexpr const char* PAUSE = "pause";
inline constexpr const char* PAUSE_RETRY = "pause_retry";
inline constexpr const char* PAUSE_QUIT = "pause_quit";
inline constexpr const char* CONTINUE_NO_THANKS = "continue_no_thanks";
inline constexpr const char* ENDLESS = "endless";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* FAILED = "failed";
inline constexpr const char* RETRY = "retry";
inline constexpr const char* NEXT_LEVEL = "next_level";
inline constexpr const char* SKIP = "skip";
inline constexpr const char* AUTO_NEXT_LEVEL = "auto_next_level";
inline constexpr const char* AUTO_HOME = "auto_home";
inline constexpr const char* YES = "yes";
inline constexpr const char* NO = "no";
inline constexpr const char* ON = "on";
inline constexpr const char* OFF = "off";
inline constexpr const char* COSMETICS = "cosmetics";
inline constexpr const char* CLOSED = "closed";
// The text is roll, not rolled, so a filter on this value has to match the shorter word.
inline constexpr const char* ROLLED = "roll";
inline constexpr const char* LEVEL_FINISHED = "level_finished";
inline constexpr const char* LEVEL_SELECT = "level_select";
inline constexpr const char* SETTINGS = "settings";
inline constexpr const char* MENU = "menu";
inline constexpr const char* GAME = "game";
inline constexpr const char* VIDEO = "video";
inline constexpr const char* INTERACTIVE = "interactive";
inline constexpr const char* ALL = "all";
inline constexpr const char* PLAYER = "player";
inline constexpr const char* ENEMY = "enemy";
// Same text as HOME under a second name: in the data the two can be told apart only by the event
// or parameter that carries them.
inline constexpr const char* COINS_LOC_HOME = "home";

} // namespace Core::Analytics::ParamValues
