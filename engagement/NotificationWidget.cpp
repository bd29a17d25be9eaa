/*
 * Turns notification events into a number and a flag on a UI element. From creation to destruction
 * the widget listens to three events: a refresh sets the total to 0, a matching added badge raises
 * it, and clearing a watched location sets it to 0 again. Configure and a return from the disabled
 * state ask the refresher for a recount, so the total is built up from events and not read from a
 * store.
 */
#include "engagement/NotificationWidget.h"

#include "engagement/NotificationEvents.h"
#include "engagement/NotificationRefresher.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace Core::Notifications {

namespace {

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* live = object.Get()) {
        live->SetActive(active);
    }
}

bool IsActive(const Engine::Ref<Engine::GameObject>& object) {
    const Engine::GameObject* live = object.Get();
    return live != nullptr && live->IsActiveSelf();
}

} // namespace

void NotificationWidget::OnCreated() {
    BaseBehaviour::OnCreated();
    NotificationEvents::AddLocalNotification.Subscribe<&NotificationWidget::HandleAddLocalNotification>(this);
    NotificationEvents::RefreshingNotifications.Subscribe<&NotificationWidget::HandleRefreshing>(this);
    NotificationEvents::ClearNotificationsLocation.Subscribe<&NotificationWidget::HandleClearLocation>(this);
}

void NotificationWidget::OnDestroyed() {
    NotificationEvents::AddLocalNotification.Unsubscribe<&NotificationWidget::HandleAddLocalNotification>(
        this);
    NotificationEvents::RefreshingNotifications.Unsubscribe<&NotificationWidget::HandleRefreshing>(this);
    NotificationEvents::ClearNotificationsLocation.Unsubscribe<&NotificationWidget::HandleClearLocation>(
        this);
    BaseBehaviour::OnDestroyed();
}

void NotificationWidget::OnEnabled() {
    BaseBehaviour::OnEnabled();
    // False at the first enabling, so a widget that was never disabled asks for nothing here.
    if (m_wasInactive) {
        m_wasInactive = false;
        if (NotificationRefresher* refresher = NotificationRefresher::Instance()) {
            refresher->RefreshLocalNotifications();
        }
    }
}

void NotificationWidget::OnDisabled() {
    m_wasInactive = true;
    BaseBehaviour::OnDisabled();
}

void NotificationWidget::Configure(const std::vector<Notification>& notifications, bool clearInstantly) {
    // The new list has to be in place before the refresh below, since the recount matches badges
    // against it.
    m_notifications = notifications;
    m_clearInstantly = clearInstantly;
    SetActive(m_flag, false);
    if (NotificationRefresher* refresher = NotificationRefresher::Instance()) {
        refresher->RefreshLocalNotifications();
    }
}

void NotificationWidget::ForceClearFlag() {
    SetActive(m_flag, false);
}

bool NotificationWidget::IsShowingNotification() const {
    return IsActive(m_notification);
}

bool NotificationWidget::IsFlagShown() const {
    return IsActive(m_flag);
}

// Changes only the first entry with this location and leaves the total alone; a new count needs a
// refresh.
void NotificationWidget::SetItemForLocation(const std::string& location, const std::string& item) {
    for (Notification& entry : m_notifications) {
        if (entry.location == location) {
            entry.item = item;
            return;
        }
    }
}

void NotificationWidget::HideAll() {
    SetActive(m_notification, false);
    SetActive(m_flag, false);
}

void NotificationWidget::HandleRefreshing() {
    // Without this reset a second refresh would add the same badges on top of the former total.
    m_numTotalLocal = 0;
    if (m_clearInstantly) {
        HideAll();
    }
}

void NotificationWidget::HandleClearLocation(const std::string& location) {
    for (const Notification& entry : m_notifications) {
        if (entry.location == location) {
            m_numTotalLocal = 0;
            if (m_clearInstantly) {
                HideAll();
            }
            return;
        }
    }
}

// Matches are counted per entry, not per event. With one entry for a location that has no item and
// another there for "hat", a badge for "hat" adds 2 and one for "cap" adds 1, because an empty
// item accepts any item.
void NotificationWidget::HandleAddLocalNotification(const std::string& item, const std::string& location) {
    for (const Notification& entry : m_notifications) {
        if (entry.location == location && (entry.item.empty() || entry.item == item)) {
            ++m_numTotalLocal;
        }
    }
    ShowCount();
}

void NotificationWidget::ShowCount() {
    if (Engine::Text* number = m_num.Get()) {
        number->SetText(std::to_string(m_numTotalLocal));
    }
    SetActive(m_notification, m_numTotalLocal > 0);
    // At a total of 0 the flag stays as it was unless m_clearInstantly is set, so a lit flag can
    // outlast its count until ForceClearFlag or Configure hides it.
    if (m_numTotalLocal > 0) {
        SetActive(m_flag, true);
    } else if (m_clearInstantly) {
        SetActive(m_flag, false);
    }
}

} // namespace Core::Notifications
