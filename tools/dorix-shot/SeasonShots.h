#pragma once

// The seasonal competition's popups over the start screen, with a competition made on the spot.
//
//   dorix-shot --scene Shots/SeasonJoin --frames 40 --out docs/season-join-popup.png
//   dorix-shot --scene Shots/SeasonResults --frames 40 --out docs/season-results.png
//   dorix-shot --scene Shots/SeasonGoal --frames 40 --out docs/season-goal-widget.png
class SeasonShots {
public:
    static void Register();

    SeasonShots() = delete;
};
