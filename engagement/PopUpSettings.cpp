/*
 * Runs the settings popup: on opening, each switch is drawn from the state its manager reports,
 * and a toggle flips the drawn state and then passes it to the manager. SettingsSwitch only holds
 * and draws a value, so the toggle methods have to apply it. A manager that is not initialised
 * counts as on and is skipped when a switch changes. The social buttons follow the login state,
 * and the column is laid out again when their visibility is set.
 */
#include "engagement/PopUpSettings.h"

#include "backend/PlayerHandler.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/ShopScreen.h"
#include "engagement/FacebookAuth.h"
#include "engagement/FacebookHelper.h"
#include "engine/GameObject.h"
#include "engine/net/UrlOpener.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/TextManager.h"
#include "shell/WidgetKit.h"

#include <cstdio>

namespace {

Core::Audio::AudioManager* Audio() {
    return Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr;
}

Core::Utils::HapticFeedbackManager* Haptics() {
    return Core::Utils::HapticFeedbackManager::IsInitialized()
               ? Core::Utils::HapticFeedbackManager::Instance()
               : nullptr;
}

// Replaces the first "{0}" only, 3 being the length of that mark; text without it comes back
// unchanged.
std::string Format(std::string text, const std::string& argument) {
    const std::size_t at = text.find("{0}");
    if (at != std::string::npos) {
        text.replace(at, 3, argument);
    }
    return text;
}

// Offset to either side of 0, so the knob moves 90 units between off at -45 and on at 45.
constexpr float KNOB_TRAVEL = 45.0f;

bool AppInviteActive() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings != nullptr && settings->fbAppInviteActive;
}

void SetShown(const Engine::Ref<Engine::Button>& button, bool shown) {
    if (Engine::Button* live = button.Get()) {
        live->GetGameObject()->SetActive(shown);
    }
}

} // namespace

void SettingsSwitch::Show(bool value) {
    on = value;
    if (Engine::Image* image = track.Get()) {
        image->SetColor(value ? WidgetKit::POSITIVE : Engine::ColorF::FromRgba(0xB9BCD6FF));
    }
    if (Engine::GameObject* object = knob.Get()) {
        Engine::RectTransform::Of(object)->SetAnchoredPosition({value ? KNOB_TRAVEL : -KNOB_TRAVEL, 0.0f});
    }
}

void PopUpSettings::OnStarted() {
    PopupBase::OnStarted();
    OnSettingsOpened();
}

void PopUpSettings::OnSettingsOpened() {
    PlaySound("ButtonPositive");
    const Core::Audio::AudioManager* audio = Audio();
    SetSFXToggleInitState(audio == nullptr || audio->SFXEnabled());
    m_musicToggle.Show(audio == nullptr || audio->MusicEnabled());
    const Core::Utils::HapticFeedbackManager* haptics = Haptics();
    m_hapticsToggle.Show(haptics == nullptr || haptics->HapticEnabled());
    ShowSocialButtons(Core::Facebook::FacebookHelper::IsLoggedIn());
    Core::Analytics::Dispatcher::SendEvent("settings_opened");
}

void PopUpSettings::ShowSocialButtons(bool loggedIn) {
    SetShown(m_settingsButtonConnectFb, !loggedIn);
    SetShown(m_settingsButtonInviteFriends, loggedIn && AppInviteActive());
    LayOutColumn();
}

// Hidden buttons take no slot, so this has to run after visibility is set. With a top of 0, a
// height of 120 and a step of 150, the shown buttons stand at -60, -210 and -360, whichever
// entries they are.
void PopUpSettings::LayOutColumn() {
    float y = m_columnTop - COLUMN_BUTTON_HEIGHT / 2;
    for (const auto& ref : m_buttonColumn) {
        Engine::RectTransform* rect = ref.Get();
        if (rect != nullptr && rect->GetGameObject()->IsActiveSelf()) {
            rect->SetAnchoredPosition({0.0f, y});
            y -= m_columnStep;
        }
    }
}

void PopUpSettings::OnConnectToFacebook() {
    Engine::Button* connect = m_settingsButtonConnectFb.Get();
    if (connect == nullptr || !connect->GetInteractable()) {
        return; // a login is under way
    }
    // The disabled button is the lock that stops a second login; the callback without arguments
    // opens it again.
    connect->SetInteractable(false);
    // The popup may be gone by the time the login answers.
    Engine::Ref<PopUpSettings> self(this);
    FacebookAuth::Login(
        [self] {
            if (PopUpSettings* popup = self.Get()) {
                if (Engine::Button* button = popup->m_settingsButtonConnectFb.Get()) {
                    button->SetInteractable(true);
                }
            }
        },
        [self](FacebookAuth::LoginType) {
            if (PopUpSettings* popup = self.Get()) {
                popup->ShowSocialButtons(true);
            }
        });
}

void PopUpSettings::OnInviteFriends() {
    FacebookAuth::CheckReadPermissionsOrLogin(
        [] {},
        [](FacebookAuth::LoginType) {
            Core::Utils::SaveDataManager::SetInt(SaveKeys::Facebook::FB_LOGGED_IN, 1);
            // The answer is not used; the desktop's answer is always false.
            Core::Facebook::FacebookHelper::SendAppInvite(
                ShopScreen::AppLink,
                Core::Localisation::TextManager::Get("ShopScreen.FacebookInviteImageURL"), [](bool) {});
        });
}

