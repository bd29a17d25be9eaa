#pragma once

#include <atomic>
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

// A failure that repeats (every save, every retry of the same write) is reported once, and again
// only after the operation has worked in between. Safe to use from any thread.
class LogLatch {
public:
    // Writes the line unless this failure is reported already; true when it wrote.
    bool Report(Log::Level level, std::string_view text);
    // The operation worked: its next failure is reported again.
    void Clear() { m_reported.store(false, std::memory_order_relaxed); }
    bool IsReported() const { return m_reported.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_reported{false};
};

} // namespace Engine
