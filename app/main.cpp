#include "app/Game.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    const auto options = App::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "dorix: %s\nusage: dorix [--data-dir DIR] [--headless] [--frames N]\n",
                     error.c_str());
        return 2;
    }
    return App::RunGame(*options);
}
