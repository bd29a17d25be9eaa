#pragma once

#include <functional>
#include <string>

namespace Engine {

// The desktop's clipboard, through SDL; needs a window (SDL video) to reach it.
class Clipboard {
public:
    using Writer = std::function<bool(const std::string& text)>;

    // False when there is no window or SDL refuses.
    static bool SetText(const std::string& text);
    // "" when there is no window or the clipboard holds no text.
    static std::string GetText();

    // Tests: replaces what SetText does; a null writer restores SDL. Returns the previous one.
    static Writer SetWriter(Writer writer);
};

} // namespace Engine
