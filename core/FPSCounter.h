#pragma once

#include "core/BaseBehaviour.h"
#include "engine/ui/UISystem.h"

#include <string>

// Draws a smoothed frame time and frame rate across the top of the screen, over everything else.
class FPSCounter : public Core::Utils::BaseBehaviour {
public:
    float deltaTime = 0.0f;

    // "16.7 ms (60 fps)" for a smoothed frame time.
    static std::string FormatLabel(float deltaTime);

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    Engine::UISystem::OverlayId m_overlay = 0;
};
