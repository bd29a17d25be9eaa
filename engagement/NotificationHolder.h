#pragma once

#include "core/BaseBehaviour.h"
#include "engagement/Notification.h"

#include <string>
#include <vector>

namespace Core::Notifications {

// On a button: makes a badge widget from its template under itself and sets it watching.
class NotificationHolder : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* WIDGET_TEMPLATE = "Widgets/NotificationWidget";

    std::string m_notificationWidget = WIDGET_TEMPLATE;
    std::vector<Notification> m_notifications;
    bool m_clearIstantly = false;

protected:
    void OnCreated() override;
};

} // namespace Core::Notifications
