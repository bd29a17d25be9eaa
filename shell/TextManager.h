#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Core::Localisation {

// What features call for localised text: a dotted key in, the text in the device language out, or
// "-KEY NOT FOUND-".
class TextManager {
public:
    static constexpr const char* ELLIPSIS = "...";
    static constexpr const char* DEBUG_MISSING_STRING_TEXT = "_0_";
    // On, every Get answers "_0_" so that untranslated labels stand out. Never switched on in a build.
    static inline bool DEBUG_TEST_MISSING_STRINGS = false;

    // Chooses the language from the device language code; also the step that points the text and
    // time utilities at this service.
    static void Initialize();
    static void InitializeInGame();
    // Texts are shipped with the game; nothing is downloaded.
    static void DownloadTexts() {}

    static std::string Get(std::string_view key);
    // Entry index of the text array key, or "-KEY NOT FOUND-" (also for an index outside it).
    static std::string Get(std::string_view key, int index);
    static std::string GetRandom(std::string_view arrayKey);
    static int Count(std::string_view key);
    static std::vector<std::string> GetAll(std::string_view key);
    // Whether the current document's top level holds that name (a dotted key is not resolved).
    static bool Contains(std::string_view key);

    // The device language code, or "ar_KO" once the device settings are gone (the application quits).
    static std::string DeviceLanguageCode();
};

} // namespace Core::Localisation
