#pragma once

#include "core/BaseBehaviour.h"
#include "engagement/Notification.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

namespace Core::Notifications {

// The "new" flag and count on a button or cell: it counts the stored badges of the locations it
// watches.
class NotificationWidget : public Core::Utils::BaseBehaviour {
public:
    // Set in the template; each may be missing.
    Engine::Ref<Engine::GameObject> m_flag;
    Engine::Ref<Engine::GameObject> m_notification;
    Engine::Ref<Engine::Text> m_num;

    std::vector<Notification> m_notifications;
    // The flag disappears as soon as the count drops to 0.
    bool m_clearInstantly = false;

    void Configure(const std::vector<Notification>& notifications, bool clearInstantly);
    void ForceClearFlag();
    bool IsShowingNotification() const;
    bool IsFlagShown() const;
    void SetItemForLocation(const std::string& location, const std::string& item);
    int GetCount() const { return m_numTotalLocal; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void HandleAddLocalNotification(const std::string& item, const std::string& location);
    void HandleRefreshing();
    void HandleClearLocation(const std::string& location);
    void ShowCount();
    void HideAll();

    int m_numTotalLocal = 0;
    bool m_wasInactive = false;
};

} // namespace Core::Notifications
