#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Camera.h"
#include "engine/Ref.h"
#include "engine/render/Rect.h"

#include <vector>

// Splits the display into side-by-side panels, one per camera, on its first frame: camera i of n
// gets the i-th of n equal columns (whole pixels) over the full height.
class ScreensAsPanels : public Core::Utils::BaseBehaviour {
public:
    // Set in the scene.
    std::vector<Engine::Ref<Engine::Camera>> cameras;

    // Column index of count on a width x height display, in integer pixels.
    static Engine::Rect PanelRect(int index, int count, int width, int height);

protected:
    void OnStarted() override;
};
