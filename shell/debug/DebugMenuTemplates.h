#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

class OvantisDebugMenu;

// The debug menu's templates: the menu, its page and the three row kinds.
namespace DebugMenuTemplates {
void Register();
} // namespace DebugMenuTemplates

// Opens the debug menu on F12 over the first canvas, and closes it again.
class DebugMenuKey : public Engine::Behaviour {
public:
    static constexpr const char* OBJECT_NAME = "DebugMenuKey";

    OvantisDebugMenu* Open();
    OvantisDebugMenu* GetMenu() const { return m_menu.Get(); }

protected:
    void OnFrame() override;

private:
    Engine::Ref<OvantisDebugMenu> m_menu;
};
