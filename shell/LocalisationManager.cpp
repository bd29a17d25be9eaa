/*
 * Loads localisation documents on demand, keeps them by locale and answers text and array look-ups
 * from the current one. SetLanguage has to run first: it reads the file, settles on a language
 * through the fall-backs and stores a shared pointer to its document. The static look-ups go
 * through Instance and use that pointer, giving a fall-back text, zero or an empty list when the
 * pointer or the key is missing.
 */
#include "shell/LocalisationManager.h"

#include "backend/JSON.h"
#include "core/Debugger.h"
#include "core/FileUtils.h"
#include "core/SharedSystems.h"
#include "core/SingletonRegistry.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "shell/ArabicTextShaper.h"

#include <filesystem>

namespace Core::Localisation {
namespace {

// Compares plain ASCII ranges, so the result does not depend on the C locale and bytes of accented
// letters are refused.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsLetterOrDigit(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9');
}

} // namespace

// The reset assigns a fresh manager over the same object instead of replacing it, so references
// returned earlier stay valid.
LocalisationManager& LocalisationManager::Instance() {
    static LocalisationManager* s_instance = [] {
        auto* manager = new LocalisationManager();
        // A test that boots the game again starts with nothing loaded, as a new run does.
        Utils::SingletonRegistry::Register([manager] { *manager = LocalisationManager(); });
        return manager;
    }();
    return *s_instance;
}

// Walks the pattern by hand: "pt_BR" has 2 letters, a separator and a 2-character part, so it
// passes. "english" fails with 7 leading letters, "en_" with an empty part, and an empty id with
// no letters at all.
bool LocalisationManager::IsValidLanguageID(std::string_view id) {
    // ^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})*$
    size_t i = 0;
    while (i < id.size() && IsLetter(id[i])) {
        ++i;
    }
    if (i < 2 || i > 3) {
        return false;
    }
    while (i < id.size()) {
        if (id[i] != '_' && id[i] != '-') {
            return false;
        }
        // Steps over the separator first, so the length measured below covers only the part after
        // it.
        const size_t start = ++i;
        while (i < id.size() && IsLetterOrDigit(id[i])) {
            ++i;
        }
        if (i - start < 2 || i - start > 8) {
            return false;
        }
    }
    return true;
}

void LocalisationManager::SetCurrentLanguage(const std::string& languageID) {
    Instance().SetLanguage(languageID);
}

void LocalisationManager::SetLanguage(const std::string& languageID) {
    m_currentLanguageID.clear();
    // The read is tried first so that a newer document can replace a registered one. It also
    // returns false when the same version is already loaded, which is why the existence check
    // follows.
    if (ReadLanguageFile(languageID) || DoLanguageExist(languageID)) {
        // A regional code without its own document falls back to the part before the underscore,
        // so "pt_BR" tries "pt". Requiring split above 0 rules out an empty language for an id
        // such as "_BR".
        m_currentLanguageID = languageID;
    } else if (const size_t split = languageID.find('_'); split != std::string::npos && split > 0) {
        const std::string language = languageID.substr(0, split);
        if (ReadLanguageFile(language) || DoLanguageExist(language)) {
            m_currentLanguageID = language;
        }
    }
    if (m_currentLanguageID.empty()) {
        m_currentLanguageID = DEFAULT_LANGUAGE_ID;
        if (!DoLanguageExist(DEFAULT_LANGUAGE_ID)) {
            ReadLanguageFile(DEFAULT_LANGUAGE_ID);
        }
    }
    // If even the default cannot be found, the pointer keeps its former value; on a first call
    // that is null, and look-ups then give their fall-backs.
    if (const auto it = m_languages.find(m_currentLanguageID); it != m_languages.end()) {
        m_currentLanguage = it->second;
    }
}

bool LocalisationManager::ReadLanguageFile(const std::string& languageId) {
    // Checked before the path is built because the id becomes part of the file name: "en" leads to
    // "Configs/Localisation/Localisation_en.txt".
    if (!IsValidLanguageID(languageId)) {
        return false;
    }
    const std::optional<std::string> text = Engine::Resources::LoadText(
        std::string(FILEFOLDER) + "/" + BASEFILENAME + languageId + FILEEXTENSION);
    if (!text) {
        return false;
    }
    bool decoded = false;
    const JsonValue document = JSON::JsonDecode(*text, decoded);
    std::shared_ptr<LocalisedLanguage> language = decoded ? LocalisedLanguage::FromJson(document) : nullptr;
    if (!language) {
        // A document without a readable locale cannot be registered.
        Debugging::Debugger::Error(std::string("The text file is not in JSON format, ") +
                                       (decoded ? "no \"locale\"" : "malformed JSON"),
                                   SharedSystems::TEXT_MANAGER);
        return false;
    }
    const auto it = m_languages.find(language->ID());
    // Only a higher version replaces a registered document: with version 3 loaded, another 3 is
    // refused and a 4 is accepted.
    if (it != m_languages.end() && it->second->Version() >= language->Version()) {
        return false;
    }
    // std::move is only a cast here; the pointer is emptied by the assignment itself, after ID()
    // has been read for the key. A replaced document becomes current only through SetLanguage.
    m_languages[language->ID()] = std::move(language);
    return true;
}

