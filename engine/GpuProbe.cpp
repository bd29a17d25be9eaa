#include "engine/GpuProbe.h"

// Kept apart: the X11 headers SDL_syswm.h brings define macros (None, Bool, Status) that clash with
// ordinary names elsewhere.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace Engine {

bool DisplayOffersGpu(SDL_Window* window) {
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software != nullptr && *software != '\0' && std::strcmp(software, "0") != 0) {
        return false;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return true;
    }
    // SDL loads libX11 itself; the query is looked up there rather than linked.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (x11 == nullptr) {
        return true;
    }
    using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);
    const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(x11, "XQueryExtension"));
    bool gpu = true;
    if (query != nullptr) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        // Mesa's drivers reach the GPU through DRI2 or DRI3; NVIDIA's GLX has its own extension.
        gpu = false;
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
            gpu = gpu || query(info.info.x11.display, extension, &opcode, &event, &error) != 0;
        }
    }
    SDL_UnloadObject(x11);
    return gpu;
#else
    (void)window;
    return true;
#endif
}

} // namespace Engine
