#pragma once

// Reports what happens in a game to the quest engine as objective events, each with a number:
//   "dice_placed" one per piece placed, "ten_made" each line of ten, "score" the points of each addition,
//   "game_played" the final score of a finished game.
// Quests of the back end name these in their objectives.
class QuestGameEvents {
public:
    static constexpr const char* DICE_PLACED = "dice_placed";
    static constexpr const char* TEN_MADE = "ten_made";
    static constexpr const char* SCORE = "score";
    static constexpr const char* GAME_PLAYED = "game_played";

    // Idempotent.
    static void Install();
    static void Uninstall();

    QuestGameEvents() = delete;
};
