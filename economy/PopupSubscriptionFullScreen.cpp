/*
 * Presents the subscription offer and passes one answer to its caller. Init fills the text and
 * decides which buttons are usable, OnStartPressed hands the product to the Purchase function, and
 * both a completed purchase and "not now" end in Answer. The opened and closed events follow the
 * popup's creation and destruction.
 */
#include "economy/PopupSubscriptionFullScreen.h"

#include "engine/net/UrlOpener.h"
#include "shell/TextManager.h"
#include "shell/UIEvents.h"

void PopupSubscriptionFullScreen::OnCreated() {
    PopupBase::OnCreated();
    UIEvents::SendSubscriptionOpened();
}

void PopupSubscriptionFullScreen::OnDestroyed() {
    UIEvents::SendSubscriptionClosed();
    PopupBase::OnDestroyed();
}

void PopupSubscriptionFullScreen::Init(const TarvoObjects::GameSettings::SubscriptionSettings& settings) {
    m_productID = settings.productID.value_or(std::string());
    m_privacyLink = settings.privacyAndTermsLink.value_or(std::string());
    std::string body = Core::Localisation::TextManager::Get("Subscription.Body");
    // The marker is three characters long and its first occurrence is replaced: with a period of
    // 7, "{0} days" becomes "7 days". A text without the marker is shown unchanged.
    if (const auto at = body.find("{0}"); at != std::string::npos) {
        body.replace(at, 3, std::to_string(settings.trialPeriodLength));
    }
    SetLabelText(m_body.Get(), body);
    if (Engine::GameObject* start = m_startButton.Get()) {
        start->SetActive(Purchase != nullptr && !m_productID.empty());
    }
    if (Engine::GameObject* privacy = m_privacyButton.Get()) {
        privacy->SetActive(Engine::Net::UrlOpener::IsAllowed(m_privacyLink));
    }
}

void PopupSubscriptionFullScreen::OnStartPressed() {
    // Repeats the conditions that Init used for the button, and m_purchasing holds off a second
    // purchase until the first has answered.
    if (IsClosing() || m_purchasing || !Purchase || m_productID.empty()) {
        return;
    }
    m_purchasing = true;
    Engine::Ref<PopupSubscriptionFullScreen> self(this);
    Purchase(m_productID, [self](bool bought) {
        if (PopupSubscriptionFullScreen* popup = self.Get()) {
            popup->m_purchasing = false;
            // Without a purchase the popup stays open, and the player can try again.
            if (bought) {
                popup->Answer(SUBSCRIBED);
            }
        }
    });
}

void PopupSubscriptionFullScreen::OnNotNowPressed() {
    Answer(CLOSED);
}

void PopupSubscriptionFullScreen::OnPrivacyPressed() {
    Engine::Net::UrlOpener::Open(m_privacyLink);
}

// The closing test keeps a late purchase result from sending a second answer after "not now".
void PopupSubscriptionFullScreen::Answer(int answer) {
    if (IsClosing()) {
        return;
    }
    if (m_callback) {
        m_callback(answer);
    }
    Close();
}
