/*
 * Turns a canvas element, a canvas rectangle or a point of interest into a rectangle of screen
 * pixels and passes its picture to a callback. The three TakeCanvasSnapshot forms all end in
 * ReadScreen, the point form by way of the canvas-rectangle form. ReadScreen either reads the
 * offscreen renderer directly or draws the UI again into a renderer shared by all calls. The
 * callback runs before TakeCanvasSnapshot returns.
 */
#include "engagement/SnapShot.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "shell/ScreenManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace UI {
namespace {

// Falls back to the reference size when there is no screen manager, so the scalers still have a
// size to divide by.
Engine::Vector2 CanvasSize() {
    if (ScreenManager::IsInitialized()) {
        if (ScreenManager* screens = ScreenManager::Instance()) {
            return screens->GetCanvasRefResolution();
        }
    }
    return {Engine::Canvas::REFERENCE_WIDTH, Engine::Canvas::REFERENCE_HEIGHT};
}

// Kept between pictures; ReleaseMemory lets it go.
std::unique_ptr<Engine::SdlRenderer>& MemoryRenderer() {
    static std::unique_ptr<Engine::SdlRenderer> renderer;
    return renderer;
}

} // namespace

void SnapShot::ReleaseMemory() {
    MemoryRenderer().reset();
}

float SnapShot::ScreenScalerX() {
    return static_cast<float>(Engine::Screen::Width()) / CanvasSize().x;
}

float SnapShot::ScreenScalerY() {
    return static_cast<float>(Engine::Screen::Height()) / CanvasSize().y;
}

int SnapShot::CanvasSizeToScreenSizeX(float width) {
    return static_cast<int>(ScreenScalerX() * width);
}

int SnapShot::CanvasSizeToScreenSizeY(float height) {
    return static_cast<int>(ScreenScalerY() * height);
}

// Canvas positions count from the centre and pixels from the edge, hence the added half screen: at
// scale 0.5 on 540 pixels, x = -270 becomes -135 + 270 = 135.
int SnapShot::CanvasPositionToScreenPositionX(float x) {
    return static_cast<int>(ScreenScalerX() * x + static_cast<float>(Engine::Screen::Width()) / 2.0f);
}

int SnapShot::CanvasPositionToScreenPositionY(float y) {
    return static_cast<int>(ScreenScalerY() * y + static_cast<float>(Engine::Screen::Height()) / 2.0f);
}

Engine::Vector2 SnapShot::GlobalScaleFromCanvas(const Engine::RectTransform* rectTransform) {
    Engine::Vector2 scale{1.0f, 1.0f};
    for (const Engine::RectTransform* rect = rectTransform; rect != nullptr; rect = rect->GetParentRect()) {
        // Tested before multiplying, so the canvas's own scale stays out. A null element, or one
        // that is itself a canvas, gives {1, 1}.
        if (rect->GetGameObject()->GetComponent<Engine::Canvas>() != nullptr) {
            break;
        }
        scale.x *= rect->GetLocalScale().x;
        scale.y *= rect->GetLocalScale().y;
    }
    return scale;
}

// Flips the rectangle first: on a screen 1920 high, y 100 with height 200 becomes row 1920 - 300 =
// 1620.
Engine::PixelBuffer SnapShot::ReadScreen(const Engine::Rect& screenRect) {
    const int width = Engine::Screen::Width();
    const int height = Engine::Screen::Height();
    // The renderer counts rows from the top.
    const Engine::Rect fromTop{screenRect.x, static_cast<float>(height) - (screenRect.y + screenRect.h),
                               screenRect.w, screenRect.h};
    Engine::Renderer* offscreen = Engine::UISystem::GetOffscreenRenderer();
    if (offscreen != nullptr && Engine::Application::GetWindow() == nullptr) {
        return offscreen->ReadPixels(fromTop);
    }
    // A window's picture is gone once it was shown, so the UI is drawn again into memory: only the
    // pixels read, into one renderer that keeps its shapes and texts from one picture to the next
    // (made afresh, the coverage of the screen's large round shapes costs more than the drawing).
    std::unique_ptr<Engine::SdlRenderer>& memory = MemoryRenderer();
    if (!memory || !memory->IsValid() || memory->Width() != width || memory->Height() != height) {
        // Frees the old renderer before the new one is made, so two screen-sized ones never exist
        // together.
        memory.reset();
        memory = std::make_unique<Engine::SdlRenderer>(width, height);
    }
    memory->BeginFrame(BACKGROUND);
    // As wide as ReadPixels reads.
    memory->SetDrawArea({std::floor(fromTop.x), std::floor(fromTop.y),
                         std::ceil(fromTop.Right()) - std::floor(fromTop.x),
                         std::ceil(fromTop.Bottom()) - std::floor(fromTop.y)});
    Engine::UISystem::Draw(*memory);
    memory->EndFrame();
    return memory->ReadPixels(fromTop);
}

void SnapShot::TakeCanvasSnapshot(const Engine::RectTransform* rectTransform, const Callback& callback) {
    if (rectTransform == nullptr) {
        return;
    }
    // The rectangle as drawn: the screen bounds already carry every scale and the canvas's own.
    const Engine::Rect bounds = rectTransform->GetWorldBounds();
    const Engine::Rect pixels{std::floor(bounds.x), std::floor(bounds.y), std::round(bounds.w),
                              std::round(bounds.h)};
    // Calling an empty std::function throws, and testing here also spares the drawing when nobody
    // takes the picture.
    if (callback) {
        callback(ReadScreen(pixels));
    }
}

void SnapShot::TakeCanvasSnapshot(Engine::Vector2 origin, float width, float height,
                                  const Callback& callback) {
    const Engine::Rect pixels{static_cast<float>(CanvasPositionToScreenPositionX(origin.x)),
                              static_cast<float>(CanvasPositionToScreenPositionY(origin.y)),
                              static_cast<float>(CanvasSizeToScreenSizeX(width)),
                              static_cast<float>(CanvasSizeToScreenSizeY(height))};
    if (callback) {
        callback(ReadScreen(pixels));
    }
}

void SnapShot::TakeCanvasSnapshot(Engine::Vector2 pointOfInterest, const Callback& callback,
                                  float aspectRatio) {
    const Engine::Vector2 canvas = CanvasSize();
    const float height = canvas.x * aspectRatio;
    // A picture taller than the canvas would make the limit negative and hand std::clamp reversed
    // bounds, which is undefined; at 0 it is simply centred.
    const float limit = std::max(0.0f, (canvas.y - height) / 2.0f);
    // On a 1080 by 1920 canvas with ratio 1 the limit is 420. A point at 0.9 lies 768 above the
    // centre and is clamped to 420, so the picture spans -120 to 960, ending at the canvas top.
    const float centre = std::clamp(pointOfInterest.y * canvas.y - canvas.y / 2.0f, -limit, limit);
    TakeCanvasSnapshot(Engine::Vector2{-canvas.x / 2.0f, centre - height / 2.0f}, canvas.x, height, callback);
}

} // namespace UI
