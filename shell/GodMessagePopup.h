#pragma once

#include "engine/Ref.h"
#include "shell/PopupBase.h"

#include <string>

namespace Engine {
class Text;
}

namespace UI::Popups {

// A plain message with a title; closes on its button or the back key.
class GodMessagePopup : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Popups/GodMessagePopup";

    // Set in the template.
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::Text> m_body;

    void Init(const std::string& title, const std::string& body);
};

} // namespace UI::Popups
