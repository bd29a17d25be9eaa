/*
 * Turns a screen position or a UI rectangle into a tap, then runs one frame so that the game
 * handles it before the call returns.
 */
#include "tests/support/PointerDriver.h"

#include "engine/Application.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"

namespace TestSupport {

Engine::Vector2 PointerDriver::CentreOf(const Engine::RectTransform* rect) {
    if (rect == nullptr) {
        // A null target therefore taps the screen's origin.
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

} // namespace TestSupport
