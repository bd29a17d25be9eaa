/*
 * Checks how the game picks a language document, finds texts in it by dotted key and prepares them
 * for display. Most tests write small JSON documents into a temporary resource folder, choose a
 * language directly or through the device's language code, and read the result from the text
 * manager or from a label. Singletons keep loaded documents, so they are reset around each of
 * these tests. The last group boots the game instead and compares the English and Arabic documents
 * it ships with.
 */
#include "backend/JSON.h"
#include "core/Date.h"
#include "core/SingletonRegistry.h"
#include "core/TimeUtils.h"
#include "core/Utf8.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/TestWorld.h"
#include "engine/storage/Paths.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/DeviceLocation.h"
#include "shell/ArabicTextShaper.h"
#include "shell/LocalisationManager.h"
#include "shell/TextManager.h"
#include "shell/UITextLookup.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using Core::Localisation::LocalisationManager;
using Core::Localisation::TextManager;

namespace {

// What a lookup returns when it fails. Callers get this visible text instead of an error or an
// empty string.
constexpr const char* NOT_FOUND = "-KEY NOT FOUND-";

// The text argument is pasted in as it is, so it must already be valid JSON. For example,
// Document("en", 2, "{}") gives {"locale":"en","version":2,"text":{}}.
std::string Document(const std::string& locale, int version, const std::string& text) {
    return R"({"locale":")" + locale + R"(","version":)" + std::to_string(version) + R"(,"text":)" + text +
           "}";
}

// Localisation documents in a resource folder of the test's own.
class LocalisationTest : public ::testing::Test {
protected:
    // The singletons are reset so that no document or language of an earlier test remains. The
    // English document is written for every test because it is what other languages fall back to;
    // tests that need a different one overwrite it.
    LocalisationTest() {
        Platform::DeviceLocation::Reset();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Resources::SetRoot(m_dir.Path());
        Write("en", Document("en", 1,
                             R"({"Menu":{"Play":"Play","Deep":{"Er":"Deeper"}},"Title":"Dorix",)"
                             R"("Tips":["one","two","three"]})"));
    }
    // Runs before the members are destroyed, so the singletons are reset while the world and the
    // folder still exist.
    ~LocalisationTest() override {
        Platform::DeviceLocation::Reset();
        Engine::Paths::Reset();
        Core::Utils::SingletonRegistry::ResetAll();
    }

    void Write(const std::string& id, const std::string& text) const {
        const auto folder = m_dir.Path() / "Configs/Localisation";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, closed at the end of this statement, so the document is
        // complete on disk before anything reads it. An existing file of the same id is replaced.
        std::ofstream(folder / ("Localisation_" + id + ".txt")) << text;
    }

    // Returns the language actually in use, which differs from the code asked for when a fallback
    // was taken.
    static std::string Use(const std::string& code) {
        LocalisationManager::SetCurrentLanguage(code);
        return LocalisationManager::Instance().GetCurrentLanguageID();
    }

