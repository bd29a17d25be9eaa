#pragma once

#include "shell/LocalisedLanguage.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Localisation {

// Loads the localisation documents shipped under "Configs/Localisation", picks the language with its
// fall-backs (a regional code, then its language, then English) and answers look-ups. Arabic texts are
// shaped for display on the way out. One instance for the run, made on first use.
class LocalisationManager {
public:
    static constexpr const char* FALLBACK_TEXT = "-KEY NOT FOUND-";
    static constexpr const char* DEFAULT_LANGUAGE_ID = "en";
    static constexpr const char* BASEFILENAME = "Localisation_";
    static constexpr const char* FILEEXTENSION = ".txt";
    static constexpr const char* FILEFOLDER = "Configs/Localisation";

    static LocalisationManager& Instance();

    static void SetCurrentLanguage(const std::string& languageID);
    static std::string GetString(std::string_view key);
    static bool ContainsKey(std::string_view key);
    static int GetArrayCount(std::string_view key);
    static std::vector<std::string> GetArray(std::string_view key);
    static std::string GetArrayEntry(std::string_view key, int index);
    static std::string GetArrayRandomEntry(std::string_view key);
    static int GetCurrentVersion();
    static void SaveLanguageToFile(const std::string& language, const std::string& languageID);

    // A code names a document only when it has the shape of a language tag ("en", "pt_BR", "zh-Hant"),
    // so that nothing from outside reaches a file name.
    static bool IsValidLanguageID(std::string_view languageID);

    void SetLanguage(const std::string& languageID);
    // Reads, parses and registers the document of that id; false when there is none, it cannot be
    // read, or a document of its locale with the same or a newer version is registered already.
    bool ReadLanguageFile(const std::string& languageId);
    bool DoLanguageExist(const std::string& languageID) const;
    void SaveLanguageStringToFile(const std::string& language, const std::string& languageID);

    const std::string& GetCurrentLanguageID() const { return m_currentLanguageID; }
    // Null before a language has been set.
    const LocalisedLanguage* GetCurrentLanguage() const { return m_currentLanguage.get(); }

private:
    LocalisationManager() = default;

    std::string m_currentLanguageID = DEFAULT_LANGUAGE_ID;
    std::map<std::string, std::shared_ptr<LocalisedLanguage>, std::less<>> m_languages;
    // Shared, so that a document replaced by a newer one stays valid while it is still the current one.
    std::shared_ptr<LocalisedLanguage> m_currentLanguage;
};

} // namespace Core::Localisation
