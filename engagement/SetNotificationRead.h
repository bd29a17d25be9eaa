#pragma once

#include "core/BaseBehaviour.h"
#include "engagement/Notification.h"
#include "engine/Routine.h"

#include <vector>

namespace Core::Notifications {

// On a screen: marks the badges of its locations read half a second after the screen opens, and a
// badge that arrives while it is open half a second later.
class SetNotificationRead : public Core::Utils::BaseBehaviour {
public:
    static constexpr float READ_DELAY = 0.5f;

    std::vector<Notification> m_notifications;

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleAddLocalNotification(const std::string& item, const std::string& location);
    void HandleGotNotifications();
    Engine::Routine MarkReadSoon();
};

} // namespace Core::Notifications
