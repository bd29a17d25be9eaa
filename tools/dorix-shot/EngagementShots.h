#pragma once

// The share-moment panel over the start screen, with a picture of a board taken by the game's own
// capture, a postcard built from a content pack made on the spot, and the friends' leaderboard.
//
//   dorix-shot --scene Shots/ShareMoment --frames 40 --out docs/share-moment.png
//   dorix-shot --scene Shots/Postcard --frames 40 --out docs/postcard.png
//   dorix-shot --scene Shots/Leaderboard --frames 20 --out docs/leaderboard.png
class EngagementShots {
public:
    static constexpr const char* SHARE_MOMENT = "Shots/ShareMoment";
    static constexpr const char* POSTCARD = "Shots/Postcard";
    static constexpr const char* LEADERBOARD = "Shots/Leaderboard";

    static void Register();

    EngagementShots() = delete;
};
