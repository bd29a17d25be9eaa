/*
 * Drives the debug menu and two debug consoles inside a game that is booted afresh for each test.
 * The menu tests send the key or call the page and button handlers, then read what the pages hold;
 * the console tests build their own object, write lines and compare the joined or coloured text.
 * Frames are run between an action and its check wherever the result appears during an update. The
 * visibility flag and the time scale are reached through static members, so the fixture or the
 * test puts them back.
 */
#include "backend/TarvoEvents.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "shell/debug/DebugMenuDebugPage.h"
#include "shell/debug/DebugMenuTemplates.h"
#include "shell/debug/IMGUIDebug.h"
#include "shell/debug/IMGUIDebugView.h"
#include "shell/debug/MiniDebugConsole.h"
#include "shell/debug/OvantisDebugMenu.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DebugMenuTest : public ::testing::Test {
protected:
    DebugMenuTest() {
        // The flag is static and outlives a test, so it is set before Boot and again on teardown.
        // A test that stops at a failed ASSERT while the button is invisible then can't change
        // what the next one sees.
        DebugMenuDebugPage::m_buttonVisible = true;
        m_game.Boot();
    }
    ~DebugMenuTest() override { DebugMenuDebugPage::m_buttonVisible = true; }

    // Sends one key press and looks up the menu through the active DebugMenuKey; null when there
    // is no such object or it holds no menu. The key toggles, so calling this while the menu is
    // open closes it.
    OvantisDebugMenu* OpenWithKey() {
        Engine::Input::InjectKeyPress(Engine::Key::F12);
        m_game.RunFrames(2);
        auto* key = Engine::SceneManager::FindFirstActive<DebugMenuKey>();
        return key != nullptr ? key->GetMenu() : nullptr;
    }

    TestSupport::GameHarness m_game;
};

