#pragma once

#include "shell/PopupBase.h"

// Announces a new feature once; its one button answers 0 and closes.
class PopupWhatsNewShuffle : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpFeature";

    // Called by the opener right after the popup is shown.
    void Init();
    void OnOKPressed();
};
