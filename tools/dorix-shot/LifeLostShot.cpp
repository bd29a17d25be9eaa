#include "tools/dorix-shot/LifeLostShot.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "economy/LivesManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/LevelManager.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/TextManager.h"

namespace {

// Opens the first adventure level, scores a little and ends it out of moves. The save store lives in
// a private cache folder of the tool's, emptied first, never in the player's data.
class LifeLostScene : public Core::Utils::BaseBehaviour {
protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        const auto folder = Engine::Paths::TemporaryCachePath() / "dorix-shot-life-lost";
        Engine::Paths::EnsurePrivateFolder(folder);
        Engine::KeyValueStore::OpenCurrent(folder).DeleteAll();
        Core::Utils::AnimationClipLoader::Install();
        Platform::DeviceLocation::SetLanguageCode("en-GB");
        Core::Localisation::TextManager::Initialize();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        LivesManager::Instance();
        LevelManager::SetFTUECompeleted();
        LevelManager::Instance()->SetCurrentLevel(0);
        Engine::Random::InitState(11);
        GameplayTemplates::Register();
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        m_screen = Engine::Resources::Instantiate(
            DorixScreenManager::ScreenNames[DorixScreenManager::GAMEPLAY_SCREEN], canvas->GetGameObject());
    }

    void OnFrame() override {
        BaseBehaviour::OnFrame();
        GameplayScreen* screen = m_screen ? m_screen->GetComponent<GameplayScreen>() : nullptr;
        if (screen == nullptr || screen->GetGrid() == nullptr) {
            return;
        }
        ++m_frame;
        if (m_frame == 2) {
            GameplayEvents::SendAddToScoreEvent(9);
        } else if (m_frame == 4) {
            GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
        }
    }

private:
    Engine::Ref<Engine::GameObject> m_screen;
    int m_frame = 0;
};

} // namespace

void LifeLostShot::Register() {
    Engine::SceneManager::RegisterScene(
        SCENE, [] { Engine::GameObject::Create("LifeLostShot")->AddComponent<LifeLostScene>(); });
}
