#pragma once

struct SDL_Window;

namespace Engine {

// Whether the display behind a window draws GL on a GPU. Where it does not (an X server without
// direct rendering: a virtual or a remote display, or LIBGL_ALWAYS_SOFTWARE), GL is Mesa's software
// rasteriser, which costs tens of megabytes of compiler and more CPU than SDL's own software
// renderer. True when it cannot tell (Wayland, the console): GL as usual.
bool DisplayOffersGpu(SDL_Window* window);

} // namespace Engine
