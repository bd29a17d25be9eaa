/*
 * Puts a single reminder strip on the root canvas and takes it away again on a close call, a timer
 * or the opening of a popup. Show makes the object and sets the static flag that refuses a second
 * one. The ways out meet in ClosePopup, which plays the outro if there is one and leaves the
 * destroying to Finish.
 */
#include "monetisation/GDPRReminderWidget.h"

#include "core/SingletonRegistry.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/WaitSeconds.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "monetisation/PopUpGDPRPrivacy.h"
#include "shell/ScreenManager.h"
#include "shell/UIEvents.h"

GDPRReminderWidget* GDPRReminderWidget::Show() {
    // A static local runs its initialiser once per process, so the reset is registered on the
    // first call to Show and not again on later ones.
    static const bool registered = [] {
        // One run of the game: a test that boots again starts with none showing.
        Core::Utils::SingletonRegistry::Register([] { s_isShowing = false; });
        return true;
    }();
    (void)registered;
    if (s_isShowing || !Engine::Resources::HasTemplate(TEMPLATE_PATH)) {
        return nullptr;
    }
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    Engine::GameObject* canvas = screens != nullptr ? screens->GetCanvasObject() : nullptr;
    Engine::GameObject* object = Engine::Resources::Instantiate(TEMPLATE_PATH, canvas);
    auto* widget = object != nullptr ? object->GetComponent<GDPRReminderWidget>() : nullptr;
    if (widget == nullptr) {
        Engine::Object::Destroy(object);
        return nullptr;
    }
    object->SetAsLastSibling();
    // Set only once the component is found, so a failed attempt leaves the flag clear and Show can
    // be tried again.
    s_isShowing = true;
    return widget;
}

void GDPRReminderWidget::OnCreated() {
    BaseBehaviour::OnCreated();
    Core::Analytics::Dispatcher::SendEvent(Core::Analytics::Events::GDPR_INTERRUPTING_POPUP, "name",
                                           JsonValue(ANALYTIC_WIDGET));
    UIEvents::PopUpOpening.Subscribe<&GDPRReminderWidget::ClosePopup>(this);
    m_listening = true;
}

void GDPRReminderWidget::OnDestroyed() {
    if (m_listening) {
        UIEvents::PopUpOpening.Unsubscribe<&GDPRReminderWidget::ClosePopup>(this);
        m_listening = false;
    }
    // However it goes (a scene load too), the next reminder may show.
    s_isShowing = false;
    BaseBehaviour::OnDestroyed();
}

void GDPRReminderWidget::Config(bool autoClose, float autoCloseTime) {
    m_closeTime = autoCloseTime;
    if (autoClose) {
        // The handle is kept so that Finish can stop the wait if the strip goes earlier.
        m_autoClose = StartRoutine(AutoClose(autoCloseTime));
    }
}

Engine::Routine GDPRReminderWidget::AutoClose(float seconds) {
    co_await Engine::WaitSeconds{seconds};
    ClosePopup();
}

void GDPRReminderWidget::ClosePopup() {
    // Closing can be asked for twice: the privacy button opens a popup, whose opening event calls
    // this, and then calls it again itself. The second call must not start the outro over.
    if (m_closing) {
        return;
    }
    m_closing = true;
    if (Engine::Button* close = m_closeButton.Get()) {
        close->SetInteractable(false);
    }
    Engine::Animator* anim = m_anim.Get();
    // Without an animator or an outro state no completion would arrive to call Finish, so the
    // strip goes at once.
    if (anim == nullptr || !anim->HasState(ANIM_GDPRREMINDERWIDGETOUTRO)) {
        Finish();
        return;
    }
    Engine::Ref<GDPRReminderWidget> ref(this);
    // The handler holds a Ref and not a bare pointer, because the widget may be destroyed before
    // the animation ends. The state name is compared so that the end of another animation does not
    // finish the strip.
    anim->SetCompletedHandler([ref](const std::string& state) {
        if (GDPRReminderWidget* live = ref.Get(); live != nullptr && state == ANIM_GDPRREMINDERWIDGETOUTRO) {
            live->Finish();
        }
    });
    anim->Play(ANIM_GDPRREMINDERWIDGETOUTRO);
}

void GDPRReminderWidget::Finish() {
    if (m_autoClose.IsRunning()) {
        StopRoutine(m_autoClose);
    }
    s_isShowing = false;
    Engine::Object::Destroy(GetGameObject());
}

void GDPRReminderWidget::OnPrivacyButtonPressed() {
    // Its opening sends this widget away too.
    Core::Utils::PopupBase::ShowPopup<UI::Popups::PopUpGDPRPrivacy>(
        UI::Popups::PopUpGDPRPrivacy::TEMPLATE_PATH);
    ClosePopup();
}
