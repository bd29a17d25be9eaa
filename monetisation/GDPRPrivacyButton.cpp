/*
 * Shows its game object only if the one-tap consent is on at creation, and opens the privacy popup
 * when pressed. The check is made once, so a later change in the manager does not by itself update
 * an existing button.
 */
#include "monetisation/GDPRPrivacyButton.h"

#include "engine/GameObject.h"
#include "monetisation/ConsentAnswer.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/PopUpGDPRPrivacy.h"

bool GDPRPrivacyButton::IsOffered() {
    const Core::GDPR::GDPRManager* manager = Core::GDPR::ConsentAnswer::Manager();
    return manager != nullptr && manager->IsGDPROneTap();
}

void GDPRPrivacyButton::OnCreated() {
    BaseBehaviour::OnCreated();
    GetGameObject()->SetActive(IsOffered());
}

void GDPRPrivacyButton::OnPrivacyButtonPressed() {
    Core::Utils::PopupBase::ShowPopup<UI::Popups::PopUpGDPRPrivacy>(
        UI::Popups::PopUpGDPRPrivacy::TEMPLATE_PATH);
}
