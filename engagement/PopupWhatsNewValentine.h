#pragma once

#include "engagement/PopupWhatsNew.h"

// Announces the valentine season once.
class PopupWhatsNewValentine : public PopupWhatsNew {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/ValentinesPopUp";
};
