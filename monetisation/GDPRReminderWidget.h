#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace Engine {
class Animator;
class Button;
} // namespace Engine

// The reminder as a strip at the top of the screen, over whatever shows; not a popup. Any popup
// that opens sends it away. One at a time.
class GDPRReminderWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Widgets/GDPRReminderWidget";
    static constexpr const char* ANALYTIC_WIDGET = "widget";
    static constexpr const char* ANIM_GDPRREMINDERWIDGETINTRO = "GDPRReminderWidgetIntro";
    static constexpr const char* ANIM_GDPRREMINDERWIDGETOUTRO = "GDPRReminderWidgetOutro";

    // Set in the template.
    Engine::Ref<Engine::Animator> m_anim;
    Engine::Ref<Engine::Button> m_closeButton;

    // The widget as the last child of the root canvas; null while one shows or without a template.
    static GDPRReminderWidget* Show();
    static bool IsShowing() { return s_isShowing; }

    void Config(bool autoClose, float autoCloseTime);
    void ClosePopup();
    void OnPrivacyButtonPressed();

    bool IsClosing() const { return m_closing; }
    bool IsAutoClosing() const { return m_autoClose.IsRunning(); }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    Engine::Routine AutoClose(float seconds);
    void Finish();

    static inline bool s_isShowing = false;

    float m_closeTime = 0.0f;
    Engine::RoutineHandle m_autoClose;
    bool m_closing = false;
    bool m_listening = false;
};
