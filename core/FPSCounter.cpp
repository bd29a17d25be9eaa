/*
 * Keeps a running average of the frame time in OnFrame and draws it as text from an overlay
 * callback. The overlay exists between OnEnabled and OnDisabled, which share its id.
 */
#include "core/FPSCounter.h"

#include "engine/Ref.h"
#include "engine/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

#include <cmath>
#include <cstdio>

std::string FPSCounter::FormatLabel(float deltaTime) {
    const double milliseconds = static_cast<double>(deltaTime) * 1000.0;
    const double fps = 1.0 / static_cast<double>(deltaTime);
    char buffer[64];
    // A delta of 0 makes the rate infinite, so that case has its own text without a number.
    if (std::isfinite(fps)) {
        std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", milliseconds, fps);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f ms (\xe2\x88\x9e fps)", milliseconds);
    }
    return buffer;
}

void FPSCounter::OnEnabled() {
    BaseBehaviour::OnEnabled();
    // The callback holds a Ref rather than this, so it can tell when the counter has gone.
    Engine::Ref<FPSCounter> self(this);
    m_overlay = Engine::UISystem::AddOverlay([self](Engine::Renderer& renderer) {
        const FPSCounter* counter = self.Get();
        if (counter == nullptr) {
            return;
        }
        // Two percent of the height in whole pixels: 1080 gives 21, and below 50 gives 0, which
        // draws nothing.
        const int h = renderer.Height() * 2 / 100;
        if (h <= 0) {
            return;
        }
        Engine::TextStyle style;
        style.size = h;
        style.boxWidth = static_cast<float>(renderer.Width());
        style.boxHeight = static_cast<float>(h);
        style.wrap = false;
        const Engine::TextLayout layout(FormatLabel(counter->deltaTime), style, renderer.Measurer());
        renderer.DrawText(layout, {0.0f, 0.0f}, Engine::Color::FromFloats(0.0f, 0.0f, 0.5f, 1.0f));
    });
}

void FPSCounter::OnDisabled() {
    Engine::UISystem::RemoveOverlay(m_overlay);
    m_overlay = 0;
    BaseBehaviour::OnDisabled();
}

void FPSCounter::OnFrame() {
    BaseBehaviour::OnFrame();
    // Moves a tenth of the way to the newest frame time: from 0, a first 20 ms frame gives 2 ms.
    deltaTime += (Engine::Time::DeltaTime() - deltaTime) * 0.1f;
}
