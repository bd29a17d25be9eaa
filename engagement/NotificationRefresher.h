/*
 * Holds notification badges in one string-keyed map for the whole program: badges enter or are
 * marked read through the public calls, and readers take the map from GetNotifications.
 */
#pragma once

#include "core/SingletonBehaviour.h"
#include "engagement/Notification.h"

#include <map>
#include <string>
#include <vector>

namespace Core::Notifications {

// The badges kept across runs, at most one per item, in the save store's "local_notifications".
class NotificationRefresher : public Core::Utils::SingletonBehaviour<NotificationRefresher> {
public:
    static constexpr const char* INVENTORY = "inventory";

    static NotificationRefresher* Instance() { return SingletonBehaviour::Instance(); }

    void SendLocalNotification(const std::string& item, const std::string& location);
    // Every widget recounts.
    void RefreshLocalNotifications();
    void SetNotificationsRead(const std::vector<Notification>& notifications);

    // The reference is to the live map, not a copy, so it shows later changes and must not be kept
    // longer than the singleton.
    const std::map<std::string, Notification>& GetNotifications() const {
        return m_localNotificationLocations;
    }

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void HandleAddLocalNotification(const std::string& item, const std::string& location);
    void Load();
    void Save() const;

    std::map<std::string, Notification> m_localNotificationLocations;
};

} // namespace Core::Notifications
