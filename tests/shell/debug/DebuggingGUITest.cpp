/*
 * Checks the debugging panel from opening to closing and the way its inputs reach the current
 * level. Text typed into an input stays there until a handler is called; the handler parses it and
 * writes into the level object the test also holds, so results are read straight from that object.
 * The level is set up before the panel opens, because the panel fills its inputs from it.
 */
#include "shell/debug/DebuggingGUI.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "gameplay/LevelManager.h"
#include "shell/debug/DebugMenuDebugPage.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DebuggingGUITest : public ::testing::Test {
protected:
    DebuggingGUITest() { m_game.Boot(); }

    TestSupport::GameHarness m_game;
};

TEST_F(DebuggingGUITest, StaysOnlyWhenTheMenuOpensIt) {
    // Both panels are held by Ref, which turns null when the object is destroyed. The stray one is
    // instantiated directly, without Open, and must be gone after the first frames.
    Engine::Ref<DebuggingGUI> stray(
        Engine::Resources::Instantiate(DebuggingGUI::TEMPLATE)->GetComponent<DebuggingGUI>());
    Engine::Ref<DebuggingGUI> opened(DebuggingGUI::Open(nullptr));
    m_game.RunFrames(2);
    EXPECT_EQ(stray.Get(), nullptr);
    ASSERT_NE(opened.Get(), nullptr);
    // Closing is checked a frame later, once the destruction has gone through.
    opened.Get()->Close();
    m_game.RunFrames(1);
    EXPECT_EQ(opened.Get(), nullptr);
}

TEST_F(DebuggingGUITest, HandlersReadTheInputsIntoTheCurrentLevel) {
    LevelManager* levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    levels->SetCurrentLevel(0);
    auto level = levels->GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    // The seven number values all differ, so a value read from or written to the wrong index shows
    // up.
    level->numberProbabilities = std::vector<float>{1, 2, 3, 4, 5, 6, 7};
    level->shapeProbabilities = std::vector<float>{0.5f, 0.25f, 0.25f};

    DebuggingGUI* gui = DebuggingGUI::Open(nullptr);
    ASSERT_NE(gui, nullptr);
    m_game.RunFrames(1);
    EXPECT_EQ(gui->m_versionText.Get()->GetText().rfind("Version: 1.11.0.5042 Editor Version: ", 0), 0u);
    EXPECT_NE(gui->m_versionText.Get()->GetText().find(" SavedVersion: "), std::string::npos);
    EXPECT_EQ(gui->m_playerIdText.Get()->GetText().rfind("PlayerID: ", 0), 0u);
    EXPECT_EQ(gui->m_abGroupText.Get()->GetText().rfind("ABGroup: ", 0), 0u);
    EXPECT_EQ(gui->m_debugVersionText.Get()->GetText().rfind("settings debug version: ", 0), 0u);
    // Values are shown in short form: 7.0f as "7" without decimals, 0.25f as "0.25".
    EXPECT_EQ(gui->m_numberProbabilities[6].Get()->GetText(), "7");
    EXPECT_EQ(gui->m_shapeProbabilities[1].Get()->GetText(), "0.25");

    // An input someone typed into is not overwritten by a later refresh.
    gui->m_numberProbabilities[2].Get()->SetText("9.5");
    // Triggers a refresh, which would put "3" back into index 2 if it overwrote typed text.
    gui->ToggleState(true);
    EXPECT_EQ(gui->m_numberProbabilities[2].Get()->GetText(), "9.5");

    struct Case {
        const char* what;
        std::vector<std::string> numbers;
        std::vector<std::string> shapes;
        std::vector<float> wantNumbers;
        std::vector<float> wantShapes;
    };
    // The cases run in order on one level and build on each other: the 9.5 and 0.75 expected in
    // the second were written by the first. There, "x" leaves 2 at index 1, "2e" is no complete
    // number and leaves 4 at index 3, while " 1 " is accepted despite its spaces and replaces
    // 0.25.
    const std::vector<Case> cases = {
        {"typed values land at their index",
         {"", "", "9.5"},
         {"", "0.75"},
         {1, 2, 9.5f, 4, 5, 6, 7},
         {0.5f, 0.75f, 0.25f}},
        {"empty and unreadable inputs leave the value",
         {"", "x", "", "2e"},
         {"", "", " 1 "},
         {1, 2, 9.5f, 4, 5, 6, 7},
         {0.5f, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Inputs past the end of a case's list are blanked, so that text from the previous case
        // isn't read again.
        for (std::size_t i = 0; i < gui->m_numberProbabilities.size(); ++i) {
            gui->m_numberProbabilities[i].Get()->SetText(i < c.numbers.size() ? c.numbers[i] : "");
        }
        for (std::size_t i = 0; i < gui->m_shapeProbabilities.size(); ++i) {
            gui->m_shapeProbabilities[i].Get()->SetText(i < c.shapes.size() ? c.shapes[i] : "");
        }
        gui->RecalculateNumberProbabilities();
        gui->RecalculateShapeProbabilities();
        EXPECT_EQ(*level->numberProbabilities, c.wantNumbers);
        EXPECT_EQ(*level->shapeProbabilities, c.wantShapes);
    }

    // The level input counts from 1; something that is not a number goes nowhere.
    gui->m_levelInput.Get()->SetText("abc");
    gui->GoToLevel();
    EXPECT_EQ(levels->GetLevelNumber(), 0);
    gui->m_levelInput.Get()->SetText("2");
    gui->GoToLevel();
    EXPECT_EQ(levels->GetLevelNumber(), 1);

    // The panel knows nothing of this key, so its absence afterwards shows that the whole store is
    // cleared and not just a list of known keys.
    Engine::KeyValueStore::Current().SetString("debug_probe", "kept?");
    gui->ClearAllData();
    EXPECT_FALSE(Engine::KeyValueStore::Current().HasKey("debug_probe"));
}

} // namespace
