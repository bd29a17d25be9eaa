#pragma once

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Sprite;
}

namespace Tarvo {
class CrossPromotionLocation;
}

// Plays a placement's promotions in a view: each ad's still picture for its time (the desktop has no
// video decoder, so a cached video shows as its still), an empty slot as a pause, and the rotation
// through the placement's ads. A tap opens the promoted game's store page.
class CrossPromotion : public Core::Utils::BaseBehaviour {
public:
    using Callback = std::function<void()>;
    struct VisualDependency {
        // Shown with the promotion when true; hidden while it shows when false.
        bool show = true;
        Engine::Ref<Engine::GameObject> object;
    };

    static constexpr const char* AUDIO_SFX_CONFIRM = "AUDIO_SFX_CONFIRM";
    static constexpr float FADE_TIME = 0.5f;
    // The still's time when neither the ad nor the settings give one.
    static constexpr std::int64_t DEFAULT_IMAGE_DISPLAY_MS = 5000;

    // Set by the template.
    Engine::Ref<Engine::Image> m_image;
    // Shown while the promotion shows; may be none (the player's object then goes when it cannot play).
    Engine::Ref<Engine::GameObject> m_visualContainer;

    void Initialize(const std::string& location, std::vector<VisualDependency> visualDependencies);
    // Plays the current ad; continuedPlay goes on through the rotation for ever.
    void PlayAd(Callback videoPlayedCallback, Callback videoErrorCallback, bool continuedPlay);
    bool HasVideosToShow() const;
    std::string GetCurrentAdAnalyticName() const;
    void Show();
    void Hide();
    // There is no sound to mute: stills play silent. Kept for the hosts' calls.
    void Mute(bool mute) { m_muted = mute; }
    // Bound to the view's button.
    void PressedAdd();

    const std::string& Location() const { return m_adLocation; }
    int CurrentLoopCounter() const { return m_currentLoopCounter; }
    bool IsImageLoading() const { return m_imageLoading; }
    // Still pictures asked for (tests: a replay shows the one it has).
    int ImageLoadsStarted() const { return m_imageLoadsStarted; }

protected:
    void OnDestroyed() override;

private:
    Tarvo::CrossPromotionLocation* GetLocation() const;
    void PlayAdInternal(bool replay);
    void GoOn();
    void LoadImage();
    Engine::Routine ShowImage();
    Engine::Routine EmptySlot(std::int64_t ms);
    std::string CancelKey() const;

    std::string m_adLocation;
    int m_currentLoopCounter = 0;
    bool m_continuedPlay = false;
    bool m_muted = false;
    Callback m_videoPlayedCallback;
    Callback m_videoErrorCallback;
    std::shared_ptr<Engine::Sprite> m_texture;
    bool m_imageLoading = false;
    int m_imageLoadsStarted = 0;
    std::vector<VisualDependency> m_visualDependencies;
};
