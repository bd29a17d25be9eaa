/*
 * Stages the debug tools over the start screen when DORIX_DEBUG_MENU is set; otherwise Register
 * has an empty body, so callers need no condition of their own. Each shot is a behaviour that
 * makes the canvas in m_canvas the root, pushes the start screen and then opens its tool. The
 * panel shot is finished within OnStarted, while the console shot fills its logs there and leaves
 * the display to OnFrame, which waits for the console to start.
 */
#include "tools/dorix-shot/DebugShots.h"

#if DORIX_DEBUG_MENU

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/debug/DebugMenuTemplates.h"
#include "shell/debug/DebuggingGUI.h"
#include "shell/debug/IMGUIDebug.h"
#include "tools/dorix-shot/ShotScene.h"

namespace {

// The start screen with the debugging panel over it, as the debug menu's row opens it.
class DebuggingPanelShot final : public Core::Utils::BaseBehaviour {
public:
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        DebugMenuTemplates::Register();
        // The level field is filled only if Open returns a panel; on null the picture is just the
        // start screen.
        if (DebuggingGUI* gui = DebuggingGUI::Open(m_canvas.Get()->GetGameObject())) {
            gui->m_levelInput.Get()->SetText("12");
        }
    }
};

// The start screen with the named-log console shown and one log selected.
class DebugConsoleShot final : public Core::Utils::BaseBehaviour {
public:
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        auto* console = Engine::GameObject::Create("IMGUIDebug")->AddComponent<IMGUIDebug>();
        console->Log("Tarvo", "GET /v1/player 200 (84 ms)");
        console->Log("Tarvo", "POST /v1/ledger 200 (121 ms)");
        console->Log("Ads", "interstitial loaded");
        console->Log("Save", "bucket GamePlay saved (2 keys)");
        console->Log("Levels", "catalogue: 120 levels");
        m_console = console;
    }
    void OnFrame() override {
        // The console subscribes as it starts; show it once it has.
        IMGUIDebug* console = m_console.Get();
        // Three cases wait or stop here: the console is gone, has not started, or is already
        // displayed. The last keeps a later frame from toggling it off again.
        if (console == nullptr || !console->m_started || console->IsDisplayed()) {
            return;
        }
        // These two go through the engine's log and not through console->Log, so they reach the
        // console only by its subscription and would come too early in OnStarted.
        Engine::Log::Warning("texture atlas 'dice' rebuilt");
        Engine::Log::Info("frame budget 16.7 ms");
        console->ToggleDisplay();
        console->m_indexToShow = 1;
    }

private:
    Engine::Ref<IMGUIDebug> m_console;
};

} // namespace

void DebugShots::Register() {
    RegisterShotScene<DebugConsoleShot>(DEBUG_CONSOLE);
    RegisterShotScene<DebuggingPanelShot>(DEBUGGING_PANEL);
}

#else

void DebugShots::Register() {}

#endif
