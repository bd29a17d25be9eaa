#pragma once

#include "engine/Ref.h"
#include "shell/PopupBase.h"

#include <string>

namespace Engine {
class Button;
class GameObject;
class Image;
} // namespace Engine

// A two-state switch of the settings popup: its track, its knob and the button that flips it.
struct SettingsSwitch {
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> track;
    Engine::Ref<Engine::GameObject> knob;
    bool on = false;

    void Show(bool value);
};

// The settings popup of the start screen: sound (effects and music together, as the pause menu's
// toggle), music alone, haptics, the feedback e-mail and the privacy policy.
class PopUpSettings : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpSettings";
    static constexpr float LAYOUT_SPACING = 250.0f;

    // Set in the template.
    SettingsSwitch m_audioToggle;
    SettingsSwitch m_musicToggle;
    SettingsSwitch m_hapticsToggle;

    void OnSettingsOpened();
    void SetSFXToggleInitState(bool isOn);
    // The switches' buttons.
    void ToggleSFX();
    void ToggleMusic();
    void ToggleHaptics();
    void OnSettingsClosed();
    void CreateFeedbackEmail();
    void OnPrivacyPolicyPressed();
    void OnBackPressed() override;

    // URL form escaping with spaces as "%20", never "+".
    static std::string MyEscapeURL(const std::string& text);
    static std::string FeedbackEmailLink();

protected:
    void OnStarted() override;
};
