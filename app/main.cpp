/*
 * Parses the arguments after the program name, answers help and version without starting the game,
 * and otherwise returns the status of RunGame; a bad command line prints its message with the
 * usage to stderr and exits with 2.
 */
#include "app/Game.h"
#include "core/Application.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    const auto options = App::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "dorix: %s\n%s", error.c_str(), App::USAGE);
        return 2;
    }
    if (options->help) {
        std::fputs(App::USAGE, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("dorix %s\n", Core::Utils::Application::GetApplicationVersion().c_str());
        return 0;
    }
    return App::RunGame(*options);
}
