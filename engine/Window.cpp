#include "engine/Window.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"

#include <SDL.h>

#include <optional>

namespace Engine {
namespace {

constexpr Uint32 SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

std::optional<Key> MapKey(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::RETURN;
    case SDLK_SPACE:
        return Key::SPACE;
    case SDLK_BACKSPACE:
        return Key::BACKSPACE;
    case SDLK_TAB:
        return Key::TAB;
    case SDLK_UP:
        return Key::UP;
    case SDLK_DOWN:
        return Key::DOWN;
    case SDLK_LEFT:
        return Key::LEFT;
    case SDLK_RIGHT:
        return Key::RIGHT;
    default:
        break;
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    }
    return std::nullopt;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        Application::SetPaused(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Application::SetPaused(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Application::SetFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Application::SetFocus(false);
        break;
    default:
        break;
    }
}

} // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SUBSYSTEMS) != 0) {
        Log::Error(std::string("SDL video: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Error(std::string("SDL window: ") + SDL_GetError());
        SDL_QuitSubSystem(SUBSYSTEMS);
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        // No GPU (a remote desktop, a container): the software renderer still shows the game.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        Log::Error(std::string("SDL renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SUBSYSTEMS);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window, renderer));
}

Window::~Window() {
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SUBSYSTEMS);
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Application::SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::SetPaused(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0) {
                if (const std::optional<Key> key = MapKey(event.key.keysym.sym)) {
                    if (event.type == SDL_KEYDOWN) {
                        Input::InjectKeyDown(*key);
                    } else {
                        Input::InjectKeyUp(*key);
                    }
                }
            }
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        // Pointer events (mouse, touch) are routed here once the UI toolkit reads them.
        default:
            break;
        }
    }
}

void Window::BeginDraw() {
    SDL_SetRenderDrawColor(m_renderer, CLEAR_RED, CLEAR_GREEN, CLEAR_BLUE, 0xff);
    SDL_RenderClear(m_renderer);
}

void Window::EndDraw() {
    SDL_RenderPresent(m_renderer);
}

int Window::GetWidth() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    return width;
}

int Window::GetHeight() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    return height;
}

} // namespace Engine
