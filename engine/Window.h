#pragma once

#include "engine/input/Pointer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace Engine {

class Renderer;
class SdlRenderer;

// The desktop window: SDL video, one SDL renderer, and the translation of SDL events into the
// application's and the input's terms. Only the windowed loop creates one; headless runs and tests
// never touch SDL video.
class Window {
public:
    static constexpr unsigned char CLEAR_RED = 0x12;
    static constexpr unsigned char CLEAR_GREEN = 0x14;
    static constexpr unsigned char CLEAR_BLUE = 0x1c;

    struct WindowSize {
        int width = 0;
        int height = 0;
        bool operator==(const WindowSize&) const = default;
    };

    // Opens the largest window of the shape width x height that fits the display's usable area (less
    // the window manager's frame); the asked size on a driver without a display. Null (logged in one
    // line) when SDL video or the window cannot be brought up. Drivers that show nothing (offscreen,
    // dummy) are used only when SDL_VIDEODRIVER asks for them.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
    // The largest size of the shape width x height within the area, in whole pixels.
    static WindowSize FitToArea(int width, int height, int areaWidth, int areaHeight);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Quit -> Application::Quit; keys -> Input; minimise/restore -> SetPaused; focus -> SetFocus;
    // mouse, fingers and wheel -> Pointer (screen pixels, y up); typed text -> TextInput. Keeps the
    // Screen's size current.
    void PumpEvents();
    // Clears to the background colour; the draw stages paint after it.
    void BeginDraw();
    void EndDraw();

    SDL_Window* GetSdlWindow() const { return m_window; }
    // The window's one renderer: drawing backends draw through it rather than making their own.
    SDL_Renderer* GetSdlRenderer() const;
    // The drawing interface over that renderer (the UI draws the window through it).
    Renderer* GetRenderer() const;
    // Drawable size in pixels.
    int GetWidth() const;
    int GetHeight() const;
    // The refresh rate of the display the window is on, in Hz; 0 when the display does not say.
    double GetRefreshRate() const;

private:
    Window(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer);

    void HandlePointerEvent(const SDL_Event& event);
    // Window coordinates (points, y down) to screen pixels (y up).
    void ToScreen(float x, float y, float& outX, float& outY) const;

    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    // SDL finger ids of the fingers down, by pointer id (0 is the mouse's).
    std::array<int64_t, Pointer::MAX_POINTERS> m_fingers{};
    std::array<bool, Pointer::MAX_POINTERS> m_fingerDown{};
};

} // namespace Engine
