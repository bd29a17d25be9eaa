/*
 * Cuts the dotted build version to a wanted depth and orders two version strings. Both split the
 * text at its dots first; the comparison then reads the parts as numbers, so 1.9 comes before
 * 1.11.
 */
#include "core/Application.h"

#include <charconv>
#include <vector>

namespace Core::Utils {
namespace {

// The result has at least one part, even for empty text, so parts[0] can be read unchecked.
std::vector<std::string> SplitDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

bool ParsePart(const std::string& part, long long& out) {
    if (part.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // The number must reach the end of the part: "12a" stops early and fails, as does a value too
    // big for long long.
    return ec == std::errc() && end == part.data() + part.size();
}

} // namespace

std::string Application::GetApplicationVersion() {
    return VERSION;
}

std::string Application::GetApplicationVersion(int depth) {
    const std::vector<std::string> parts = SplitDots(VERSION);
    std::string result = parts[0];
    // Depth 2 gives "1.11" and depth 5 "1.11.0.5042.0"; zero or less still gives "1".
    for (int i = 1; i < depth; ++i) {
        result += '.';
        result += i < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(i)] : "0";
    }
    return result;
}

bool Application::PrecedesVersion(const std::string& version, const std::string& versionToCompare) {
    const std::vector<std::string> mine = SplitDots(version);
    const std::vector<std::string> theirs = SplitDots(versionToCompare);
    for (size_t i = 0; i < theirs.size(); ++i) {
        // A part missing from version counts as 0; a non-numeric part makes the comparison false
        // rather than throwing out of a start-up check.
        long long a = 0;
        long long b = 0;
        if (i < mine.size() && !ParsePart(mine[i], a)) {
            return false;
        }
        if (!ParsePart(theirs[i], b)) {
            return false;
        }
        if (a != b) {
            return b > a;
        }
    }
    return false;
}

} // namespace Core::Utils
