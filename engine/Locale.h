#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The desktop's language setting as a BCP 47 style tag ("en_US.UTF-8" gives "en-US").
class Locale {
public:
    // LC_ALL, then LC_MESSAGES, then LANG, the first that is set and not empty; "" when none names a
    // language ("C" and "POSIX" name none). An override set for tests wins over all of them.
    static std::string LanguageTag();
    // "ll_CC.charset@modifier" -> "ll-CC"; "" for "C", "POSIX" or anything that is not a locale name.
    static std::string TagFromPosixName(std::string_view name);
    // The region part of a tag ("en-US" -> "US"), "" when it has none.
    static std::string RegionOfTag(std::string_view tag);

    // Tests: the tag LanguageTag answers; an empty text goes back to the environment.
    static void SetOverride(std::string tag);
};

} // namespace Engine
