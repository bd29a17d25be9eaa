/*
 * Passes reminders on to the platform's local notifications, turning milliseconds into seconds and
 * logging each scheduling. The cancel key is ignored on cancelling too, so the returned id alone
 * selects a reminder.
 */
#include "core/LocalPushNotification.h"

#include "engine/Log.h"
#include "platform/LocalNotifications.h"

namespace Core {

int LocalPushNotification::SendLocalPushNotification(std::int64_t delay, const std::string& title,
                                                     const std::string& message, const std::string&) {
    // Integer division drops the remainder: 1999 gives 1 and 999 gives 0.
    const std::int64_t seconds = delay / 1000;
    Engine::Log::Warning("Set NOTIFICATION " + std::to_string(seconds));
    const int id = Platform::LocalNotifications::Schedule(seconds, title, message);
    Engine::Log::Warning("Notification Send with ID: " + std::to_string(id));
    return id;
}

void LocalPushNotification::CancelLocalNotification(const std::string&, int id) {
    Platform::LocalNotifications::Cancel(id);
}

void LocalPushNotification::CancelAllLocalNotifications() {
    Platform::LocalNotifications::CancelAll();
}

} // namespace Core
