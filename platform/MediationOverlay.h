#pragma once

#include "engine/Behaviour.h"

namespace Platform {

// The mediation stand-in's presence in the frame loop: one object kept across scene loads that runs
// the SDK's clock every frame (unscaled time, still while the application is paused) and draws what
// the SDK shows over every screen: the full-screen cards and the banner strip. While a card is up it
// takes the pointer from the game below.
class MediationOverlay final : public Engine::Behaviour {
public:
    static constexpr const char* OBJECT_NAME = "MediationSdk";
    // Above every screen and popup of the game, below the developer's debug menu.
    static constexpr int SORTING_ORDER = 29000;

    // The overlay, made on first need.
    static MediationOverlay* Ensure();
    // Destroys the overlay if there is one (the SDK's reset).
    static void Forget();
    static MediationOverlay* Current();

protected:
    void OnFrame() override;
    void OnAppPause(bool paused) override;

private:
    bool m_paused = false;
};

} // namespace Platform
