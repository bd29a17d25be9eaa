#pragma once

#include "core/BaseBehaviour.h"
#include "shell/HapticFeedbackManager.h"

// Lets authored controls and scene objects fire haptics without code.
class HapticTrigger : public Core::Utils::BaseBehaviour {
public:
    // Fires the generator of the given type, whatever the name says.
    void TriggerLightImpactHapticFeedback(Core::Utils::HapticFeedbackManager::Type type);
    void TriggerHapticNotification(Core::Utils::HapticFeedbackManager::HapticNotifier::Type type);
};
