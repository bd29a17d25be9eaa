/*
 * Fills in a two-button question and hands the answer on as an integer. The set-up methods return
 * the popup itself so that calls can be chained. Both buttons end in Answer, which plays the
 * matching sound, calls the callback and then closes the popup.
 */
#include "shell/PopupYesNo.h"

#include "engine/ui/RectTransform.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/TextManager.h"

PopupYesNo* PopupYesNo::Init(const std::string& title, const std::string& body, const std::string& confirm,
                             const std::string& cancel) {
    using Core::Localisation::TextManager;
    SetLabelText(m_title.Get(), title);
    SetLabelText(m_body.Get(), body);
    SetLabelText(m_confirm.Get(), confirm.empty() ? TextManager::Get(YES_KEY) : confirm);
    SetLabelText(m_cancel.Get(), cancel.empty() ? TextManager::Get(NO_KEY) : cancel);
    return this;
}

PopupYesNo* PopupYesNo::HideNoButton() {
    if (Engine::GameObject* noButton = m_noButton.Get()) {
        noButton->SetActive(false);
    }
    // The one answer left stands in the middle of the card.
    if (Engine::GameObject* yesButton = m_yesButton.Get()) {
        Engine::RectTransform* rect = Engine::RectTransform::Of(yesButton);
        // Only x changes; y keeps the height the template gave the button.
        rect->SetAnchoredPosition({0.0f, rect->GetAnchoredPosition().y});
    }
    return this;
}

PopupYesNo* PopupYesNo::NotAutoClose() {
    m_autoClose = false;
    return this;
}

void PopupYesNo::PressedYes() {
    Answer(YES);
}

void PopupYesNo::PressedNo() {
    Answer(NO);
}

void PopupYesNo::Answer(int answer) {
    if (IsClosing()) {
        return;
    }
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(answer == YES ? AudioClips::ButtonPositive() : AudioClips::ButtonNegative(),
                               AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
    if (m_callback) {
        m_callback(answer);
    }
    // Read after the callback, so the callback can still call NotAutoClose to keep the popup open.
    // If the callback closed the popup itself, this second Close does nothing.
    if (m_autoClose) {
        Close();
    }
}
