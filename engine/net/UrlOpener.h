#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Engine::Net {

// Opens a link in the user's browser (or mail program). The one way the game hands a URL to the
// desktop: xdg-open is started directly with the URL as its only argument, never through a shell,
// and only for https (and mailto where the caller allows it) URLs of bounded length.
class UrlOpener {
public:
    static constexpr std::size_t MAX_URL_LENGTH = 2048;

    using Launcher = std::function<bool(const std::string& url)>;

    // True when the URL passed the checks and the launcher started; a refusal is logged.
    static bool Open(std::string_view url, bool allowMailto = false);
    static bool IsAllowed(std::string_view url, bool allowMailto = false);

    // Replaces what starts the program (tests record instead of opening a browser). A null
    // launcher restores xdg-open. Returns the previous one.
    static Launcher SetLauncher(Launcher launcher);
};

} // namespace Engine::Net
