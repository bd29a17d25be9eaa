#pragma once

#include "core/BaseBehaviour.h"
#include "shell/HapticFeedbackManager.h"

#include <string>

namespace Core::Utils {

// Placed on animated objects: authored animation events play a sound or a haptic through it, by
// method name ("AnimEventPlaySound" with the sound's name, "AnimEventHaptic" with the haptic type by
// name or number).
class AnimAudio : public BaseBehaviour {
public:
    void AnimEventPlaySound(const std::string& sound);
    void AnimEventHaptic(HapticFeedbackManager::Type type);

protected:
    void OnCreated() override;
};

} // namespace Core::Utils
