/*
 * Walks the player through a small state machine of consent pages and ends with one yes or no.
 * Created sets both switches off and shows the opening page; the switch callbacks keep two flags
 * that unlock the buttons. m_currentState names the page in view, while the information page lies
 * over it without changing the state, so going back can restore it. The final choices meet in
 * OnAgreePressed, which writes the answer and calls ClosePopup to hand it back, report the policy
 * choice and close.
 */
#include "monetisation/PopUpGDPROneTap.h"

#include "core/Date.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "monetisation/ConsentAnswer.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "monetisation/GDPRToggleBox.h"
#include "shell/TextManager.h"
#include "shell/UIEvents.h"

namespace UI::Popups {

namespace {

namespace Names = Core::Analytics::Events;
using Core::GDPR::ConsentAnswer;
using Core::Localisation::TextManager;

// Replaces the first {0} only, and the 3 is the length of that mark: "Welcome to {0}!" becomes
// "Welcome to " plus the game's name plus "!". A text without the mark comes back unchanged.
std::string WithGameName(const std::string& key) {
    std::string text = TextManager::Get(key);
    const std::size_t at = text.find("{0}");
    if (at != std::string::npos) {
        text.replace(at, 3, TextManager::Get("Generic.GameName"));
    }
    return text;
}

} // namespace

void PopUpGDPROneTap::Created() {
    m_currentState = State::OPENING_PAGE;
    Engine::Ref<PopUpGDPROneTap> ref(this);
    if (GDPRToggleBox* policy = m_policyToggle.Get()) {
        // Both switches start off, matching the initial false of the two agreed flags. The
        // callbacks go through a Ref so that a switch outliving the popup cannot reach a dead
        // object.
        policy->Config(false, "GDPR.OneTapPolicyToggleDesc", [ref](bool status) {
            if (PopUpGDPROneTap* live = ref.Get()) {
                live->OnPolicyToggleChanged(status);
            }
        });
    }
    if (GDPRToggleBox* gdpr = m_gdprToggle.Get()) {
        gdpr->Config(false, "GDPR.OneTapGDPRToggleDesc", [ref](bool status) {
            if (PopUpGDPROneTap* live = ref.Get()) {
                live->OnGDPRToggleChanged(status);
            }
        });
    }
    if (Engine::Button* learnMore = m_learnMoreButton.Get()) {
        learnMore->SetInteractable(false);
    }
    if (Engine::Button* letsGo = m_letsGoButton.Get()) {
        letsGo->SetInteractable(false);
    }
    if (Engine::GameObject* info = m_infoSharingPage.Get()) {
        info->SetActive(false);
    }
    ShowPages();
}

void PopUpGDPROneTap::SetTitle(const std::string& key) {
    SetLabelText(m_title.Get(), WithGameName(key));
}

void PopUpGDPROneTap::ShowTitle(bool shown) {
    if (Engine::Text* title = m_title.Get()) {
        title->GetGameObject()->SetActive(shown);
    }
}

void PopUpGDPROneTap::ShowPages(bool hideAll) {
    for (std::size_t i = 0; i < PAGE_COUNT; ++i) {
        if (Engine::GameObject* page = m_pages[i].Get()) {
            // The state's number is the page's index, so m_pages must be filled in the order of
            // State: LEARN_MORE_PAGE = 1 shows m_pages[1] and hides the other three. With hideAll
            // none is shown, yet the state is kept for the way back.
            page->SetActive(!hideAll && static_cast<int>(i) == static_cast<int>(m_currentState));
        }
    }
}

bool PopUpGDPROneTap::IsInfoPageShown() const {
    const Engine::GameObject* info = m_infoSharingPage.Get();
    return info != nullptr && info->IsActiveSelf();
}

void PopUpGDPROneTap::Configure() {
    SetTitle(m_dataLearnMore.titleKey);
    UIEvents::SendGDPRPopupDisplayed();
}

void PopUpGDPROneTap::OnPolicyToggleChanged(bool status) {
    m_policyAgreed = status;
    if (Engine::Button* learnMore = m_learnMoreButton.Get()) {
        learnMore->SetInteractable(status);
    }
    UpdateLetsGo();
}

void PopUpGDPROneTap::OnGDPRToggleChanged(bool status) {
    m_gdprAgreed = status;
    UpdateLetsGo();
}

void PopUpGDPROneTap::UpdateLetsGo() {
    if (Engine::Button* letsGo = m_letsGoButton.Get()) {
        // Both switches are needed here. With the policy on and the other off, learn more is open
        // but let's go stays locked.
        letsGo->SetInteractable(m_policyAgreed && m_gdprAgreed);
    }
}

void PopUpGDPROneTap::OnAgreeButtonPressed() {
    Core::Analytics::Dispatcher::SendEvent(Names::GDPR_COMPLETE, "location",
                                           JsonValue(ANALYTIC_THANKS_FOR_DOWNLOADING));
    OnAgreePressed(true);
}

void PopUpGDPROneTap::OnLearnMorePressed() {
    // From another state a press only redraws the current page, without a new title or event.
    if (m_currentState == State::OPENING_PAGE) {
        m_currentState = State::LEARN_MORE_PAGE;
        SetTitle("GDPR.OneTapLearnMoreTitle");
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_LEARN_MORE);
    }
    ShowPages();
}

