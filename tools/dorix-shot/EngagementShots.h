#pragma once

// The share-moment panel over the start screen, with a picture of a board taken by the game's own
// capture, a postcard built from a content pack made on the spot, the friends' leaderboard, and the
// settings popup logged in, and the daily roll on a skin day.
//
//   dorix-shot --scene Shots/ShareMoment --frames 40 --out docs/share-moment.png
//   dorix-shot --scene Shots/Postcard --frames 40 --out docs/postcard.png
//   dorix-shot --scene Shots/Leaderboard --frames 20 --out docs/leaderboard.png
//   dorix-shot --scene Shots/SettingsInvite --frames 40 --out docs/home-settings-invite.png
//   dorix-shot --scene Shots/DailyBonusSkin --frames 60 --out docs/home-daily-bonus-skin.png
class EngagementShots {
public:
    static constexpr const char* SHARE_MOMENT = "Shots/ShareMoment";
    static constexpr const char* POSTCARD = "Shots/Postcard";
    static constexpr const char* LEADERBOARD = "Shots/Leaderboard";
    static constexpr const char* SETTINGS_INVITE = "Shots/SettingsInvite";
    static constexpr const char* DAILY_BONUS_SKIN = "Shots/DailyBonusSkin";

    static void Register();

    EngagementShots() = delete;
};
