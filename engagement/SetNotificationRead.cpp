/*
 * Marks a list of notifications as read once they have had time to be seen. Start-up and both
 * notification events lead to the same routine, MarkReadSoon, which waits and then hands the whole
 * list to the refresher.
 */
#include "engagement/SetNotificationRead.h"

#include "engagement/NotificationEvents.h"
#include "engagement/NotificationRefresher.h"
#include "engine/WaitSeconds.h"

namespace Core::Notifications {

void SetNotificationRead::OnCreated() {
    BaseBehaviour::OnCreated();
    NotificationEvents::AddLocalNotification.Subscribe<&SetNotificationRead::HandleAddLocalNotification>(
        this);
    NotificationEvents::GotNotifications.Subscribe<&SetNotificationRead::HandleGotNotifications>(this);
}

void SetNotificationRead::OnDestroyed() {
    NotificationEvents::AddLocalNotification.Unsubscribe<&SetNotificationRead::HandleAddLocalNotification>(
        this);
    NotificationEvents::GotNotifications.Unsubscribe<&SetNotificationRead::HandleGotNotifications>(this);
    BaseBehaviour::OnDestroyed();
}

void SetNotificationRead::OnStarted() {
    BaseBehaviour::OnStarted();
    StartRoutine(MarkReadSoon());
}

void SetNotificationRead::HandleAddLocalNotification(const std::string&, const std::string&) {
    // The subscriptions last until destruction, so this can run while the object is disabled; an
    // unseen badge must stay unread.
    if (IsActiveAndEnabled()) {
        StartRoutine(MarkReadSoon());
    }
}

void SetNotificationRead::HandleGotNotifications() {
    if (IsActiveAndEnabled()) {
        StartRoutine(MarkReadSoon());
    }
}

Engine::Routine SetNotificationRead::MarkReadSoon() {
    co_await Engine::WaitSeconds{READ_DELAY};
    // Looked up only after the wait, so the pointer is current; with no refresher nothing is
    // marked.
    if (NotificationRefresher* refresher = NotificationRefresher::Instance()) {
        refresher->SetNotificationsRead(m_notifications);
    }
}

} // namespace Core::Notifications
