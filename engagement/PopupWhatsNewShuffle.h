#pragma once

#include "engagement/PopupWhatsNew.h"

// Announces the tray's shuffle once.
class PopupWhatsNewShuffle : public PopupWhatsNew {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpFeature";

    void Init() override;
};
