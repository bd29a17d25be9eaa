#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "shell/PopupBase.h"

// Opened when the player has no life left: waits for the next life, or gives one for a rewarded video.
class PopupNoLives : public Core::Utils::PopupBase {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpOutofLives";
    static constexpr int CLOSED_FROM_AD = 0;
    static constexpr int CLOSED = 2;

    Engine::Ref<Engine::GameObject> m_watchVideoButton;

    void OnWatchVideoPressed();
    void OnClosePressed();
    // The back key leaves the popup open: it ends only with one of its two answers.
    void OnBackPressed() override {}

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleAvailabilityChanged(bool available);
    void HandleVideoResult(int result);

    bool m_videoShowing = false;
};
