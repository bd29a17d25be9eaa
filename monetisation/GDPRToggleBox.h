#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"

#include <functional>
#include <string>

namespace Engine {
class Animator;
class Text;
} // namespace Engine

// The on/off switch of the consent popups with its description. Its animation runs on real time:
// the privacy popup stops the game's clock while it is open.
class GDPRToggleBox : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* ANIM_TOGGLEOFF = "ToggleOff";
    static constexpr const char* ANIM_TOGGLEON = "ToggleOn";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";

    using PressedCallback = std::function<void(bool)>;

    // Set in the template.
    Engine::Ref<Engine::Animator> m_toggle;
    Engine::Ref<Engine::Text> m_descBox;

    // text is a localisation key.
    void Config(bool isToggleOn, const std::string& text, PressedCallback pressedCallback = nullptr);
    void OnTogglePressed();
    bool GetStatus() const { return m_status; }
    void Hide();
    void Show();

private:
    void Play(const char* state);

    bool m_status = false;
    PressedCallback m_pressedCallback;
};
