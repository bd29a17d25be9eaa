#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class GameObject;
class Image;
class Sprite;
class Text;
} // namespace Engine

namespace Platform {

class MediationRing;

// The mediation stand-in's presence in the frame loop: one object kept across scene loads that runs
// the SDK's clock every frame (unscaled time, still while the application is paused) and draws what
// the SDK shows over every screen: the full-screen cards and the banner strip. While a card is up
// its backdrop takes every pointer hit, so nothing of the game below can be touched.
//
// The UI hangs under a root canvas of its own, active only while a card or the banner shows (so a
// search for the game's canvas never finds it otherwise).
class MediationOverlay final : public Engine::Behaviour {
public:
    static constexpr const char* OBJECT_NAME = "MediationSdk";
    // Above every screen and popup of the game, below the developer's debug menu.
    static constexpr int SORTING_ORDER = 29000;
    static constexpr float BANNER_HEIGHT = 170.0f;

    // The overlay, made on first need.
    static MediationOverlay* Ensure();
    // Destroys the overlay if there is one (the SDK's reset).
    static void Forget();
    static MediationOverlay* Current();

    // What the card and the strip show now (tests and pictures find them by these names).
    Engine::GameObject* GetCanvasObject() const;
    Engine::GameObject* GetCard() const;
    Engine::GameObject* GetBanner() const;
    // The card's close button now: a rewarded video's skip button while it counts down; else the
    // close button (inactive until it may be pressed).
    Engine::GameObject* GetCloseButton() const;
    // The number in the countdown ring ("" once it is hidden).
    std::string GetCountdownText() const;

protected:
    void OnFrame() override;
    void OnAppPause(bool paused) override;

private:
    void Sync();
    void BuildCanvas();
    void BuildCard();
    void BuildBanner();
    void UpdateCard();
    void UpdateBanner();
    std::shared_ptr<Engine::Sprite> Artwork(bool icon);

    bool m_paused = false;
    Engine::Ref<Engine::GameObject> m_canvas;
    Engine::Ref<Engine::GameObject> m_card;
    Engine::Ref<Engine::GameObject> m_banner;
    Engine::Ref<Engine::GameObject> m_close;
    Engine::Ref<Engine::GameObject> m_skip;
    Engine::Ref<Engine::GameObject> m_badge;
    Engine::Ref<Engine::GameObject> m_ringObject;
    Engine::Ref<MediationRing> m_ring;
    Engine::Ref<Engine::Text> m_ringText;
    Engine::Ref<Engine::Image> m_progressFill;
    Engine::Ref<Engine::Text> m_progressLabel;
    Engine::Ref<Engine::Image> m_bannerBackground;
    uint64_t m_cardSerial = 0;
    bool m_rewardShown = false;
    int m_shownSeconds = 0;
    std::string m_picturePath;
    std::shared_ptr<Engine::Sprite> m_picture;
};

} // namespace Platform
