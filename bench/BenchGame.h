#pragma once

#include "bench/BenchWorld.h"
#include "core/AnimationClipLoader.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameplayTemplates.h"
#include "shell/AudioManagerTemplate.h"
#include "shell/DorixBootstrap.h"
#include "shell/ShellTemplates.h"

#include <cstdint>
#include <functional>
#include <string>

// The game's own set-up in a private data folder: a boot scene named `scene` with the canvas and the
// boot object, the shell's, audio's and gameplay's templates, whatever `moreTemplates` registers, and
// the random stream seeded.
class BenchGame {
public:
    BenchGame(const std::string& folder, const char* scene, uint32_t seed,
              const std::function<void()>& moreTemplates = {})
        : m_world(folder) {
        DorixBootstrap::ResetForTests();
        Core::Utils::AnimationClipLoader::Install();
        Engine::SceneManager::RegisterScene(scene, [] {
            Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
            canvas->AddComponent<Engine::Canvas>();
            auto* boot = Engine::GameObject::Create("Bootstrap")->AddComponent<DorixBootstrap>();
            boot->m_canvas = canvas;
        });
        ShellTemplates::Register();
        Core::Audio::AudioManagerTemplate::Register();
        GameplayTemplates::Register();
        if (moreTemplates) {
            moreTemplates();
        }
        Engine::Random::InitState(static_cast<int>(seed));
    }

private:
    BenchWorld m_world;
};
