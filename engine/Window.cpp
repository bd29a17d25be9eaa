#include "engine/Window.h"

#include "engine/Application.h"
#include "engine/GpuProbe.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SystemEvents.h"
#include "engine/input/TextInput.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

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

bool IsHiddenDriver(std::string_view name) {
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

// With no display to reach, SDL falls back to drivers that draw into memory and show nothing, and the
// game would run unseen. Unless SDL_VIDEODRIVER names a driver, only the ones that show a window are
// tried. False when SDL_VIDEODRIVER decides.
bool ChooseDisplayDrivers() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') {
        return false;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        // Without a compositor named, the Wayland library only prints a warning of its own.
        if (IsHiddenDriver(name) || (name == "wayland" && (wayland == nullptr || *wayland == '\0'))) {
            continue;
        }
        if (!drivers.empty()) {
            drivers += ',';
        }
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

std::string NoDisplayMessage() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    auto describe = [](const char* variable, const char* value) {
        return value == nullptr || *value == '\0'
                   ? std::string(variable) + " is not set"
                   : std::string(variable) + "=" + value + " cannot be reached";
    };
    return "cannot open a window: no display answers (" + describe("DISPLAY", x11) + ", " +
           describe("WAYLAND_DISPLAY", wayland) + "); --headless runs without one";
}

} // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
    const bool chosen = ChooseDisplayDrivers();
    const int status = SDL_InitSubSystem(SUBSYSTEMS);
    if (chosen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    if (status != 0) {
        Log::Error(chosen ? NoDisplayMessage() : std::string("SDL video: ") + SDL_GetError());
        return nullptr;
    }
    // A driver without a display (asked for by name) has no real area to fit: the asked size.
    const bool realDisplay = !IsHiddenDriver(SDL_GetCurrentVideoDriver());
    SDL_Rect usable{0, 0, 0, 0};
    if (realDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const WindowSize fit = FitToArea(width, height, usable.w, usable.h);
        width = fit.width;
        height = fit.height;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Error(std::string("SDL window: ") + SDL_GetError());
        SDL_QuitSubSystem(SUBSYSTEMS);
        return nullptr;
    }
    if (usable.w > 0 && usable.h > 0) {
        // The window manager's frame is known only once the window is shown; the frame fits too.
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
            top = left = bottom = right = 0;
        }
        const WindowSize fit = FitToArea(width, height, usable.w - left - right, usable.h - top - bottom);
        if (fit.width != width || fit.height != height) {
            SDL_SetWindowSize(window, fit.width, fit.height);
        }
        SDL_SetWindowPosition(window, usable.x + left + (usable.w - left - right - fit.width) / 2,
                              usable.y + top + (usable.h - top - bottom - fit.height) / 2);
    }
    // SDL_RENDER_DRIVER, when set, names the renderer; otherwise a display without a GPU gets SDL's
    // software renderer rather than GL emulated in software.
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    const bool software = (asked == nullptr || *asked == '\0') && !DisplayOffersGpu(window);
    auto renderer = std::make_unique<SdlRenderer>(window, true, software);
    if (!renderer->IsValid()) {
        Log::Error(std::string("SDL renderer: ") + SDL_GetError());
        renderer.reset();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SUBSYSTEMS);
        return nullptr;
    }
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0) {
        Screen::SetDpi(dpi);
    }
    return std::unique_ptr<Window>(new Window(window, std::move(renderer)));
}

Window::WindowSize Window::FitToArea(int width, int height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return {std::max(width, 1), std::max(height, 1)};
    }
    // The full height where the width allows, else the full width; whole pixels, never above the area.
    const int64_t heightForWidth = static_cast<int64_t>(areaWidth) * height / width;
    if (heightForWidth >= areaHeight) {
        const int fitWidth = static_cast<int>(static_cast<int64_t>(areaHeight) * width / height);
        return {std::max(fitWidth, 1), areaHeight};
    }
    return {areaWidth, std::max(static_cast<int>(heightForWidth), 1)};
}

Window::Window(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
    : m_window(window), m_renderer(std::move(renderer)) {
    Screen::SetSize(GetWidth(), GetHeight());
}

Window::~Window() {
    m_renderer.reset();
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SUBSYSTEMS);
}

