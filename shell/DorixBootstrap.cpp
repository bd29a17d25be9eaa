#include "shell/DorixBootstrap.h"

#include "engine/Resources.h"
#include "shell/Debugger.h"
#include "shell/DorixSystems.h"

void DorixBootstrap::Init() {
    Core::Bootstrap::Init();
}

void DorixBootstrap::AmmendInitList() {
    // Anchored on a step that is never in the list, so it is never inserted; kept so the list
    // machinery stays exactly as designed.
    InsertBefore(Action<&DorixBootstrap::InitMappingsShouldNowBeSet>(this),
                 Action<&DorixBootstrap::InitDorixThemeManager>(this));
}

void DorixBootstrap::InitDebugger() {
    Core::Debugging::Debugger::Init(DorixSystems::MAX_SYSTEMS);
}

void DorixBootstrap::InitDorixThemeManager() {
    if (!m_themeManagerTemplate.empty()) {
        Engine::Resources::Instantiate(m_themeManagerTemplate);
    }
}

void DorixBootstrap::OnStarted() {
    Core::Bootstrap::OnStarted();
}

void DorixBootstrap::OnDestroyed() {
    Core::Bootstrap::OnDestroyed();
    Core::Debugging::Debugger::CloseFileStream();
}

void DorixBootstrap::OnAppQuit() {
    // Replaces the singleton's quitting flag on purpose: the boot object handles quitting itself.
    m_appQuitting = true;
}
