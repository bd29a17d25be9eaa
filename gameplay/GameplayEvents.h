#pragma once

#include "core/Event.h"
#include "gameplay/ScoreBar.h"

#include <string>

// The bus of one game on the board. A send calls every handler at once, on the main thread, with the
// list as it was when the send began. The bus keeps no other state and is never reset, so every
// subscriber leaves when it is destroyed (a destroyed behaviour is skipped anyway).
class GameplayEvents {
public:
    // A cell of the board: x the column, y the row.
    struct Vector2Int {
        int x = 0;
        int y = 0;
        bool operator==(const Vector2Int&) const = default;
    };

    using GameEvent = Core::Events::Delegate<>;
    using GameScoreEvent = Core::Events::Delegate<int>;
    using EffectPressedEvent = Core::Events::Delegate<std::string>;
    using GameOverEvent = Core::Events::Delegate<bool, ScoreBar::GameoverLocation>;
    // An undo slot; -1 is the spare tray.
    using SaveEvent = Core::Events::Delegate<int>;
    using ShuffleEvent = Core::Events::Delegate<bool, int, int>;
    using RotateTutorialEven = Core::Events::Delegate<Vector2Int>;

    static inline Core::Events::Event<> GridHasChanged;
    static inline Core::Events::Event<> TurnStarted;
    static inline Core::Events::Event<> DicePickedUp;
    static inline Core::Events::Event<> DiceDroppedbackToTray;
    static inline Core::Events::Event<> ActivateBomb;
    static inline Core::Events::Event<> ActivateCentreBomb;
    static inline Core::Events::Event<> TenMade;
    static inline Core::Events::Event<> TurnComplete;
    static inline Core::Events::Event<> StartProcessCombos;
    static inline Core::Events::Event<int> AddToScore;
    static inline Core::Events::Event<Vector2Int> RotateTutorialTriggered;
    static inline Core::Events::Event<> PieceRotated;
    static inline Core::Events::Event<bool, ScoreBar::GameoverLocation> GameOver;
    static inline Core::Events::Event<> Restart;
    static inline Core::Events::Event<std::string> EffectPressed;
    static inline Core::Events::Event<int> Undo;
    static inline Core::Events::Event<bool, int, int> TrayShuffled;
    static inline Core::Events::Event<int> Save;
    static inline Core::Events::Event<> NoMovesLeft;

    static void SendGridHasChangedEvent() { GridHasChanged.Send(); }
    static void SendTurnStartEvent() { TurnStarted.Send(); }
    static void SendDicePickedUpEvent() { DicePickedUp.Send(); }
    static void SendDiceDroppedbackToTrayEvent() { DiceDroppedbackToTray.Send(); }
    static void SendActivateBombEvent() { ActivateBomb.Send(); }
    static void SendActivateCentreBombEvent() { ActivateCentreBomb.Send(); }
    static void SendTenMadeEvent() { TenMade.Send(); }
    static void SendTurnCompleteEvent() { TurnComplete.Send(); }
    static void SendStartProcessCombosEvent() { StartProcessCombos.Send(); }
    static void SendAddToScoreEvent(int score) { AddToScore.Send(score); }
    static void SendTriggerRotateTutorialEvent(Vector2Int gridPos) { RotateTutorialTriggered.Send(gridPos); }
    static void SendPieceRotatedEvent() { PieceRotated.Send(); }
    static void SendGameOverEvent(bool triggerUI, ScoreBar::GameoverLocation location) {
        GameOver.Send(triggerUI, location);
    }
    static void SendRestartEvent() { Restart.Send(); }
    static void SendEffectPressedEvent(const std::string& effect) { EffectPressed.Send(effect); }
    static void SendUndoEvent(int undoLevel) { Undo.Send(undoLevel); }
    static void SendTrayShuffledEvent(bool coins, int cost, int dice) {
        TrayShuffled.Send(coins, cost, dice);
    }
    static void SendSaveEvent(int undoLevel) { Save.Send(undoLevel); }
    static void SendNoMovesLeftEvent() { NoMovesLeft.Send(); }

    GameplayEvents() = delete;
};
