#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "shell/PopupBase.h"

#include <string>

namespace Engine {
class Text;
}

// A question with a yes and a no button; the answer goes to the callback. The back key never
// closes it: the player has to answer.
class PopupYesNo : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "PopUps/PopupYesNo";
    static constexpr const char* YES_KEY = "PopupYesNo.Yes";
    static constexpr const char* NO_KEY = "PopupYesNo.No";
    static constexpr int YES = 0;
    static constexpr int NO = 1;

    // Set in the template.
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::Text> m_body;
    Engine::Ref<Engine::Text> m_confirm;
    Engine::Ref<Engine::Text> m_cancel;
    Engine::Ref<Engine::GameObject> m_yesButton;
    Engine::Ref<Engine::GameObject> m_noButton;
    bool m_autoClose = true;

    // Empty button texts take the localised "Yes" and "No".
    PopupYesNo* Init(const std::string& title, const std::string& body, const std::string& confirm = "",
                     const std::string& cancel = "");
    PopupYesNo* HideNoButton();
    // The popup stays open after an answer.
    PopupYesNo* NotAutoClose();

    // Bound to the buttons. Ignored once the popup is closing.
    void PressedYes();
    void PressedNo();

    void OnBackPressed() override {}

private:
    void Answer(int answer);
};
