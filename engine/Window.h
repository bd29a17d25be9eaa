#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

// The desktop window: SDL video, one SDL renderer, and the translation of SDL events into the
// application's and the input's terms. Only the windowed loop creates one; headless runs and tests
// never touch SDL video.
class Window {
public:
    static constexpr unsigned char CLEAR_RED = 0x12;
    static constexpr unsigned char CLEAR_GREEN = 0x14;
    static constexpr unsigned char CLEAR_BLUE = 0x1c;

    // Null (logged) when SDL video or the window cannot be brought up.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Quit -> Application::Quit; keys -> Input; minimise/restore -> SetPaused; focus -> SetFocus.
    void PumpEvents();
    // Clears to the background colour; the draw stages paint after it.
    void BeginDraw();
    void EndDraw();

    SDL_Window* GetSdlWindow() const { return m_window; }
    // The window's one renderer: drawing backends draw through it rather than making their own.
    SDL_Renderer* GetSdlRenderer() const { return m_renderer; }
    // Drawable size in pixels.
    int GetWidth() const;
    int GetHeight() const;

private:
    Window(SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {}

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

} // namespace Engine
