#include "core/UITextLabel.h"

#include "core/TextExtensions.h"
#include "engine/GameObject.h"
#include "engine/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::Utils::TextExtensions;
using Core::Utils::UITextLabel;

namespace {

class UITextLabelTest : public ::testing::Test {
protected:
    Engine::Text* MakeText(float width) {
        auto* rect = Engine::RectTransform::Create("Label");
        rect->SetSizeDelta({width, 400.0f});
        auto* text = rect->GetGameObject()->AddComponent<Engine::Text>();
        text->SetFontSize(40);
        return text;
    }

    Engine::TestWorld m_world;
    const std::string m_words = "one two three four five six seven eight";
};

TEST_F(UITextLabelTest, LineStartsComeFromTheComponentsLayoutAtItsSize) {
    Engine::Text* narrow = MakeText(260.0f);
    narrow->SetText("shown");
    UITextLabel label(narrow);
    const std::vector<std::size_t> starts = label.LineStarts(m_words);
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[0], 0u);
    // Each line starts at a word.
    for (std::size_t start : starts) {
        ASSERT_LT(start, m_words.size());
        EXPECT_TRUE(start == 0 || m_words[start - 1] == ' ') << start;
    }
    // The component still shows its own text.
    EXPECT_EQ(narrow->GetText(), "shown");
    // A right-to-left label breaks from the end, but the re-break counts lines from the start.
    narrow->SetRightToLeft(true);
    EXPECT_EQ(label.LineStarts(m_words), starts);
    EXPECT_TRUE(narrow->GetRightToLeft());

    UITextLabel wide(MakeText(4000.0f));
    EXPECT_EQ(wide.LineStarts(m_words), (std::vector<std::size_t>{0}));

    // A label whose component is gone is one line and ignores writes.
    Engine::Object::DestroyImmediate(narrow->GetGameObject());
    EXPECT_EQ(label.LineStarts(m_words), (std::vector<std::size_t>{0}));
    label.SetText("x");
}

TEST_F(UITextLabelTest, ArabicTextsAreReBrokenFromTheirEndOnTheRealLayout) {
    Engine::Text* text = MakeText(260.0f);
    UITextLabel label(text);
    TextExtensions::ArabicLeftCarriageReturn(label, m_words, "ar-SA");
    const std::string& shown = text->GetText();
    // Built from the end: the last word leads and the first closes.
    EXPECT_EQ(shown.find("eight"), shown.find_first_not_of(' '));
    EXPECT_EQ(shown.substr(shown.size() - 3), "one");
    EXPECT_NE(shown.find('\n'), std::string::npos);

    TextExtensions::ArabicLeftCarriageReturn(label, m_words, "en");
    EXPECT_EQ(text->GetText(), m_words);

    TextExtensions::SetTextAlpha(label, 3.0f);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 1.0f);
}

} // namespace