// Draws the switch and brings the stored value into line with it. With no key and sound on, 1
// differs from 0, so 1 is stored and the event sent; the next opening finds 1 and does neither.
void PopUpSettings::SetSFXToggleInitState(bool isOn) {
    m_audioToggle.Show(isOn);
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // A missing key reads as off here, so the first opening stores what the player hears.
    if (isOn != (store.GetInt(SaveKeys::Plain::AUDIO, 0) == 1)) {
        store.SetInt(SaveKeys::Plain::AUDIO, isOn ? 1 : 0);
        Core::Analytics::Dispatcher::SendEvent("pause_menu_sound", "enabled", isOn);
    }
}

void PopUpSettings::ToggleSFX() {
    const bool on = !m_audioToggle.on;
    m_audioToggle.Show(on);
    Core::Audio::AudioManager* audio = Audio();
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // A manager already in the wanted state needs no new stored value and no event; without a
    // manager the choice is still stored.
    if (audio == nullptr || on != audio->SFXEnabled()) {
        store.SetInt(SaveKeys::Plain::AUDIO, on ? 1 : 0);
        Core::Analytics::Dispatcher::SendEvent("pause_menu_sound", "enabled", on);
    }
    if (audio != nullptr) {
        // The click is heard whichever way the switch went.
        audio->SetSFXEnable(true, false, false);
        PlaySound(on ? "ButtonPositive" : "ButtonNegative");
        // Reads the key that was written above, so the write has to come first.
        audio->SetAudioEnable(store.GetInt(SaveKeys::Plain::AUDIO, 1) == 1, false);
        audio->SetSFXEnable(on, true);
        // Music follows the sound switch in both directions: turning sound on also turns on music
        // that had been switched off by itself.
        audio->SetMusicEnable(on, true);
    }
    m_musicToggle.Show(on);
}

void PopUpSettings::ToggleMusic() {
    const bool on = !m_musicToggle.on;
    m_musicToggle.Show(on);
    PlaySound(on ? "ButtonPositive" : "ButtonNegative");
    if (Core::Audio::AudioManager* audio = Audio()) {
        audio->SetMusicEnable(on, true);
    }
}

void PopUpSettings::ToggleHaptics() {
    const bool on = !m_hapticsToggle.on;
    m_hapticsToggle.Show(on);
    PlaySound(on ? "ButtonPositive" : "ButtonNegative");
    if (Core::Utils::HapticFeedbackManager* haptics = Haptics()) {
        haptics->SetHapticEnable(on, true);
    }
    // The new setting is applied first, so the pulse comes with haptics already on; switching off
    // gives none.
    if (on) {
        Core::Utils::HapticFeedbackManager::SELECTION_HAPTIC.Trigger();
    }
}

void PopUpSettings::OnSettingsClosed() {
    if (IsClosing()) {
        return;
    }
    PlaySound("ButtonNegative");
    Close();
}

void PopUpSettings::OnBackPressed() {
    PopupBase::OnBackPressed();
}

std::string PopUpSettings::MyEscapeURL(const std::string& text) {
    std::string escaped;
    // The unsigned type keeps bytes above 127 positive; a negative value would print as a longer
    // hex number and be cut short in the buffer. UTF-8 text is escaped byte by byte, so the two
    // bytes 0xC3 0xA9 become "%C3%A9".
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero: a space, 0x20,
            // gives "%20".
            char buffer[4];
            std::snprintf(buffer, sizeof(buffer), "%%%02X", c);
            escaped += buffer;
        }
    }
    return escaped;
}

// The player ID goes into the body before the escaping, so a mark such as & in the ID or the texts
// cannot end a field early. The recipient is joined in as it stands.
std::string PopUpSettings::FeedbackEmailLink() {
    using Core::Localisation::TextManager;
    return "mailto:" + TextManager::Get("StartScreen.EmailRecipient") +
           "?subject=" + MyEscapeURL(TextManager::Get("StartScreen.EmailSubject")) + "&body=" +
           MyEscapeURL(Format(TextManager::Get("StartScreen.EmailBody"), PlayerHandler::GetPlayerID()));
}

void PopUpSettings::CreateFeedbackEmail() {
    PlaySound("ButtonPositive");
    Engine::Net::UrlOpener::Open(FeedbackEmailLink(), true);
    Core::Analytics::Dispatcher::SendEvent("email_feedback_clicked");
}

void PopUpSettings::OnPrivacyPolicyPressed() {
    PlaySound("ButtonPositive");
    const Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    // The conditional gives a temporary, which the const reference keeps alive until the method
    // returns.
    const auto& settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    if (settings != nullptr && settings->gdpr != nullptr && settings->gdpr->privacyPolicyLink) {
        // The opener refuses anything but https.
        Engine::Net::UrlOpener::Open(*settings->gdpr->privacyPolicyLink);
    }
}