// What a page would show, whichever page is current.
std::vector<std::string> ShownTexts(const Engine::GameObject* object, bool top = true) {
    std::vector<std::string> texts;
    // The object passed in is read even when inactive, so a page that isn't current can still be
    // inspected. Below it, an inactive object hides its whole subtree, which is how row templates
    // drop out.
    if (!top && !object->IsActiveSelf()) {
        return texts;
    }
    // An object's own text comes before its children's, and children follow in order. The result
    // is therefore in hierarchy order, which the callers rely on when they index into it.
    if (auto* text = object->GetComponent<Engine::Text>(); text != nullptr && text->IsEnabled()) {
        texts.push_back(text->GetText());
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        for (std::string& text : ShownTexts(object->GetChild(i), false)) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

// Gives the index of the one active page, or -1 when none is. With several active, the test is
// marked failed and the last index is returned.
int ActivePage(const OvantisDebugMenu* menu) {
    int active = -1;
    for (std::size_t i = 0; i < menu->GetPages().size(); ++i) {
        if (menu->GetPages()[i].Get()->GetGameObject()->IsActiveSelf()) {
            EXPECT_EQ(active, -1) << "two pages shown";
            active = static_cast<int>(i);
        }
    }
    return active;
}

TEST_F(DebugMenuTest, TheKeyOpensTheMenuWithItsPagesInOrderAndClosesIt) {
    OvantisDebugMenu* menu = OpenWithKey();
    ASSERT_NE(menu, nullptr);
    m_game.RunFrames(2);
    ASSERT_NE(menu->GetGameObject(), nullptr);
    std::vector<std::string> names;
    for (const auto& page : menu->GetPages()) {
        names.push_back(page.Get()->GetGameObject()->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Core", "Tarvo", "XP System", "Debug Menu", "Ads"}));

    // The rows each page shows, past its title and frame time; the row templates stay hidden.
    auto rows = [&](int index) {
        std::vector<std::string> texts = ShownTexts(menu->GetPages()[index].Get()->GetGameObject());
        // Guards the begin() + 2 below, which would be undefined on a shorter list. The recorded
        // failure also keeps a page without its header from passing as a page that has no rows, as
        // page 4 is expected to be.
        if (texts.size() < 2) {
            ADD_FAILURE() << "no title or frame time";
            return std::vector<std::string>();
        }
        return std::vector<std::string>(texts.begin() + 2, texts.end());
    };
    const std::vector<std::string> core = rows(0);
    // Must be an ASSERT, because the next lines index up to core[2].
    ASSERT_EQ(core.size(), 3u);
    EXPECT_EQ(core[0], "Version:1.11.0.5042");
    // rfind with position 0 can only match at the very start, so this is a prefix check; the rest
    // of the text depends on the player or the build.
    EXPECT_EQ(core[1].rfind("PlayerID: ", 0), 0u);
    EXPECT_EQ(core[2].rfind("Editor Version: ", 0), 0u);
    EXPECT_EQ(rows(1), (std::vector<std::string>{"Tarvo debug: Example text"}));
    EXPECT_EQ(rows(2), (std::vector<std::string>{"Unlock All Items", "Give 100 XP"}));
    EXPECT_EQ(rows(3), (std::vector<std::string>{"Button is visible", "MAX Mediation Debugger",
                                                 "Debugging Panel", "Log Console"}));
    EXPECT_TRUE(rows(4).empty());

    // Closing only deactivates the canvas. The menu object survives, so the next press has to
    // bring back the same instance instead of making a second one.
    Engine::Input::InjectKeyPress(Engine::Key::F12);
    m_game.RunFrames(2);
    EXPECT_FALSE(menu->m_canvas.Get()->IsActiveSelf());
    EXPECT_EQ(OpenWithKey(), menu);
    EXPECT_TRUE(menu->m_canvas.Get()->IsActiveSelf());
}

TEST_F(DebugMenuTest, PagesWrapAroundBothWays) {
    OvantisDebugMenu* menu = OpenWithKey();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ActivePage(menu), 0);
    // With five pages, stepping back from 0 lands on 4 and stepping forward from 4 lands on 0. The
    // loop below then walks 0 to 4 without wrapping, and one more step wraps.
    menu->PrevPagePressed();
    EXPECT_EQ(ActivePage(menu), 4);
    menu->NextPagePressed();
    EXPECT_EQ(ActivePage(menu), 0);
    for (int i = 0; i < 4; ++i) {
        menu->NextPagePressed();
    }
    EXPECT_EQ(ActivePage(menu), 4);
    menu->NextPagePressed();
    EXPECT_EQ(ActivePage(menu), 0);
}

TEST_F(DebugMenuTest, AHiddenToggleStaysHiddenWhenSettingsArrive) {
    OvantisDebugMenu* menu = OpenWithKey();
    ASSERT_NE(menu, nullptr);
    DebugMenuDebugPage* page = menu->m_debugMenuDebugPage.Get();
    ASSERT_NE(page, nullptr);
    // Invoking the click event runs the same handler as a real press, which flips the static flag
    // and rewrites the label.
    page->m_buttonVisibleButton.Get()->m_button.Get()->OnClick().Invoke();
    EXPECT_FALSE(DebugMenuDebugPage::IsButtonVisible());
    EXPECT_EQ(page->m_buttonVisibleButton.Get()->m_label.Get()->GetText(), "Button invisible");

    // The settings event makes the menu update its panel toggle. With the flag off, that must
    // leave the toggle fully transparent and its text disabled.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Send();
    EXPECT_TRUE(menu->m_hasReceivedGameSettings);
    EXPECT_EQ(menu->m_panelToggle.Get()->GetColor().a, 0.0f);
    EXPECT_FALSE(menu->m_panelText.Get()->IsEnabled());

    page->m_buttonVisibleButton.Get()->m_button.Get()->OnClick().Invoke();
    EXPECT_EQ(page->m_buttonVisibleButton.Get()->m_label.Get()->GetText(), "Button visible");
    // The event is sent again before the look is checked, so the visible state is tested along the
    // same path as the hidden one.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Send();
    EXPECT_GT(menu->m_panelToggle.Get()->GetColor().a, 0.0f);
    EXPECT_TRUE(menu->m_panelText.Get()->IsEnabled());
}

TEST_F(DebugMenuTest, AMenuNotOpenedByTheKeyRemovesItselfAsItStarts) {
    Engine::GameObject* object = Engine::Resources::Instantiate(OvantisDebugMenu::MENU_TEMPLATE);
    ASSERT_NE(object, nullptr);
    // The Ref reads as null once its target is destroyed; a raw pointer would dangle after the
    // frames below.
    Engine::Ref<OvantisDebugMenu> menu(object->GetComponent<OvantisDebugMenu>());
    m_game.RunFrames(2);
    EXPECT_EQ(menu.Get(), nullptr);
}

TEST_F(DebugMenuTest, MiniConsoleKeepsTheNewestLinesOfItsRing) {
    Engine::GameObject* object = Engine::GameObject::Create("MiniDebugConsole");
    auto* label = object->AddComponent<Engine::Text>();
    // The object stays inactive while the console is added and given its size and label, so both
    // are in place by the time it is activated.
    object->SetActive(false);
    auto* console = object->AddComponent<MiniDebugConsole>();
    console->m_bufferSize = 3;
    console->m_text = label;
    object->SetActive(true);
    ASSERT_EQ(MiniDebugConsole::Current(), console);
    for (int i = 1; i <= 5; ++i) {
        MiniDebugConsole::Log("line " + std::to_string(i), i == 5 ? MiniDebugConsole::DebugColor::red
                                                                  : MiniDebugConsole::DebugColor::white);
    }
    EXPECT_EQ(label->GetText(), "3>line 3\n4>line 4\n5><color=red>line 5</color>");
    Engine::Object::DestroyImmediate(object);
    EXPECT_EQ(MiniDebugConsole::Current(), nullptr);
    // There is no console any more, so this passes simply by returning without a crash.
    MiniDebugConsole::Log("nobody listens");
}

TEST_F(DebugMenuTest, ImguiConsoleJoinsLogsByNameAndStopsTheClockWhileShown) {
    Engine::GameObject* object = Engine::GameObject::Create("IMGUIDebug");
    auto* console = object->AddComponent<IMGUIDebug>();
    m_game.RunFrames(1);
    console->Log("net", "first");
    console->Log("net", "second");
    EXPECT_EQ(console->LogContent("net"), "first\nsecond");
    // Only "net" was written to, so the second name is one the console has by itself.
    EXPECT_EQ(console->LogNames().size(), 2u);
    Engine::Log::Warning("disk full");
    EXPECT_EQ(console->LogContent(IMGUIDebug::ENGINE_LOG_NAME), "Warning : disk full\nStack Trace : \n\n");

    console->m_max = 4;
    // The newline counts as a character: "first\nsecond" has 12, which cut at 4 gives three areas,
    // and a word or line may be split. Index 1 is "net".
    EXPECT_EQ(console->TextAreas(1), (std::vector<std::string>{"firs", "t\nse", "cond"}));

    // Half speed, not 1, shows that hiding the console restores the scale it found and doesn't
    // just reset it to normal.
    Engine::Time::SetTimeScale(0.5f);
    console->ToggleDisplay();
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    console->ToggleDisplay();
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    Engine::Time::SetTimeScale(1.0f);
    Engine::Object::DestroyImmediate(object);
}

TEST_F(DebugMenuTest, ImguiConsoleDrawsItsToggleTheNamesThreeToARowAndTheSelectedLog) {
    Engine::GameObject* object = Engine::GameObject::Create("IMGUIDebug");
    auto* console = object->AddComponent<IMGUIDebug>();
    m_game.RunFrames(1);
    IMGUIDebugView* view = console->GetView();
    ASSERT_NE(view, nullptr);
    for (const char* name : {"net", "ads", "save"}) {
        console->Log(name, "first");
    }
    // A second line under a known name joins that log, so it must not add a button.
    console->Log("net", "second");
    console->m_max = 4;
    m_game.RunFrames(1);
    EXPECT_TRUE(view->m_logButtons.empty()) << "hidden until the toggle is pressed";

    view->m_toggle.Get()->OnClick().Invoke();
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    // The buttons appear in the next frame although the time scale is 0, so the view's refresh
    // can't depend on scaled time.
    m_game.RunFrames(1);
    // Four buttons: the three names logged here and the one the console has by itself.
    ASSERT_EQ(view->m_logButtons.size(), 4u);
    auto place = [&](std::size_t i) {
        return view->m_logButtons[i]
            .Get()
            ->GetGameObject()
            ->GetComponent<Engine::RectTransform>()
            ->GetAnchoredPosition();
    };
    // Three to a row puts indices 0 to 2 side by side and index 3 below index 0: same x, smaller
    // y.
    EXPECT_EQ(place(3).x, place(0).x);
    EXPECT_LT(place(3).y, place(0).y);
    EXPECT_EQ(place(2).y, place(0).y);
    EXPECT_TRUE(view->m_textAreas.empty()) << "nothing selected";

    // "first\nsecond" in areas of at most four characters; a later line adds an area.
    view->m_logButtons[1].Get()->OnClick().Invoke();
    m_game.RunFrames(1);
    EXPECT_EQ(view->m_textAreas.size(), 3u);
    // The joining newline and "x" bring 12 characters to 14, which is 4 + 4 + 4 + 2 and so a
    // fourth area. The selection has to survive the new line for this to show.
    console->Log("net", "x");
    m_game.RunFrames(1);
    EXPECT_EQ(view->m_textAreas.size(), 4u);

    view->m_toggle.Get()->OnClick().Invoke();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    m_game.RunFrames(1);
    EXPECT_TRUE(view->m_logButtons.empty());
    Engine::Object::DestroyImmediate(object);
}

} // namespace
