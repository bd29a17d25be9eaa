/*
 * Registers scenes that share one stage and differ in steps, prepare function and language.
 * Building a scene makes only a canvas and the stage; OnStarted then sets up texts and managers,
 * runs prepare, pushes the start screen and runs the steps of frame 0. After that each frame
 * raises the counter and runs the steps set for that number.
 */
#include "tools/dorix-shot/HomeStage.h"

#include "core/AnimationClipLoader.h"
#include "core/DorixSaveManager.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"

void HomeStage::Register(const std::string& scene, std::vector<std::pair<int, Step>> steps, Step prepare,
                         const char* languageTag) {
    // Steps and prepare are captured by copy, so the scene can be built long after the caller's
    // arguments are gone.
    Engine::SceneManager::RegisterScene(scene, [steps, prepare, languageTag] {
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        auto* stage = Engine::GameObject::Create("HomeStage")->AddComponent<HomeStage>();
        stage->m_steps = steps;
        stage->m_prepare = prepare;
        stage->m_languageTag = languageTag;
        stage->m_canvas = canvas->AddComponent<Engine::Canvas>();
    });
}

void HomeStage::OnStarted() {
    BaseBehaviour::OnStarted();
    // The language is set before the texts are initialised, so that they come up in it.
    Platform::DeviceLocation::SetLanguageCode(m_languageTag);
    Core::Localisation::TextManager::Initialize();
    Core::Utils::AnimationClipLoader::Install();
    DorixSaveManager::Instance();
    DorixGameSettingsManager::Instance();
    if (m_prepare) {
        m_prepare();
    }
    // The root canvas must be known before the first screen is pushed.
    UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
    RunSteps();
}

void HomeStage::OnFrame() {
    BaseBehaviour::OnFrame();
    ++m_frame;
    RunSteps();
}

void HomeStage::RunSteps() {
    // Steps that share a frame run in list order, and an empty one is skipped.
    for (const auto& [frame, step] : m_steps) {
        if (frame == m_frame && step) {
            step();
        }
    }
}
