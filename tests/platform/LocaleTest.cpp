/*
 * Checks how the desktop's language settings reach the game: POSIX locale names are turned into
 * language tags, environment variables and an override decide which tag applies, and the device
 * location and the booted game take their language from it. The override and the environment
 * belong to the process, so tests set them before asking and reset the device after a change.
 */
#include "engine/Locale.h"
#include "platform/DeviceLocation.h"
#include "shell/LocalisationManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or unsets) an environment variable for one test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the setenv below may invalidate the pointer getenv
            // returned.
            m_old = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty m_old means the variable did not exist before, so it is removed rather than set to
    // an empty text.
    ~EnvVar() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(LocaleTest, PosixNamesBecomeLanguageTags) {
    // The encoding after the dot and the modifier after the @ are dropped, and C and POSIX name no
    // language. A bad country part costs only the country: "en_US!x" still gives "en".
    const struct {
        const char* name;
        const char* tag;
    } cases[] = {
        {"en_US.UTF-8", "en-US"},
        {"ar_EG.UTF-8", "ar-EG"},
        {"de_DE@euro", "de-DE"},
        {"fr", "fr"},
        {"pt_BR", "pt-BR"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"../../etc", ""},
        {"e_US", ""},
        {"en_US!x", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::Locale::TagFromPosixName(c.name), c.tag) << c.name;
    }
}

TEST(LocaleTest, TheFirstVariableSetDecidesAndTheOverrideWins) {
    // LC_ALL outranks the other two, so it has to be absent for LC_MESSAGES to decide over LANG.
    EnvVar all("LC_ALL", nullptr);
    EnvVar messages("LC_MESSAGES", "ar_EG.UTF-8");
    EnvVar lang("LANG", "en_GB.UTF-8");
    Engine::Locale::SetOverride("");
    EXPECT_EQ(Engine::Locale::LanguageTag(), "ar-EG");
    {
        // C names no language but still decides: the result is empty, with no fall back to
        // LC_MESSAGES. The end of the block removes LC_ALL again.
        EnvVar allSet("LC_ALL", "C");
        EXPECT_EQ(Engine::Locale::LanguageTag(), "");
    }
    Engine::Locale::SetOverride("ja-JP");
    EXPECT_EQ(Engine::Locale::LanguageTag(), "ja-JP");
    // An empty override hands the decision back to the environment.
    Engine::Locale::SetOverride("");
}

TEST(LocaleTest, TheDeviceTakesLanguageAndCountryFromTheDesktop) {
    Engine::Locale::SetOverride("ar-EG");
    Platform::DeviceLocation::Reset();
    EXPECT_EQ(Platform::DeviceLocation::GetLanguageCode(), "ar-EG");
    EXPECT_EQ(Platform::DeviceLocation::GetCountry(), "EG");

    // No language named: British English, as before.
    Engine::Locale::SetOverride("");
    EnvVar all("LC_ALL", "C");
    Platform::DeviceLocation::Reset();
    EXPECT_EQ(Platform::DeviceLocation::GetLanguageCode(), "en-GB");
    EXPECT_EQ(Platform::DeviceLocation::GetCountry(), "GB");
}

} // namespace

namespace {

// The whole chain: desktop locale, device plugin, device settings, localised text.
TEST(LocaleTest, TheGameStartsInTheDesktopsLanguage) {
    const struct {
        const char* tag;
        const char* language;
    } cases[] = {{"ar-EG", "ar"}, {"en-GB", "en"}};
    for (const auto& c : cases) {
        TestSupport::GameHarness game;
        // Set before the boot, since the game picks its language while starting.
        Engine::Locale::SetOverride(c.tag);
        Platform::DeviceLocation::Reset();
        game.Boot();
        EXPECT_EQ(Core::Localisation::LocalisationManager::Instance().GetCurrentLanguageID(), c.language)
            << c.tag;
        game.Shutdown();
    }
    Engine::Locale::SetOverride("en-GB");
    Platform::DeviceLocation::Reset();
}

} // namespace
