#pragma once

#include <cstdint>
#include <string>

namespace Core {

// The game's only door to the platform's local reminders. Keeps nothing: callers that cancel one
// reminder keep its id.
class LocalPushNotification {
public:
    static constexpr const char* CANCEL_KEY = "cancelkey";

    // delay in ms, whole seconds only; title and message are final texts. The cancel key is not used.
    static int SendLocalPushNotification(std::int64_t delay, const std::string& title,
                                         const std::string& message, const std::string& cancelKey);
    static void CancelLocalNotification(const std::string& cancelKey, int id);
    static void CancelAllLocalNotifications();

    LocalPushNotification() = delete;
};

} // namespace Core
