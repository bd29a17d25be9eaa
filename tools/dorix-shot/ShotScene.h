#pragma once

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <utility>

// A picture scene of one behaviour, Shot, which stages the picture from its started hook on the
// canvas made beside it (its m_canvas); setup fills in the rest of its fields as the scene is built.
template <class Shot, class Setup>
void RegisterShotScene(const std::string& scene, Setup setup) {
    Engine::SceneManager::RegisterScene(scene, [setup = std::move(setup)] {
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        auto* shot = Engine::GameObject::Create("Shot")->AddComponent<Shot>();
        setup(*shot);
        shot->m_canvas = canvas->AddComponent<Engine::Canvas>();
    });
}

template <class Shot>
void RegisterShotScene(const std::string& scene) {
    RegisterShotScene<Shot>(scene, [](Shot&) {});
}
