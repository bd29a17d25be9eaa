#include "shell/PopupPausedAfterSoftReset.h"

#include "monetisation/AdsManager.h"

#include "core/SingletonRegistry.h"
#include "engine/Time.h"
#include "shell/AudioManager.h"

namespace {

// The engine has no listener volume: silence goes through the mixer, and coming back restores the
// snapshot of the player's sound switches.
void SetGlobalAudioOn(bool on) {
    if (!Core::Audio::AudioManager::IsInitialized()) {
        return;
    }
    if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
        if (on) {
            audio->UpdateChannels();
        } else {
            audio->MuteForAds();
        }
    }
}

} // namespace

void PopupPausedAfterSoftReset::TryToShow() {
    // An advertisement that is playing keeps it away: the ad pauses the game itself.
    if (s_showing || Core::Ads::AdsManager::IsAdPlaying()) {
        return;
    }
    ShowPopup<PopupPausedAfterSoftReset>(TEMPLATE_PATH, nullptr);
}

void PopupPausedAfterSoftReset::OnCreated() {
    PopupBase::OnCreated();
    static const bool registered = [] {
        Core::Utils::SingletonRegistry::Register([] { s_showing = false; });
        return true;
    }();
    (void)registered;
    s_showing = true;
}

void PopupPausedAfterSoftReset::OnStarted() {
    PopupBase::OnStarted();
    Engine::Time::SetTimeScale(0.0f);
    SetGlobalAudioOn(false);
    m_holding = true;
}

void PopupPausedAfterSoftReset::OnClosePressed() {
    if (IsClosing()) {
        return;
    }
    SetGlobalAudioOn(true);
    PlaySound(MENU_SELECT_SFX);
    if (m_callback) {
        m_callback(POP_UP_CLOSED);
    }
    Engine::Time::SetTimeScale(1.0f);
    m_holding = false;
    s_showing = false;
    Close();
}

void PopupPausedAfterSoftReset::OnDestroyed() {
    PopupBase::OnDestroyed();
    // Gone without the button (its canvas or scene went): the game must not stay frozen and silent.
    if (m_holding) {
        m_holding = false;
        SetGlobalAudioOn(true);
        Engine::Time::SetTimeScale(1.0f);
    }
    s_showing = false;
}
