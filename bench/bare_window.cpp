// The floor under the game's windowed memory: a bare SDL program that opens a window with a renderer
// and presents frames, nothing else. The game's own share of its peak resident memory is its peak
// less this program's, both measured on the same display with the same kind of renderer:
//
//   bare_window [--renderer accelerated|software] [--draw] [--size WxH] [--frames N]
//
// accelerated (the default) is SDL's GL renderer, which on a display without a GPU is Mesa's
// software rasteriser; software is SDL's own software renderer drawing straight into the window's
// pixels, as the game draws on such a display. --draw adds one fill and one textured square a frame
// (a frame that only clears never starts the GL shader compiler). The default size is 540x960.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int width = 540;
    int height = 960;
    long frames = 300;
    bool software = false;
    bool draw = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--renderer" && hasValue &&
            (std::string(argv[i + 1]) == "accelerated" || std::string(argv[i + 1]) == "software")) {
            software = std::string(argv[++i]) == "software";
        } else if (arg == "--draw") {
            draw = true;
        } else if (arg == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 &&
                   width > 0 && height > 0) {
        } else if (arg == "--frames" && hasValue && (frames = std::strtol(argv[++i], nullptr, 10)) > 0) {
        } else {
            std::fprintf(stderr, "usage: bare_window [--renderer accelerated|software] [--draw] [--size WxH] "
                                 "[--frames N]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // The flags the game's renderer asks for, so that both pay for the same driver.
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const Uint32 flags =
        software ? SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE
                 : SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Texture* texture = nullptr;
    if (draw) {
        const std::vector<Uint32> pixels(64 * 64, 0xffffffffu);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), 64 * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    for (long frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_SetRenderDrawColor(renderer, 0x12, 0x14, 0x1c, 0xff);
        SDL_RenderClear(renderer);
        if (draw) {
            const SDL_Rect fill{20, 20, 200, 120};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, 0xff, 0x80, 0x40, 0xc0);
            SDL_RenderFillRect(renderer, &fill);
            const SDL_Rect square{60, 200, 64, 64};
            SDL_SetTextureColorMod(texture, 0x40, 0xc0, 0xff);
            SDL_RenderCopy(renderer, texture, nullptr, &square);
        }
        SDL_RenderPresent(renderer);
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
