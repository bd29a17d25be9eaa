#include "shell/PopupBase.h"

#include "core/SingletonRegistry.h"
#include "core/TextExtensions.h"
#include "core/UITextLabel.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"
#include "shell/GeneralEvents.h"
#include "shell/LocalisationManager.h"
#include "shell/ScreenManager.h"
#include "shell/UIAnimator.h"
#include "shell/UIEvents.h"

#include <string>

namespace Core::Utils {

Engine::GameObject* PopupBase::OpenTemplate(std::string_view path) {
    static const bool registered = [] {
        // The counts belong to one run of the game; a test that boots again starts from none.
        SingletonRegistry::Register([] {
            s_popupsActive = 0;
            s_popupPending = false;
        });
        return true;
    }();
    (void)registered;

    if (!Engine::Resources::HasTemplate(path)) {
        Engine::Log::Error("PopupBase: no popup template '" + std::string(path) + "'");
        return nullptr;
    }
    ++s_popupsActive;
    s_popupPending = false;
    UIEvents::SendPopUpOpening();

    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    Engine::GameObject* canvas = screens != nullptr ? screens->GetCanvasObject() : nullptr;
    Engine::GameObject* object = Engine::Resources::Instantiate(path, canvas);
    if (object == nullptr) {
        // A builder that made nothing: nothing is open after all.
        --s_popupsActive;
        return nullptr;
    }
    // Above the screens and above earlier popups.
    object->SetAsLastSibling();
    if (PopupBase* popup = object->GetComponent<PopupBase>()) {
        popup->m_counted = true;
    }
    return object;
}

void PopupBase::Attach(Callback callback) {
    m_callback = std::move(callback);
    if (!m_hearsBack) {
        Events::GeneralEvents::SystemBackPressed.Subscribe<&PopupBase::OnBackPressed>(this);
        m_hearsBack = true;
    }
}

void PopupBase::StopHearingBack() {
    if (m_hearsBack) {
        Events::GeneralEvents::SystemBackPressed.Unsubscribe<&PopupBase::OnBackPressed>(this);
        m_hearsBack = false;
    }
}

void PopupBase::Close() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    --s_popupsActive;
    m_counted = false;
    PlaySound(AUDIO_CLOSE);
    Engine::GameObject* object = GetGameObject();
    UI::UIAnimator* animator = object->GetComponent<UI::UIAnimator>();
    if (animator != nullptr && object->IsActiveInHierarchy()) {
        Engine::Ref<Engine::GameObject> doomed(object);
        animator->PlayAnimation(
            ANIM_OUTRO, [doomed] { Engine::Object::Destroy(doomed.Get()); }, 0.0f, false);
    } else {
        // An inactive popup can play no outro: it goes at once.
        Engine::Object::Destroy(object);
    }
    StopHearingBack();
}

void PopupBase::OnBackPressed() {
    if (s_popupsActive == 1) {
        Close();
    }
}

void PopupBase::OnDestroyed() {
    RequestBaseBehaviour::OnDestroyed();
    // Destroyed without closing (its canvas or scene went): it is no longer open.
    if (m_counted) {
        --s_popupsActive;
        m_counted = false;
    }
    StopHearingBack();
}

void PopupBase::PlaySound(std::string_view clipName) {
    // Only through the manager the boot list made: a sound never creates one.
    if (!Audio::AudioManager::IsInitialized()) {
        return;
    }
    if (Audio::AudioManager* audio = Audio::AudioManager::Instance()) {
        audio->PlayOneShot(clipName, AudioChannels::CHANNEL_SFX, 1.0f);
    }
}

void PopupBase::SetLabelText(Engine::Text* label, const std::string& text) {
    if (label == nullptr) {
        return;
    }
    const std::string& language = Localisation::LocalisationManager::Instance().GetCurrentLanguageID();
    label->SetRightToLeft(language.starts_with("ar"));
    // Shaped Arabic is in display order, so its lines are broken from the end of the text.
    UITextLabel adapter(label);
    TextExtensions::ArabicLeftCarriageReturn(adapter, text, language);
}

} // namespace Core::Utils
