/*
 * Registers the yes/no popup scenes, which differ in language and in text keys. Building a scene
 * only creates a canvas and a PopupYesNoShot and fills in its fields; the shell itself is brought
 * up later in OnStarted, which sets the language, starts the texts, pushes the start screen and
 * opens the popup over it.
 */
#include "tools/dorix-shot/ShellShots.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceLocation.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"

#include <string>

namespace {

// Sets the stage on the first frame, the way the boot object does: singletons only come to life
// outside a scene build.
class PopupYesNoShot final : public Core::Utils::BaseBehaviour {
public:
    std::string m_languageTag;
    std::string m_titleKey = "StartScreen.QuitTitle";
    std::string m_bodyKey = "StartScreen.QuitBody";
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        using Core::Localisation::TextManager;
        // The language goes in before the text manager starts, and both precede the screen and the
        // TextManager::Get calls below.
        Platform::DeviceLocation::SetLanguageCode(m_languageTag);
        TextManager::Initialize();
        Core::Utils::AnimationClipLoader::Install();
        // The screen manager gets its root canvas before a screen is pushed onto it.
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        if (auto* popup =
                Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [](int) {})) {
            popup->Init(TextManager::Get(m_titleKey), TextManager::Get(m_bodyKey));
        }
    }
};

void RegisterShot(const char* scene, const char* languageTag, const char* titleKey = "StartScreen.QuitTitle",
                  const char* bodyKey = "StartScreen.QuitBody") {
    // The closure keeps bare pointers and may run long after this call, so scene texts must be
    // literals or other strings of static lifetime.
    Engine::SceneManager::RegisterScene(scene, [languageTag, titleKey, bodyKey] {
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        auto* shot = Engine::GameObject::Create("Shot")->AddComponent<PopupYesNoShot>();
        shot->m_languageTag = languageTag;
        shot->m_titleKey = titleKey;
        shot->m_bodyKey = bodyKey;
        shot->m_canvas = canvas->AddComponent<Engine::Canvas>();
    });
}

} // namespace

void ShellShots::Register() {
    RegisterShot(POPUP_YES_NO_EN, "en-GB");
    RegisterShot(POPUP_YES_NO_AR, "ar-EG");
    RegisterShot(POPUP_SWAP_ACCOUNT_EN, "en-GB", "FacebookConnect.Swap", "FacebookConnect.Swap2");
}
