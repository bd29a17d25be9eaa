/*
 * Keeps one process-wide set of stack traces to ignore and builds tab indents.
 */
#include "shell/Debugger.h"

namespace Core::Debugging {
namespace {

std::set<std::string>& IgnoreSet() {
    static std::set<std::string> s_ignoreDebug;
    return s_ignoreDebug;
}

} // namespace

void Debugger::IgnoreStackTrace(const std::string& stackTrace) {
    IgnoreSet().insert(stackTrace);
}

const std::set<std::string>& Debugger::IgnoredStackTraces() {
    return IgnoreSet();
}

// The guard matters because a negative level would convert to a huge string length; level 3 gives
// three tabs.
std::string Debugger::GetTabs(int level) {
    return level <= 0 ? std::string() : std::string(level, '\t');
}

} // namespace Core::Debugging
