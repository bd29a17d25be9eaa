#pragma once

#include "engine/GameObject.h"
#include "engine/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <string>

namespace UITest {

// A clean world with one root canvas over a 1080 x 1920 screen, so reference pixels are screen
// pixels (y up from the lower-left corner).
struct Scene {
    Engine::TestWorld world;
    Engine::Canvas* canvas = nullptr;

    Scene() {
        Engine::Screen::SetSize(1080, 1920);
        canvas = Engine::RectTransform::Create("Canvas")->GetGameObject()->AddComponent<Engine::Canvas>();
    }

    Engine::GameObject* Root() const { return canvas->GetGameObject(); }

    // A rectangle anchored at its parent's lower-left corner: x, y is its lower-left corner.
    static Engine::RectTransform* Box(const std::string& name, Engine::GameObject* parent, float x, float y,
                                      float w, float h) {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
        rect->SetAnchors(Engine::Vector2::Zero(), Engine::Vector2::Zero());
        rect->SetPivot(Engine::Vector2::Zero());
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({w, h});
        return rect;
    }
    static Engine::Image* ImageBox(const std::string& name, Engine::GameObject* parent, float x, float y,
                                   float w, float h) {
        return Box(name, parent, x, y, w, h)->GetGameObject()->AddComponent<Engine::Image>();
    }
};

} // namespace UITest
