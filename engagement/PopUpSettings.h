#pragma once

#include "engine/Ref.h"
#include "shell/PopupBase.h"

#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Image;
class RectTransform;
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
// toggle), music alone, haptics, connecting to the social network or inviting friends there, the
// feedback e-mail and the privacy policy.
class PopUpSettings : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpSettings";
    static constexpr float LAYOUT_SPACING = 250.0f;

    // Set in the template.
    SettingsSwitch m_audioToggle;
    SettingsSwitch m_musicToggle;
    SettingsSwitch m_hapticsToggle;
    Engine::Ref<Engine::Button> m_settingsButtonConnectFb;
    Engine::Ref<Engine::Button> m_settingsButtonInviteFriends;
    static constexpr float COLUMN_BUTTON_HEIGHT = 120.0f;
    // The button column top to bottom: the shown ones stand m_columnStep apart, the first one's top
    // edge at m_columnTop.
    std::vector<Engine::Ref<Engine::RectTransform>> m_buttonColumn;
    float m_columnTop = 0.0f;
    float m_columnStep = 150.0f;

    void OnSettingsOpened();
    void SetSFXToggleInitState(bool isOn);
    // The switches' buttons.
    void ToggleSFX();
    void ToggleMusic();
    void ToggleHaptics();
    void OnSettingsClosed();
    void CreateFeedbackEmail();
    void OnConnectToFacebook();
    void OnInviteFriends();
    void OnPrivacyPolicyPressed();
    void OnBackPressed() override;

    // URL form escaping with spaces as "%20", never "+".
    static std::string MyEscapeURL(const std::string& text);
    static std::string FeedbackEmailLink();

protected:
    void OnStarted() override;

private:
    // Connect while logged out; invite once logged in, when the settings offer invites.
    void ShowSocialButtons(bool loggedIn);
    void LayOutColumn();
};
