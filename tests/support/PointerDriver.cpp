#include "tests/support/PointerDriver.h"

#include "engine/Application.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace TestSupport {

Engine::Vector2 PointerDriver::CentreOf(const Engine::RectTransform* rect) {
    if (rect == nullptr) {
        return Engine::Vector2::Zero();
    }
    const Engine::Rect bounds = rect->GetWorldBounds();
    return {bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f};
}

void PointerDriver::Tap(Engine::Vector2 position) {
    Engine::Pointer::InjectTap(position);
    Engine::Application::RunFrames(1);
}

void PointerDriver::Tap(const Engine::RectTransform* target) {
    Tap(CentreOf(target));
}

void PointerDriver::Drag(Engine::Vector2 from, Engine::Vector2 to, int steps) {
    steps = std::max(steps, 1);
    Engine::Pointer::InjectDown(from);
    Engine::Application::RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        Engine::Pointer::InjectMove(Engine::Vector2::Lerp(from, to, t));
        Engine::Application::RunFrames(1);
    }
    Engine::Pointer::InjectUp(to);
    Engine::Application::RunFrames(1);
}

void PointerDriver::Drag(const Engine::RectTransform* from, Engine::Vector2 to, int steps) {
    Drag(CentreOf(from), to, steps);
}

} // namespace TestSupport
