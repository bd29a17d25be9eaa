/*
 * Derives a language tag from the environment, or from an override when one is set. LanguageTag
 * picks the source and TagFromPosixName does the parsing, while RegionOfTag works on a finished
 * tag. The mutex guards only the override.
 */
#include "engine/Locale.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace Engine {
namespace {

std::mutex s_mutex;
std::string s_override;

bool IsAlpha(std::string_view text) {
    for (const char c : text) {
        // The cast matters: passing a negative char to isalpha is undefined.
        if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return !text.empty();
}

bool IsAlnum(std::string_view text) {
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return !text.empty();
}

} // namespace

std::string Locale::TagFromPosixName(std::string_view name) {
    // Drops charset and modifier, so "sr_RS@latin" becomes "sr_RS" and ends as "sr-RS". Without
    // either mark the whole name stays.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") {
        return "";
    }
    const size_t split = name.find('_');
    const std::string_view language = name.substr(0, split);
    // Language codes are two or three letters; anything else is not a locale we can read.
    if (!IsAlpha(language) || language.size() < 2 || language.size() > 3) {
        return "";
    }
    std::string tag;
    for (const char c : language) {
        tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (split != std::string_view::npos) {
        const std::string_view region = name.substr(split + 1);
        // A bad region costs only the region: "en_" or "en_ABCD" still gives "en".
        if (!IsAlnum(region) || region.size() > 3) {
            return tag;
        }
        tag += '-';
        for (const char c : region) {
            tag += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return tag;
}

std::string Locale::RegionOfTag(std::string_view tag) {
    const size_t dash = tag.find('-');
    if (dash == std::string_view::npos) {
        return "";
    }
    const std::string_view rest = tag.substr(dash + 1);
    // Stops at the next dash, so "en-US-POSIX" gives "US".
    return std::string(rest.substr(0, rest.find('-')));
}

std::string Locale::LanguageTag() {
    {
        // The copy is made under the lock, which is released before the environment is read.
        std::lock_guard lock(s_mutex);
        if (!s_override.empty()) {
            return s_override;
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            // The first one set decides, as in the C library: LC_ALL=C means no language.
            return TagFromPosixName(value);
        }
    }
    return "";
}

void Locale::SetOverride(std::string tag) {
    std::lock_guard lock(s_mutex);
    s_override = std::move(tag);
}

} // namespace Engine
