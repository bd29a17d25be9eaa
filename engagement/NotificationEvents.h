#pragma once

#include "core/Event.h"

#include <string>

namespace Core::Notifications {

// The badges' events; handlers run at once on the main thread, so a refresh has recounted every
// widget before it returns.
class NotificationEvents {
public:
    static inline Core::Events::Event<const std::string&, const std::string&> AddLocalNotification;
    static inline Core::Events::Event<> RefreshingNotifications;
    static inline Core::Events::Event<const std::string&> ClearNotificationsLocation;
    static inline Core::Events::Event<> GotNotifications;

    static void SendAddLocalNotificationEvent(const std::string& item, const std::string& location) {
        AddLocalNotification.Send(item, location);
    }
    static void RefreshingNotificationsEvent() { RefreshingNotifications.Send(); }
    static void SendClearNotificationsLocationEvent(const std::string& location) {
        ClearNotificationsLocation.Send(location);
    }
    static void SendGotNotificationsEvent() { GotNotifications.Send(); }

    NotificationEvents() = delete;
};

} // namespace Core::Notifications
