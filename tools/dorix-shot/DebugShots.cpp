#include "tools/dorix-shot/DebugShots.h"

#if DORIX_DEBUG_MENU

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/debug/DebugMenuTemplates.h"
#include "shell/debug/DebuggingGUI.h"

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
        if (DebuggingGUI* gui = DebuggingGUI::Open(m_canvas.Get()->GetGameObject())) {
            gui->m_levelInput.Get()->SetText("12");
        }
    }
};

} // namespace

void DebugShots::Register() {
    Engine::SceneManager::RegisterScene(DEBUGGING_PANEL, [] {
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        auto* shot = Engine::GameObject::Create("Shot")->AddComponent<DebuggingPanelShot>();
        shot->m_canvas = canvas->AddComponent<Engine::Canvas>();
    });
}

#else

void DebugShots::Register() {}

#endif
