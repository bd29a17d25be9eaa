#pragma once

#include "engine/render/Color.h"
#include "engine/ui/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Engine {

class Canvas;
class GameObject;
class Graphic;
class Renderer;

// Runs the UI over the scene: lays out, draws and hit-tests every canvas.
//
// Canvases are found by walking the scene's roots depth first; root canvases and nested canvases
// with override sorting are visited in ascending sorting order (ties in hierarchy order), each
// parents before children and siblings in order. Hits go to the last graphic that would be drawn
// under the point: the top-most one.
//
// Layout is incremental: canvases and objects with layout groups or size fitters are known from
// their own enabling, and a pass lays out only the objects whose inputs changed (their rectangle's
// size, a layout setting, their children, a child's placement or layout element); with nothing
// changed since the last pass, a pass does nothing.
//
// Frame stages (installed when a canvas is created): the pointer's events are dispatched in the
// input phase (see EventSystem); in the drawing phase the UI is laid out, then drawn into the window
// (when the application draws the frame), or, headless, into the offscreen renderer when one is set.
// Walks reuse their buffers, so steady frames allocate nothing here.
class UISystem {
public:
    using OverlayId = uint64_t;

    struct DrawStats {
        std::size_t canvases = 0;
        std::size_t graphics = 0;
        std::size_t masks = 0;
    };

    // Fits root canvases to the screen (see Screen) and runs layout groups and size fitters,
    // parents before children.
    static void UpdateLayout();
    // Layout, then every canvas into the renderer's current target, then the overlays.
    static void Draw(Renderer& renderer);
    static const DrawStats& LastDrawStats();

    // The top-most raycast target under a screen point (y up): active, enabled, inside every mask
    // above it, under no canvas group that stops raycasts. Null when there is none.
    static Graphic* Raycast(Vector2 screenPoint);

    // Immediate-mode drawing after the canvases, in the renderer's pixels (y down).
    static OverlayId AddOverlay(std::function<void(Renderer&)> draw);
    static void RemoveOverlay(OverlayId id);

    // Headless: every frame's draw phase draws into this renderer (cleared with clear first) and
    // makes the screen its size. Null stops it. The renderer must outlive the setting.
    static void SetOffscreenRenderer(Renderer* renderer, Color clear = Color{18, 20, 28, 255});
    static Renderer* GetOffscreenRenderer();

    // Installs the frame stages unless they are in place (the application drops stages on reset).
    static void Install();
    // Removes the stages and the offscreen renderer, drops overlays and buffers' contents.
    static void Reset();

    // Off, every pass walks every canvas and lays out every group and fitter, as a layout without
    // change tracking would: the reference that tests hold the incremental pass to. On by default.
    static void SetIncrementalLayout(bool incremental);

    // For the layout components: an object's layout group or size fitter turned on or off.
    static void AddLayoutDriver(GameObject* object);
    static void RemoveLayoutDriver(GameObject* object);
    // For canvases: one turned on or off, or its sorting changed.
    static void AddCanvas(Canvas* canvas);
    static void RemoveCanvas(Canvas* canvas);
    static void CanvasChanged();
};

} // namespace Engine
