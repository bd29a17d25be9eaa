#pragma once

#include "engine/Ref.h"
#include "shell/PopupBase.h"

#include <string>

class UITextLookup;

// Tells the player the back end could not be reached. Closes on its button or the back key.
class PopupNoConnection : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "PopUps/PopUpNoConnection";
    static constexpr const char* MENU_SELECT_SFX = "MENU_SELECT";
    static constexpr int POP_UP_CLOSED = 0;

    // Set in the template; may be none.
    Engine::Ref<UITextLookup> m_bodyTextUILookup;

    // A non-empty key replaces the body with its localised text.
    void Init(const std::string& textOverrideKey);
    // Bound to the button.
    void OnClosePressed();
};
