/*
 * Opening the popup freezes game time, mutes the listener, loads the stored consent into the
 * toggle and shows the main page. The toggle changes only the pending answer. Confirming an
 * agreement writes it at once, while a refusal first has to pass both are-you-sure pages. Both
 * routes end in the same confirm step, which saves, reports a changed setting and closes.
 */
#include "monetisation/PopUpGDPRPrivacy.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "monetisation/ConsentAnswer.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/GDPRToggleBox.h"

namespace UI::Popups {

namespace {

namespace Names = Core::Analytics::Events;
using Core::GDPR::ConsentAnswer;

} // namespace

void PopUpGDPRPrivacy::Created() {
    // The old time scale and volume are read before they are overwritten, since Restore has no
    // other source for them.
    m_timeScaleWhenEntering = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0.0f);
    m_volumeWhenEntering = Engine::Audio::ListenerVolume();
    Engine::Audio::SetListenerVolume(0.0f);
    m_entered = true;
    Core::Analytics::Dispatcher::SendEvent(Names::GDPR_CONSENT_SETTINGS);
    const Core::GDPR::GDPRManager* manager = ConsentAnswer::Manager();
    m_agreed = manager != nullptr && manager->HasGivenConsent();
    if (GDPRToggleBox* toggle = m_toggle.Get()) {
        Engine::Ref<PopUpGDPRPrivacy> ref(this);
        toggle->Config(m_agreed, "GDPROneTap.InfoSettingsToggle", [ref](bool status) {
            if (PopUpGDPRPrivacy* live = ref.Get()) {
                live->OnTogglePressed(status);
            }
        });
    }
    m_currentState = State::MAIN_PAGE;
    ShowPages();
}

void PopUpGDPRPrivacy::ShowPages() {
    for (std::size_t i = 0; i < PAGE_COUNT; ++i) {
        if (Engine::GameObject* page = m_pages[i].Get()) {
            // The page index must match the State value: in ARE_YOU_SURE_STAGE_1 page 1 is on, and
            // pages 0 and 2 are off.
            page->SetActive(static_cast<int>(i) == static_cast<int>(m_currentState));
        }
    }
}

void PopUpGDPRPrivacy::OnTogglePressed(bool status) {
    m_agreed = status;
    // Flipping the switch and back again still counts as a change.
    m_statusChanged = true;
}

void PopUpGDPRPrivacy::OnConfrimPressed() {
    if (m_agreed) {
        OnConfrimPressed(true);
        return;
    }
    m_currentState = State::ARE_YOU_SURE_STAGE_1;
    ShowPages();
}

void PopUpGDPRPrivacy::OnFixMySettingsPressed() {
    m_currentState = State::MAIN_PAGE;
    ShowPages();
}

void PopUpGDPRPrivacy::OnIUnderStandPressed() {
    // One handler serves both warning pages: the first press moves stage 1 to stage 2, the second
    // writes the refusal.
    if (m_currentState == State::ARE_YOU_SURE_STAGE_2) {
        OnConfrimPressed(false);
    } else if (m_currentState == State::ARE_YOU_SURE_STAGE_1) {
        m_currentState = State::ARE_YOU_SURE_STAGE_2;
        ShowPages();
    }
}

void PopUpGDPRPrivacy::OnConfrimPressed(bool agreed) {
    if (IsClosing()) {
        return;
    }
    // Through the consent manager: can-track, the providers and the listeners follow at once.
    if (const std::optional<Core::GDPR::GDPRData> data = ConsentAnswer::BootData()) {
        // The answer is stored with the version from the boot data. Without boot data nothing is
        // written, but the popup still closes.
        WriteAnswer(data->version, agreed);
    }
    if (m_statusChanged) {
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_CONSENT_SETTINGS_CHANGED, "accepted_int",
                                               JsonValue(m_agreed ? 1 : 0));
    }
    Close();
}

void PopUpGDPRPrivacy::OnLinkPressed(const std::string& link) {
    ConsentAnswer::OpenLink(link);
}

void PopUpGDPRPrivacy::OnPrivacyPolicyPressed() {
    ConsentAnswer::OpenPrivacyPolicy();
}

void PopUpGDPRPrivacy::Restore() {
    // Lets the restore run once per opening. OnDestroyed after Close would otherwise put the old
    // values over whatever was set since.
    if (!m_entered) {
        return;
    }
    m_entered = false;
    Engine::Time::SetTimeScale(m_timeScaleWhenEntering);
    Engine::Audio::SetListenerVolume(m_volumeWhenEntering);
}

void PopUpGDPRPrivacy::Close() {
    Restore();
    PopupBase::Close();
}

void PopUpGDPRPrivacy::OnDestroyed() {
    // Closed by a scene load or the end of the run: the game must not stay frozen.
    Restore();
    PopupBase::OnDestroyed();
}

} // namespace UI::Popups
