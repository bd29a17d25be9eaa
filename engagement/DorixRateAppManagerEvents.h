#pragma once

#include "core/Event.h"

// Raised when the rating prompt should show; the start screen and the adventure map answer it.
class DorixRateAppManagerEvents {
public:
    static inline Core::Events::Event<> ShowRateApp;

    DorixRateAppManagerEvents() = delete;
};
