#pragma once

#include "engagement/RateAppManager.h"

// The game's rating manager: its prompt is the rating widget of the screen that is showing.
class DorixRateAppManager : public RateAppManager {
public:
    // The manager, created as this class.
    static DorixRateAppManager* Instance() { return GetTypedInstance<DorixRateAppManager>(); }

    // Raises the show event unless the game was reviewed or a popup is open.
    void SendShowRateAppEvent() override;

    // The in-game review of the other phone platform: true when its settings would ask for it now.
    // Nothing is requested here; the desktop has no native review.
    static bool TryShowNativeXDicePlaced(int dicePlaced);
    // Reads the games finished from the gameplay save.
    static bool TryShowNativeXGames();
};