void PopUpGDPROneTap::OnISupportThisPressed() {
    const bool both = m_policyToggle.Get() != nullptr && m_policyToggle.Get()->GetStatus() &&
                      m_gdprToggle.Get() != nullptr && m_gdprToggle.Get()->GetStatus();
    // With both switches on this is a full agreement; otherwise the player goes on to the first
    // are-you-sure page, which is shown without the title.
    if (both) {
        OnAgreePressed(true);
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_AWESOME, "count", JsonValue(2));
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_COMPLETE, "location", JsonValue(ANALYTIC_AWESOME));
        return;
    }
    m_currentState = State::ARE_YOU_SURE_STAGE_1;
    ShowPages();
    ShowTitle(false);
    Core::Analytics::Dispatcher::SendEvent(Names::GDPR_AWESOME, "count", JsonValue(1));
}

void PopUpGDPROneTap::OnIUnderstandPressed() {
    if (m_currentState == State::ARE_YOU_SURE_STAGE_2) {
        OnAgreePressed(false);
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_COMPLETE, "location", JsonValue(ANALYTIC_NO_GDPR));
    } else if (m_currentState == State::ARE_YOU_SURE_STAGE_1) {
        m_currentState = State::ARE_YOU_SURE_STAGE_2;
    }
    // A refusal on the second page may have closed the popup by now, and its pages must then be
    // left alone. After the step from stage 1 to stage 2, this call brings up the new page.
    if (!IsClosing()) {
        ShowPages();
    }
}

void PopUpGDPROneTap::OpenInfoPage() {
    Core::Analytics::Dispatcher::SendEvent(Names::GDPR_CONSENT_GENERIC);
    ShowTitle(false);
    ShowPages(true);
    if (Engine::GameObject* info = m_infoSharingPage.Get()) {
        info->SetActive(true);
    }
    if (GDPRToggleBox* toggle = m_infoSettingsToggle.Get()) {
        // The page's own switch starts from the current state of the ads switch, so the player
        // sees the choice made so far.
        const bool on = m_gdprToggle.Get() != nullptr && m_gdprToggle.Get()->GetStatus();
        Engine::Ref<PopUpGDPROneTap> ref(this);
        toggle->Config(on, "GDPROneTap.InfoSettingsToggle", [ref](bool) {
            if (PopUpGDPROneTap* live = ref.Get()) {
                // Records that the switch was touched, not its value: turning it on and off again
                // still counts as a change in ClosePopup.
                live->m_statusChanged = true;
            }
        });
    }
}

void PopUpGDPROneTap::OnPrivacySettingsPressed() {
    OpenInfoPage();
}

void PopUpGDPROneTap::OnFixMySettingsPressed() {
    OpenInfoPage();
}

void PopUpGDPROneTap::OnSavedPressed() {
    const GDPRToggleBox* toggle = m_infoSettingsToggle.Get();
    if (toggle != nullptr && toggle->GetStatus()) {
        OnAgreePressed(true);
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_COMPLETE, "location", JsonValue(ANALYTIC_CONSENT));
        return;
    }
    // Saving with the switch off is not yet a refusal; it leads into the are-you-sure pages, where
    // OnIUnderstandPressed can give the final no.
    if (Engine::GameObject* info = m_infoSharingPage.Get()) {
        info->SetActive(false);
    }
    m_currentState = State::ARE_YOU_SURE_STAGE_1;
    ShowPages();
    ShowTitle(false);
}

void PopUpGDPROneTap::OnSettingsInfoBackPressed() {
    // OpenInfoPage hid the title. The are-you-sure pages do without it, so it returns for the
    // learn-more page.
    if (m_currentState == State::LEARN_MORE_PAGE) {
        ShowTitle(true);
    }
    ShowPages();
    if (Engine::GameObject* info = m_infoSharingPage.Get()) {
        info->SetActive(false);
    }
}

void PopUpGDPROneTap::OnLinkPressed(const std::string& link) {
    ConsentAnswer::OpenLink(link);
}

void PopUpGDPROneTap::OnPrivacyPolicyPressed() {
    ConsentAnswer::OpenPrivacyPolicy();
}

void PopUpGDPROneTap::OnAgreePressed(bool answer) {
    if (!WriteAnswer(m_dataLearnMore.version, answer)) {
        return;
    }
    if (answer) {
        if (Engine::Button* letsGo = m_letsGoButton.Get()) {
            letsGo->GetGameObject()->SetActive(false);
        }
    }
    ClosePopup();
}

void PopUpGDPROneTap::ClosePopup() {
    // Nothing is reported and the popup stays open until the answer has been handed back.
    if (!HandBackAnswer()) {
        return;
    }
    const GDPRToggleBox* policy = m_policyToggle.Get();
    // The policy choice is sent separately from the consent answer, so a player who refuses
    // consent can still be recorded as having accepted the policy. A missing switch counts as not
    // agreed.
    Server().UpdatePrivacyPolicyAgreed(m_dataLearnMore.privacyPolicyVersion,
                                       policy != nullptr && policy->GetStatus(),
                                       Core::Utils::Date::GetEpochTimeMills());
    if (m_statusChanged) {
        const GDPRToggleBox* info = m_infoSettingsToggle.Get();
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_CONSENT_GENERIC_CHANGED, "accepted_int",
                                               JsonValue(info != nullptr && info->GetStatus() ? 1 : 0));
    }
    // Close comes last, after the switches have been read for the reports above.
    Close();
}

} // namespace UI::Popups
