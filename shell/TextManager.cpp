/*
 * Forwards text lookups to LocalisationManager and chooses its language from the device settings.
 * Initialize hands the time and text utilities callbacks that lead back here, then sets the
 * language. No looked-up text is kept in this class.
 */
#include "shell/TextManager.h"

#include "core/DeviceSettingsManager.h"
#include "core/TextExtensions.h"
#include "core/TimeUtils.h"
#include "shell/LocalisationManager.h"

namespace Core::Localisation {
namespace {

constexpr const char* QUITTING_LANGUAGE_CODE = "ar_KO";

} // namespace

std::string TextManager::DeviceLanguageCode() {
    // The manager and its settings can each be null; either case falls through to the fixed code
    // below.
    if (Utils::DeviceSettingsManager* manager = Utils::DeviceSettingsManager::Instance()) {
        if (Utils::DeviceSettings* settings = manager->Settings()) {
            return settings->GetLanguageCode();
        }
    }
    return QUITTING_LANGUAGE_CODE;
}

void TextManager::Initialize() {
    Utils::TimeUtils::SetTextLookup([](const std::string& key) { return Get(key); });
    Utils::TextExtensions::SetLanguageCodeSource([] { return DeviceLanguageCode(); });
    InitializeInGame();
}

// Reads the device code again, so it can be called alone to refresh the language without binding
// the utilities anew.
void TextManager::InitializeInGame() {
    LocalisationManager::SetCurrentLanguage(DeviceLanguageCode());
}

std::string TextManager::Get(std::string_view key) {
    // Only this overload obeys the debug flag; the array lookups below still return real entries.
    if (DEBUG_TEST_MISSING_STRINGS) {
        return DEBUG_MISSING_STRING_TEXT;
    }
    return LocalisationManager::GetString(key);
}

std::string TextManager::Get(std::string_view key, int index) {
    return LocalisationManager::GetArrayEntry(key, index);
}

std::string TextManager::GetRandom(std::string_view arrayKey) {
    return LocalisationManager::GetArrayRandomEntry(arrayKey);
}

int TextManager::Count(std::string_view key) {
    return LocalisationManager::GetArrayCount(key);
}

std::vector<std::string> TextManager::GetAll(std::string_view key) {
    return LocalisationManager::GetArray(key);
}

bool TextManager::Contains(std::string_view key) {
    return LocalisationManager::ContainsKey(key);
}

} // namespace Core::Localisation
