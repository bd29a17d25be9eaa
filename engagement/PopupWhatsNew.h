#pragma once

#include "shell/PopupBase.h"

// A popup that announces a new feature once: banner ads stay off while it is open, and its one
// button answers 0 and closes.
class PopupWhatsNew : public Core::Utils::PopupBase {
public:
    // Called by the opener right after the popup is shown.
    virtual void Init();
    void OnOKPressed();

protected:
    void OnDestroyed() override;

private:
    void SetBannerAds(bool enabled);

    bool m_bannersOff = false;
};
