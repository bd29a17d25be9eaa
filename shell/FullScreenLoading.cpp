/*
 * Shows one shared spinner while requests are outstanding. The widget keeps the count, and this
 * class creates it, shows it and hides it again. Each RequestSent must be matched by one
 * RequestReceived, or the spinner stays up.
 */
#include "shell/FullScreenLoading.h"

#include "engine/Resources.h"
#include "shell/ScreenManager.h"

namespace UI {

void FullScreenLoading::OnCreated() {
    SingletonBehaviour::OnCreated();
    if (IsBeingDestroyed() || IsDestroyed()) {
        return; // a second instance removed itself
    }
    CreateSpinnerWidget();
}

// The new object starts hidden and waits for the first request. If the template cannot be
// instantiated, the reference stays empty and RequestSent tries again.
void FullScreenLoading::CreateSpinnerWidget() {
    ScreenManager* screens = ScreenManager::Instance();
    Engine::GameObject* canvas = screens != nullptr ? screens->GetCanvasObject() : nullptr;
    Engine::GameObject* object = Engine::Resources::Instantiate(LoadingSpinnerWidget::TEMPLATE_PATH, canvas);
    if (object == nullptr) {
        return;
    }
    m_spinnerWidget = object->GetComponent<LoadingSpinnerWidget>();
    object->SetActive(false);
}

void FullScreenLoading::RequestSent() {
    if (!m_spinnerWidget) {
        CreateSpinnerWidget();
    }
    LoadingSpinnerWidget* widget = m_spinnerWidget.Get();
    if (widget == nullptr) {
        return;
    }
    Engine::GameObject* object = widget->GetGameObject();
    object->SetActive(true);
    widget->RequestSent(1);
    // Later siblings draw over earlier ones, so moving it to the end on each request puts it above
    // anything added since.
    object->SetAsLastSibling();
}

void FullScreenLoading::RequestReceived() {
    LoadingSpinnerWidget* widget = m_spinnerWidget.Get();
    if (widget == nullptr) {
        return;
    }
    // The count is read before this response is passed on. With two requests out, the first
    // response sees 2 and leaves the spinner up; the second sees 1 and hides it.
    const int count = widget->GetNumRequests();
    if (count > 1) {
        widget->RequestReceived(false);
    } else if (count == 1) {
        widget->RequestReceived(false);
        widget->GetGameObject()->SetActive(false);
    } else if (count == 0) {
        widget->GetGameObject()->SetActive(false);
    }
}

} // namespace UI