bool LocalisationManager::DoLanguageExist(const std::string& languageID) const {
    return m_languages.contains(languageID);
}

std::string LocalisationManager::GetString(std::string_view key) {
    const LocalisationManager& self = Instance();
    if (!self.m_currentLanguage) {
        return FALLBACK_TEXT;
    }
    const std::string* text = self.m_currentLanguage->FindText(key);
    if (text == nullptr) {
        return FALLBACK_TEXT;
    }
    // Shaping is chosen by the language id, so "ar" and "ar_EG" both get it. A text containing
    // "http" is returned as stored, which keeps links in one piece.
    if (self.m_currentLanguageID.starts_with("ar") && text->find("http") == std::string::npos) {
        return ArabicTextShaper::Shape(*text);
    }
    return *text;
}

// Asks about the document's top-level names, not through the text or array look-up; false when no
// language is loaded.
bool LocalisationManager::ContainsKey(std::string_view key) {
    const LocalisationManager& self = Instance();
    return self.m_currentLanguage && self.m_currentLanguage->HasTopLevelName(key);
}

// Zero stands for a missing key, an empty array or no language; callers cannot tell these apart.
int LocalisationManager::GetArrayCount(std::string_view key) {
    const LocalisationManager& self = Instance();
    const std::vector<std::string>* array =
        self.m_currentLanguage ? self.m_currentLanguage->FindArray(key) : nullptr;
    return array != nullptr ? static_cast<int>(array->size()) : 0;
}

// Returns a copy, so the caller's list stays valid after the language changes.
std::vector<std::string> LocalisationManager::GetArray(std::string_view key) {
    const LocalisationManager& self = Instance();
    const std::vector<std::string>* array =
        self.m_currentLanguage ? self.m_currentLanguage->FindArray(key) : nullptr;
    return array != nullptr ? *array : std::vector<std::string>();
}

std::string LocalisationManager::GetArrayEntry(std::string_view key, int index) {
    const LocalisationManager& self = Instance();
    const std::vector<std::string>* array =
        self.m_currentLanguage ? self.m_currentLanguage->FindArray(key) : nullptr;
    // The negative test must come before the cast, which would turn -1 into a huge unsigned index.
    if (array == nullptr || index < 0 || static_cast<size_t>(index) >= array->size()) {
        return FALLBACK_TEXT;
    }
    return (*array)[static_cast<size_t>(index)];
}

std::string LocalisationManager::GetArrayRandomEntry(std::string_view key) {
    const int count = GetArrayCount(key);
    // Leaves early so that no random number is drawn from an empty range.
    if (count == 0) {
        return FALLBACK_TEXT;
    }
    return GetArrayEntry(key, Engine::Random::Range(0, count));
}

int LocalisationManager::GetCurrentVersion() {
    const LocalisationManager& self = Instance();
    // Reports 0 when no document is current.
    return self.m_currentLanguage ? self.m_currentLanguage->Version() : 0;
}

void LocalisationManager::SaveLanguageToFile(const std::string& language, const std::string& languageID) {
    Instance().SaveLanguageStringToFile(language, languageID);
}

// Stores the text under the same folder and naming scheme that ReadLanguageFile uses. It changes
// neither the registered documents nor the current language.
void LocalisationManager::SaveLanguageStringToFile(const std::string& language,
                                                   const std::string& languageID) {
    // The id goes into the file name, so a malformed one is logged and nothing is written.
    if (!IsValidLanguageID(languageID)) {
        Debugging::Debugger::Error("Not a language id: " + languageID, SharedSystems::TEXT_MANAGER);
        return;
    }
    ::Utils::FileUtils::WriteTextFile(std::filesystem::path(FILEFOLDER),
                                      std::string(BASEFILENAME) + languageID + FILEEXTENSION, language);
}

} // namespace Core::Localisation
