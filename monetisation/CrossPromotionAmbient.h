#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "monetisation/CrossPromotion.h"

#include <string>
#include <vector>

// An in-screen promotion slot: plays its placement on and on while the screen shows it, and stays
// hidden without the network, a placement or when the placement's rules say no.
class CrossPromotionAmbient : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Widgets/CrossPromotionAmbient";
    static constexpr const char* EVENT_CLICKED = "ambient_video_clicked";

    // Called by the host right after it made the slot, before the slot starts.
    void Init(const std::string& crossPromoLocation, const std::string& analyticsLocation,
              std::vector<CrossPromotion::VisualDependency> dependencies);
    // Bound to the slot's button.
    void PressedButton();

    CrossPromotion* Player() const { return m_crossPromotion.Get(); }

protected:
    void OnStarted() override;
    void OnEnabled() override;

private:
    void TryToPlay();

    Engine::Ref<CrossPromotion> m_crossPromotion;
    std::string m_crossPromoLocation;
    std::string m_analyticsLocation;
    std::vector<CrossPromotion::VisualDependency> m_visualDependencies;
    bool m_started = false;
    bool m_lookedUp = false;
    bool m_initialised = false;
};