void Window::PumpEvents() {
    Screen::SetSize(GetWidth(), GetHeight());
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Input may change what is shown, and a window exposed, resized or restored (or a renderer
        // that lost its textures) must be painted again.
        Application::RequestRedraw();
        switch (event.type) {
        case SDL_QUIT:
            // Closing the window is the desktop's way to leave the game: like a phone that sends an
            // app to the background before it ends it, the pause comes first, so that what is kept
            // on the way to the background (the saves, the session's analytics page) is kept here too.
            Application::SetPaused(true);
            Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Application::SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::SetPaused(false);
            break;
        case SDL_APP_LOWMEMORY:
            SystemEvents::RaiseLowMemory();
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
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            HandlePointerEvent(event);
            break;
        case SDL_TEXTINPUT:
            TextInput::Inject(event.text.text);
            break;
        default:
            break;
        }
    }
}

void Window::HandlePointerEvent(const SDL_Event& event) {
    float x = 0.0f;
    float y = 0.0f;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches come as finger events; SDL's mouse copies of them would press twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y), x, y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            Pointer::InjectDown({x, y}, Pointer::MOUSE_ID);
        } else {
            Pointer::InjectUp({x, y}, Pointer::MOUSE_ID);
        }
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), x, y);
        Pointer::InjectMove({x, y}, Pointer::MOUSE_ID);
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        int mouseX = 0;
        int mouseY = 0;
        SDL_GetMouseState(&mouseX, &mouseY);
        ToScreen(static_cast<float>(mouseX), static_cast<float>(mouseY), x, y);
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Pointer::InjectWheel(
            {x, y}, {flip * static_cast<float>(event.wheel.x), flip * static_cast<float>(event.wheel.y)});
        return;
    }
    default:
        break;
    }
    // Fingers: positions are fractions of the window. The first free pointer id after the mouse's.
    const SDL_TouchFingerEvent& finger = event.tfinger;
    int id = -1;
    for (int i = 1; i < Pointer::MAX_POINTERS; ++i) {
        if (m_fingerDown[static_cast<std::size_t>(i)] &&
            m_fingers[static_cast<std::size_t>(i)] == finger.fingerId) {
            id = i;
            break;
        }
    }
    if (id < 0 && event.type == SDL_FINGERDOWN) {
        for (int i = 1; i < Pointer::MAX_POINTERS; ++i) {
            if (!m_fingerDown[static_cast<std::size_t>(i)]) {
                id = i;
                m_fingerDown[static_cast<std::size_t>(i)] = true;
                m_fingers[static_cast<std::size_t>(i)] = finger.fingerId;
                break;
            }
        }
    }
    if (id < 0) {
        return;
    }
    const Vector2 position{finger.x * static_cast<float>(GetWidth()),
                           (1.0f - finger.y) * static_cast<float>(GetHeight())};
    if (event.type == SDL_FINGERDOWN) {
        Pointer::InjectDown(position, id);
    } else if (event.type == SDL_FINGERMOTION) {
        Pointer::InjectMove(position, id);
    } else {
        Pointer::InjectUp(position, id);
        m_fingerDown[static_cast<std::size_t>(id)] = false;
    }
}

void Window::ToScreen(float x, float y, float& outX, float& outY) const {
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(m_window, &pointsWide, &pointsHigh);
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());
    // High-density displays have more pixels than window points.
    const float sx = pointsWide > 0 ? width / static_cast<float>(pointsWide) : 1.0f;
    const float sy = pointsHigh > 0 ? height / static_cast<float>(pointsHigh) : 1.0f;
    outX = x * sx;
    outY = height - y * sy;
}

void Window::BeginDraw() {
    m_renderer->BeginFrame(Color{CLEAR_RED, CLEAR_GREEN, CLEAR_BLUE, 0xff});
}

void Window::EndDraw() {
    m_renderer->EndFrame();
}

SDL_Renderer* Window::GetSdlRenderer() const {
    return m_renderer->Native();
}

Renderer* Window::GetRenderer() const {
    return m_renderer.get();
}

int Window::GetWidth() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer->Native(), &width, &height);
    return width;
}

double Window::GetRefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return 0.0;
    }
    return static_cast<double>(mode.refresh_rate);
}

int Window::GetHeight() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer->Native(), &width, &height);
    return height;
}

} // namespace Engine
