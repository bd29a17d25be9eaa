/*
 * Forwards haptic requests from scene objects to the shared static generators, which check the
 * on/off switch themselves.
 */
#include "shell/HapticTrigger.h"

using Core::Utils::HapticFeedbackManager;

void HapticTrigger::TriggerLightImpactHapticFeedback(HapticFeedbackManager::Type type) {
    // A type value outside the enum yields null and is ignored.
    if (HapticFeedbackManager::HapticFeedback* generator = HapticFeedbackManager::GetGenerator(type)) {
        generator->Trigger(false);
    }
}

void HapticTrigger::TriggerHapticNotification(HapticFeedbackManager::HapticNotifier::Type type) {
    HapticFeedbackManager::NOTIFICATION_HAPTIC.Trigger(type, false);
}
