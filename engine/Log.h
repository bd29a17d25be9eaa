#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// The engine's own log. Lines go to stderr unless a sink is installed (tests capture them).
// Safe to call from any thread.
class Log {
public:
    enum class Level { INFO, WARNING, ERROR };
    using Sink = std::function<void(Level, const std::string&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    // Replaces where lines go; a null sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
};

} // namespace Engine
