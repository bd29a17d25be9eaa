/*
 * On creation, instantiates the badge template under its own object and passes the watch list to
 * the widget; without a template instance or widget component, nothing is configured.
 */
#include "engagement/NotificationHolder.h"

#include "engagement/NotificationWidget.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace Core::Notifications {

void NotificationHolder::OnCreated() {
    BaseBehaviour::OnCreated();
    if (Engine::GameObject* made = Engine::Resources::Instantiate(m_notificationWidget, GetGameObject())) {
        if (auto* widget = made->GetComponent<NotificationWidget>()) {
            widget->Configure(m_notifications, m_clearIstantly);
        }
    }
}

} // namespace Core::Notifications
