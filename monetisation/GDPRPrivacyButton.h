#pragma once

#include "core/BaseBehaviour.h"

// The way to the privacy settings from a screen or popup; there only when the one-tap consent is on.
class GDPRPrivacyButton : public Core::Utils::BaseBehaviour {
public:
    // Whether a button made now shows (templates size themselves by it).
    static bool IsOffered();
    void OnPrivacyButtonPressed();

protected:
    void OnCreated() override;
};
