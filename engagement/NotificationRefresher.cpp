/*
 * Keeps the unseen badges in a map keyed by item and mirrors it as JSON in the save data.
 * SendLocalNotification only raises an event; this object's own subscription, made in Init, stores
 * and saves the badge. Marking badges read removes them, announces the cleared locations and
 * replays the remaining badges through the same event, so other listeners can count them anew.
 */
#include "engagement/NotificationRefresher.h"

#include "backend/JSON.h"
#include "backend/JsonTable.h"
#include "backend/JsonValue.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/NotificationEvents.h"

namespace Core::Notifications {

void NotificationRefresher::Init() {
    NotificationEvents::AddLocalNotification.Subscribe<&NotificationRefresher::HandleAddLocalNotification>(
        this);
    Load();
}

void NotificationRefresher::OnDestroyed() {
    NotificationEvents::AddLocalNotification.Unsubscribe<&NotificationRefresher::HandleAddLocalNotification>(
        this);
    SingletonBehaviour::OnDestroyed();
}

// Empty or undecodable text leaves the map empty. A badge whose location or item is missing or not
// a string is kept with empty text in that field.
void NotificationRefresher::Load() {
    m_localNotificationLocations.clear();
    const std::string text =
        Core::Utils::SaveDataManager::GetString(SaveKeys::Notifications::LOCAL_NOTIFICATIONS, "");
    if (text.empty()) {
        return;
    }
    bool decoded = false;
    const JsonValue record = JSON::JsonDecode(std::string_view(text), decoded);
    const JsonTable* table = decoded ? record.AsTable() : nullptr;
    if (table == nullptr) {
        return;
    }
    for (const auto& [item, value] : *table) {
        Notification badge;
        if (const JsonValue* location = value.Find("location"); location != nullptr && location->IsString()) {
            badge.location = location->AsString();
        }
        if (const JsonValue* named = value.Find("item"); named != nullptr && named->IsString()) {
            badge.item = named->AsString();
        }
        m_localNotificationLocations[item] = badge;
    }
}

void NotificationRefresher::Save() const {
    JsonTable table;
    for (const auto& [item, badge] : m_localNotificationLocations) {
        JsonTable entry;
        entry.Set("location", JsonValue(badge.location));
        entry.Set("item", JsonValue(badge.item));
        table.Set(item, JsonValue(std::move(entry)));
    }
    if (const std::optional<std::string> text = JSON::JsonEncode(table)) {
        Core::Utils::SaveDataManager::SetString(SaveKeys::Notifications::LOCAL_NOTIFICATIONS, *text);
    }
}

void NotificationRefresher::SendLocalNotification(const std::string& item, const std::string& location) {
    NotificationEvents::SendAddLocalNotificationEvent(item, location);
}

void NotificationRefresher::HandleAddLocalNotification(const std::string& item, const std::string& location) {
    // One badge per item: a newer one moves it to its location.
    m_localNotificationLocations[item] = Notification{location, item};
    Save();
}

// The replayed events reach HandleAddLocalNotification, which refills the map and saves it after
// each badge. The loop therefore walks a separate copy.
void NotificationRefresher::RefreshLocalNotifications() {
    NotificationEvents::RefreshingNotificationsEvent();
    const std::map<std::string, Notification> badges = std::move(m_localNotificationLocations);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
    m_localNotificationLocations.clear();
    for (const auto& [item, badge] : badges) {
        NotificationEvents::SendAddLocalNotificationEvent(item, badge.location);
    }
}

// An entry with an item removes that item's badge wherever it is; one without removes all badges
// of its location. If nothing was removed, no event is sent and nothing is saved.
void NotificationRefresher::SetNotificationsRead(const std::vector<Notification>& notifications) {
    int removed = 0;
    for (const Notification& entry : notifications) {
        if (entry.item.empty()) {
            removed += static_cast<int>(std::erase_if(m_localNotificationLocations, [&](const auto& badge) {
                return badge.second.location == entry.location;
            }));
        } else {
            removed += static_cast<int>(m_localNotificationLocations.erase(entry.item));
        }
    }
    if (removed == 0) {
        return;
    }
    for (const Notification& entry : notifications) {
        NotificationEvents::SendClearNotificationsLocationEvent(entry.location);
    }
    RefreshLocalNotifications();
    // Needed when the last badge was removed: the refresh then replays nothing, so no handler
    // saves the empty map.
    Save();
}

} // namespace Core::Notifications
