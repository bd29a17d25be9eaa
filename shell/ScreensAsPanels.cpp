#include "shell/ScreensAsPanels.h"

#include "engine/ui/Screen.h"

Engine::Rect ScreensAsPanels::PanelRect(int index, int count, int width, int height) {
    if (count <= 0) {
        return {};
    }
    const int panelWidth = width / count;
    return {static_cast<float>(panelWidth * index), 0.0f, static_cast<float>(panelWidth),
            static_cast<float>(height)};
}

void ScreensAsPanels::OnStarted() {
    BaseBehaviour::OnStarted();
    const int count = static_cast<int>(cameras.size());
    for (int i = 0; i < count; ++i) {
        // A camera missing from the scene keeps its column empty rather than shifting the others.
        if (Engine::Camera* camera = cameras[static_cast<std::size_t>(i)].Get()) {
            camera->SetPixelRect(PanelRect(i, count, Engine::Screen::Width(), Engine::Screen::Height()));
        }
    }
}