    TestSupport::TempDir m_dir;
    Engine::TestWorld m_world;
};

TEST_F(LocalisationTest, ARegionFallsBackToItsLanguageAndAnythingElseToEnglish) {
    Write("en_GB", Document("en_GB", 1, R"j({"Title":"Dorix (GB)"})j"));
    Write("fr", Document("fr", 1, R"j({"Title":"Dorix (FR)"})j"));
    // The title shows which document really answers, not just which id is reported. In
    // "fr_../../en" the region part is unusable, but "fr" in front of it still counts; a code
    // whose language part is itself malformed goes to English.
    const struct {
        const char* code;
        const char* id;
        const char* title;
    } cases[] = {
        {"en_GB", "en_GB", "Dorix (GB)"},
        {"en_US", "en", "Dorix"},
        {"fr_CA", "fr", "Dorix (FR)"},
        {"de", "en", "Dorix"},
        {"de_AT", "en", "Dorix"},
        {"", "en", "Dorix"},
        {"../en", "en", "Dorix"},
        {"en/../../x", "en", "Dorix"},
        {"fr_../../en", "fr", "Dorix (FR)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Use(c.code), c.id) << c.code;
        EXPECT_EQ(TextManager::Get("Title"), c.title) << c.code;
    }
}

TEST_F(LocalisationTest, LanguageCodesMustHaveTheShapeOfALanguageTag) {
    // The accepted codes start with two or three letters. Further parts, after an underscore or a
    // hyphen, have two to eight letters or digits: "Latn1234" has eight and passes, while
    // "ABCDEFGHI" has nine and "G" has one, and both are refused.
    for (const char* good : {"en", "ara", "en_GB", "zh-Hant", "zh_Hant_TW", "pt-BR", "sr-Latn1234"}) {
        EXPECT_TRUE(LocalisationManager::IsValidLanguageID(good)) << good;
    }
    for (const char* bad : {"", "e", "engl", "e1", "en_", "en_G", "en__GB", "en_GB/", "../en", "en GB",
                            "en_ABCDEFGHI", "/etc/passwd", "en\n"}) {
        EXPECT_FALSE(LocalisationManager::IsValidLanguageID(bad)) << bad;
    }
}

TEST_F(LocalisationTest, OnlyAKeyThatEndsOnATextIsFound) {
    TextManager::Initialize();
    EXPECT_EQ(TextManager::Get("Menu.Play"), "Play");
    EXPECT_EQ(TextManager::Get("Menu.Deep.Er"), "Deeper");
    // These stop on a group or an array, name something absent, contain an empty part, or, like
    // "Title.More", try to go below a text.
    for (const char* missing : {"Menu", "Menu.Deep", "Menu.Nope", "Nope.Play", "Menu..Play", "Menu.Play.", "",
                                ".", "Tips", "Title.More"}) {
        EXPECT_EQ(TextManager::Get(missing), NOT_FOUND) << missing;
    }
    // Contains looks at top-level names only, and a group counts. It can't be used to test a
    // dotted key: it denies "Menu.Play" although Get finds it.
    EXPECT_TRUE(TextManager::Contains("Menu"));
    EXPECT_TRUE(TextManager::Contains("Title"));
    EXPECT_FALSE(TextManager::Contains("Menu.Play"));
}

TEST_F(LocalisationTest, WithoutAnyDocumentEverythingIsNotFound) {
    EXPECT_EQ(TextManager::Get("Title"), NOT_FOUND); // before any language is chosen
    std::filesystem::remove_all(m_dir.Path() / "Configs");
    // English is reported even when no English document exists; lookups then fail, counts are 0
    // and the version is 0.
    EXPECT_EQ(Use("en_GB"), "en");
    EXPECT_EQ(TextManager::Get("Title"), NOT_FOUND);
    EXPECT_EQ(TextManager::Count("Tips"), 0);
    EXPECT_EQ(LocalisationManager::GetCurrentVersion(), 0);
}

TEST_F(LocalisationTest, ADocumentThatIsNotJsonIsSkipped) {
    // The first document lacks its last closing brace. The second is well-formed JSON but has no
    // locale, and it is passed over as well.
    Write("fr", R"j({"locale":"fr","text":{"Title":"Dorix (FR)"})j");
    Write("es", R"j({"version":3,"text":{"Title":"Dorix (ES)"}})j");
    EXPECT_EQ(Use("fr"), "en");
    EXPECT_EQ(Use("es"), "en");
    EXPECT_EQ(TextManager::Get("Title"), "Dorix");
}

TEST_F(LocalisationTest, OnlyANewerVersionReplacesADocumentOfTheSameLocale) {
    Use("en");
    // "enb" and "enc" are documents registered under the locale "en".
    Write("enb", Document("en", 1, R"({"Title":"Same version"})"));
    Write("enc", Document("en", 2, R"({"Title":"Newer"})"));
    // An equal version isn't enough, so version 1 against version 1 is refused.
    EXPECT_FALSE(LocalisationManager::Instance().ReadLanguageFile("enb"));
    EXPECT_EQ(Use("en"), "en");
    EXPECT_EQ(TextManager::Get("Title"), "Dorix");
    EXPECT_TRUE(LocalisationManager::Instance().ReadLanguageFile("enc"));
    // The current document stays in use until the language is chosen again.
    EXPECT_EQ(TextManager::Get("Title"), "Dorix");
    // Choosing the language again is what puts version 2 into use.
    EXPECT_EQ(Use("en"), "en");
    EXPECT_EQ(TextManager::Get("Title"), "Newer");
    EXPECT_EQ(LocalisationManager::GetCurrentVersion(), 2);
}

TEST_F(LocalisationTest, TextArrays) {
    Use("en");
    EXPECT_EQ(TextManager::Count("Tips"), 3);
    EXPECT_EQ(TextManager::Get("Tips", 2), "three");
    // Valid indexes run from 0 to 2; one past the end and negative ones give the not-found text.
    EXPECT_EQ(TextManager::Get("Tips", 3), NOT_FOUND);
    EXPECT_EQ(TextManager::Get("Tips", -1), NOT_FOUND);
    EXPECT_EQ(TextManager::GetAll("Tips"), (std::vector<std::string>{"one", "two", "three"}));
    // Repeated draws make it likely that an index outside the three entries would be noticed.
    for (int i = 0; i < 200; ++i) {
        const std::string tip = TextManager::GetRandom("Tips");
        EXPECT_TRUE(tip == "one" || tip == "two" || tip == "three") << tip;
    }
    // A group isn't an array: single lookups give the not-found text and GetAll gives an empty
    // list.
    EXPECT_EQ(TextManager::GetRandom("Menu"), NOT_FOUND);
    EXPECT_EQ(TextManager::Get("Menu", 0), NOT_FOUND);
    EXPECT_TRUE(TextManager::GetAll("Menu").empty());
}

TEST_F(LocalisationTest, DebugSwitchMarksEveryText) {
    Use("en");
    // The flag is static and would outlast this test, so it is switched back before the result is
    // checked.
    TextManager::DEBUG_TEST_MISSING_STRINGS = true;
    const std::string text = TextManager::Get("Title");
    TextManager::DEBUG_TEST_MISSING_STRINGS = false;
    EXPECT_EQ(text, "_0_");
}

// Arabic: the code points of the result, to compare with presentation forms.
std::u32string Codes(const std::string& text) {
    return Core::Utils::Utf8::Decode(text);
}

TEST_F(LocalisationTest, ArabicIsShapedAndItsPlaceholdersSurvive) {
    Write("ar", Document("ar", 1,
                         R"({"Lam":"لا","Apart":"لديك {0} من {1}","Together":"النتيجة {0}{1}",)"
                         R"("Hash":"رقم # {0}","Link":"زر http://x.example لا","Latin":"OK"})"));
    // No document exists for ar_EG, so the region falls back to "ar".
    EXPECT_EQ(Use("ar_EG"), "ar");
    // Lam and alef join into their ligature.
    EXPECT_EQ(Codes(TextManager::Get("Lam")), std::u32string(U"\uFEFB"));
    const std::string apart = TextManager::Get("Apart");
    // Shaping reverses the order of the words but must keep the characters of each placeholder
    // together, or the later substitution would not find them.
    EXPECT_NE(apart.find("{0}"), std::string::npos);
    EXPECT_NE(apart.find("{1}"), std::string::npos);
    // Visual order: the first word read (right-most) comes last.
    EXPECT_LT(apart.find("{1}"), apart.find("{0}"));
    const std::string together = TextManager::Get("Together");
    // Adjacent placeholders stay in their written order and aren't swapped like words. No number
    // that the source lacked may turn up either.
    EXPECT_NE(together.find("{0}{1}"), std::string::npos) << together;
    EXPECT_EQ(together.find("{2}"), std::string::npos);
    const std::string hash = TextManager::Get("Hash");
    EXPECT_NE(hash.find('#'), std::string::npos);
    // The first and the last position being equal means that the placeholder wasn't duplicated.
    EXPECT_EQ(hash.find("{0}"), hash.rfind("{0}"));
    // A text containing a web link comes back exactly as written, its lam and alef unjoined. The
    // next check shows that Latin text is left alone too.
    EXPECT_EQ(TextManager::Get("Link"), "زر http://x.example لا");
    EXPECT_EQ(TextManager::Get("Latin"), "OK");
    // Lines keep their order; each is shaped on its own.
    EXPECT_EQ(Codes(Core::Localisation::ArabicTextShaper::Shape("لا\nلا")),
              std::u32string(U"\uFEFB\n\uFEFB"));
}

TEST_F(LocalisationTest, TheTimeTextsComeFromTheLocalisedDocument) {
    // Overwrites the fixture's English document, which has to happen before Initialize loads it.
    Write("en", Document("en", 1, R"({"TimeUtils":{"TimeSinceDaysAgo":"{0} days back"}})"));
    TextManager::Initialize();
    const int64_t now = Core::Utils::Date::GetEpochTimeMills();
    // The clock can only have moved on since now was read, so the age is three days or slightly
    // more and the text still says 3.
    EXPECT_EQ(Core::Utils::TimeUtils::CalculateTimeSinceString(now - 3 * Core::Utils::TimeUtils::DAY),
              "3 days back");
}

// Counts the notifications, which tells a real lookup from a call that was skipped.
struct CountingDelegate : UITextLookup::IDelegate {
    int told = 0;
    void OnTextLocalised() override { ++told; }
};

// A label with its key set before it comes to life, as an authored screen has it.
UITextLookup* Label(const std::string& key, Engine::Text** text) {
    auto* object = Engine::GameObject::Create("Label");
    // While the object is inactive the lookup doesn't run, so the key can be set after the
    // component is added. Activating it below triggers the first lookup with the key in place.
    object->SetActive(false);
    *text = object->AddComponent<Engine::Text>();
    auto* lookup = object->AddComponent<UITextLookup>();
    lookup->m_stringKey = key;
    object->SetActive(true);
    return lookup;
}

TEST_F(LocalisationTest, ALabelShowsTheTextOfItsKeyAndLooksUpOnlyWhenTheKeyChanges) {
    Engine::Text* text = nullptr;
    UITextLookup* lookup = Label("Menu.Play", &text);
    EXPECT_EQ(text->GetText(), "Play");
    EXPECT_FALSE(text->GetRightToLeft());
    CountingDelegate delegate;
    lookup->SetDelegate(&delegate);
    // The key is the one already shown, so nothing is looked up and the delegate isn't told.
    lookup->SetText("Menu.Play");
    EXPECT_EQ(delegate.told, 0);
    lookup->SetText("Title");
    EXPECT_EQ(text->GetText(), "Dorix");
    EXPECT_EQ(delegate.told, 1);
    lookup->SetText("Nope");
    // An unknown key is shown on the label as the not-found text; the previous text doesn't stay.
    EXPECT_EQ(text->GetText(), NOT_FOUND);
}

TEST_F(LocalisationTest, AnArabicLabelIsShapedAndRightToLeft) {
    Write("ar", Document("ar", 1, R"({"Yes":"نعم لا"})"));
    // No language is chosen explicitly in this test. The device's code must be set before the
    // label comes to life, because its first lookup settles the language, here "ar" for "ar-EG".
    Platform::DeviceLocation::SetLanguageCode("ar-EG");
    Engine::Text* text = nullptr;
    Label("Yes", &text);
    EXPECT_TRUE(text->GetRightToLeft());
    // Visual order: the second word (with its ligature) comes first.
    const std::u32string shown = Core::Utils::Utf8::Decode(text->GetText());
    // Stops the test here if the text is empty, because front() on an empty string is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), U'\uFEFB');
}

// The words of text in the order they are read: a right-to-left line is read from its right end.
std::vector<std::string> ReadingOrder(const std::vector<std::string>& lines, bool rightToLeft) {
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::vector<std::string> lineWords;
        std::size_t start = 0;
        // Splits at spaces and skips empty pieces. When no space is left, find returns npos, which
        // min cuts to the line's size; start then becomes size + 1 and ends the loop. An empty
        // line goes round once and adds no word.
        while (start <= line.size()) {
            const std::size_t end = std::min(line.find(' ', start), line.size());
            if (end > start) {
                lineWords.push_back(line.substr(start, end - start));
            }
            start = end + 1;
        }
        // Reversing line by line keeps the lines in order from top to bottom. The right-to-left
        // lines "B A" and "D C" give A, B, C, D; reversing the whole list instead would put the
        // second line first.
        if (rightToLeft) {
            std::reverse(lineWords.begin(), lineWords.end());
        }
        words.insert(words.end(), lineWords.begin(), lineWords.end());
    }
    return words;
}

TEST_F(LocalisationTest, ParagraphsThatWrapShowTheirLinesInReadingOrder) {
    const std::string first = "عالق؟ اخلط الصينية الآن لثلاث قطع جديدة تماما";
    // A Latin word and a number inside right-to-left text.
    const std::string second = "شاهد فيديو Dorix قصيرا مدته 30 ثانية للخلط مرة أخرى";
    const std::string mixed = "لديك 12 قطعة في Dorix";
    // In the raw string the backslash and n reach the file as a JSON escape, which the parser
    // turns into a line break. The Arabic document does the same with a doubled backslash.
    Write("en", Document("en", 1,
                         R"({"Body":"Every piece in your tray is drawn again.\nWatch a short video )"
                         R"(to shuffle right now."})"));
    Write("ar", Document("ar", 1,
                         R"({"Body":")" + first + "\\n" + second + R"(","Mixed":")" + mixed + "\\n" + mixed +
                             R"("})"));
    // Builds a label of the given width in the same inactive-then-active order as Label and
    // returns the text of each line after wrapping.
    auto label = [](const std::string& key, float width) {
        auto* rect = Engine::RectTransform::Create("Label");
        rect->SetSizeDelta({width, 800.0f});
        rect->GetGameObject()->SetActive(false);
        auto* text = rect->GetGameObject()->AddComponent<Engine::Text>();
        text->SetFontSize(40);
        rect->GetGameObject()->AddComponent<UITextLookup>()->m_stringKey = key;
        rect->GetGameObject()->SetActive(true);
        std::vector<std::string> lines;
        for (const Engine::TextLine& line : text->GetLines()) {
            lines.emplace_back(text->GetLayout(Engine::Text::DefaultMeasurer()).LineText(line));
        }
        return lines;
    };
    using Core::Localisation::ArabicTextShaper;
    // Each body has two paragraphs, so four lines or more prove that wrapping took place. The
    // paragraphs are listed as if each were one line; comparing words in reading order then works
    // wherever the breaks fall.
    const struct {
        const char* language;
        const char* key;
        std::vector<std::string> paragraphs; // as shown when each is one line
        bool rightToLeft;
        float width;
        std::size_t minimumLines;
    } cases[] = {
        {"en",
         "Body",
         {"Every piece in your tray is drawn again.", "Watch a short video to shuffle right now."},
         false,
         300.0f,
         4},
        {"ar-EG", "Body", {ArabicTextShaper::Shape(first), ArabicTextShaper::Shape(second)}, true, 300.0f, 4},
        // Lines that fit come out as shaped, their runs of either direction in place.
        {"ar-EG", "Mixed", {ArabicTextShaper::Shape(mixed), ArabicTextShaper::Shape(mixed)}, true, 900.0f, 2},
    };
    for (const auto& c : cases) {
        Platform::DeviceLocation::SetLanguageCode(c.language);
        // The manager must start afresh after the device's code changes, otherwise the language of
        // the previous case would stay in use.
        Core::Utils::SingletonRegistry::ResetAll();
        const std::vector<std::string> lines = label(c.key, c.width);
        EXPECT_GE(lines.size(), c.minimumLines) << c.language << " " << c.key;
        // Wrapping text that has already been put in visual order would show the end of a
        // right-to-left paragraph on its first line. The words would all be there, but in the
        // wrong order.
        EXPECT_EQ(ReadingOrder(lines, c.rightToLeft), ReadingOrder(c.paragraphs, c.rightToLeft))
            << c.language << " " << c.key;
        // A minimum of two marks the case wide enough for each paragraph to fit on one line, so
        // the lines must match exactly and not just word by word.
        if (c.minimumLines == 2) {
            EXPECT_EQ(lines, c.paragraphs);
        }
    }
}

// The documents that ship with the game.
class ShippedLocalisation : public ::testing::Test {
protected:
    // Lists a group's texts first and then goes into its child groups, extending the prefix at
    // each level. A text "Play" in the group "Menu" becomes "Menu.Play", the form that Get
    // accepts.
    static std::vector<std::string> Keys(const Core::Localisation::LocalisedLanguage::Group& group,
                                         const std::string& prefix = "") {
        std::vector<std::string> keys;
        for (const auto& [name, text] : group.texts) {
            keys.push_back(prefix + name);
        }
        for (const auto& [name, child] : group.groups) {
            for (std::string& key : Keys(*child, prefix + name + ".")) {
                keys.push_back(std::move(key));
            }
        }
        return keys;
    }
};

TEST_F(ShippedLocalisation, EnglishAndArabicHaveTheSameKeysAndTheKeysTheGameUses) {
    TestSupport::GameHarness game;
    // Set before the boot, because the boot chooses the language from it. It is reset right after
    // the boot so that it doesn't carry over into other tests.
    Platform::DeviceLocation::SetLanguageCode("ar-SA");
    game.Boot();
    Platform::DeviceLocation::Reset();
    ASSERT_EQ(LocalisationManager::Instance().GetCurrentLanguageID(), "ar");
    const auto* arabic = LocalisationManager::Instance().GetCurrentLanguage();
    ASSERT_NE(arabic, nullptr);
    // The names are copied out as strings here, before the switch to English.
    const std::vector<std::string> arabicKeys = Keys(arabic->Strings());

    LocalisationManager::SetCurrentLanguage("en");
    const auto* english = LocalisationManager::Instance().GetCurrentLanguage();
    ASSERT_NE(english, nullptr);
    // Makes sure that the switch took effect; if Arabic were still current, the comparison below
    // would match it against itself.
    ASSERT_EQ(english->ID(), "en");
    // Vectors are compared by position, so the keys must agree in order as well as in name.
    EXPECT_EQ(Keys(english->Strings()), arabicKeys);

    for (const char* key :
         {"PopupYesNo.Yes", "PopupYesNo.No", "TimeUtils.Today", "TimeUtils.TimeSinceDayAgo",
          "TimeUtils.TimeSinceDaysAgo", "TimeUtils.TimeSinceHourAgo", "TimeUtils.TimeSinceHoursAgo",
          "TimeUtils.TimeSinceMinuteAgo", "TimeUtils.TimeSinceMinutesAgo", "TimeUtils.TimeSinceSecondAgo",
          "TimeUtils.TimeSinceSecondsAgo"}) {
        // Only the English texts are looked up here; Arabic is covered by having the same keys.
        EXPECT_NE(TextManager::Get(key), NOT_FOUND) << key;
        if (std::string(key).starts_with("TimeUtils.TimeSince")) {
            // These texts take a number, so each needs the placeholder it is put into, even the
            // singular ones.
            EXPECT_NE(TextManager::Get(key).find("{0}"), std::string::npos) << key;
        }
    }
}

TEST_F(ShippedLocalisation, TheBootChoosesTheDeviceLanguage) {
    TestSupport::GameHarness game;
    // No device language is set in this test, and the boot settles on English.
    game.Boot();
    EXPECT_EQ(LocalisationManager::Instance().GetCurrentLanguageID(), "en");
    EXPECT_EQ(TextManager::Get("PopupYesNo.Yes"), "Yes");
}

} // namespace
