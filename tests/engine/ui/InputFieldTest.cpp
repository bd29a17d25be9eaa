/*
 * Plays one editing session on an input field: a tap selects it, injected text and a backspace
 * change its value, and a tap elsewhere ends the edit and reports the final text once. A frame has
 * to run between each injection and its checks, because that is when the field takes the input in.
 */
#include "engine/ui/InputField.h"
#include "engine/Input.h"
#include "engine/input/Pointer.h"
#include "engine/input/TextInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

TEST(InputFieldTest, ATapStartsEditingAndTypedTextIsAddedWithinTheLimit) {
    UITest::Scene scene;
    Image* box = UITest::Scene::ImageBox("Field", scene.Root(), 100, 100, 600, 100);
    InputField* field = box->GetGameObject()->AddComponent<InputField>();
    Text* text = UITest::Scene::Box("Text", box->GetGameObject(), 0, 0, 600, 100)
                     ->GetGameObject()
                     ->AddComponent<Text>();
    // The label covers the whole box, so it must let the tap through to the field's own image.
    text->SetRaycastTarget(false);
    Text* placeholder = UITest::Scene::Box("Hint", box->GetGameObject(), 0, 0, 600, 100)
                            ->GetGameObject()
                            ->AddComponent<Text>();
    placeholder->SetRaycastTarget(false);
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->SetCharacterLimit(6);
    std::vector<std::string> ended;
    field->OnEndEdit().AddListener([&ended](const std::string& value) { ended.push_back(value); });
    EXPECT_FALSE(text->GetRichText()) << "typed tags stay plain text";
    EXPECT_TRUE(placeholder->IsEnabled());

    TextInput::Inject("ignored"); // nobody is editing yet
    scene.world.RunFrames(1);
    EXPECT_EQ(field->GetText(), "");

    Pointer::InjectTap({200, 150});
    scene.world.RunFrames(1);
    ASSERT_TRUE(field->IsEditing());
    EXPECT_EQ(EventSystem::GetSelected(), box->GetGameObject());
    EXPECT_FALSE(placeholder->IsEnabled());

    // The limit counts characters, not bytes: without the tab the text starts h, é, l, l, o, w,
    // which is 6 characters in 7 bytes.
    TextInput::Inject("h\xc3\xa9llo\twörld"); // the tab is dropped, the rest cut at 6 characters
    scene.world.RunFrames(1);
    EXPECT_EQ(field->GetText(), "h\xc3\xa9llow");
    // The caret is part of the shown text only; the field's value stays without it, and it is gone
    // from the label once editing ends.
    EXPECT_EQ(text->GetText(), "h\xc3\xa9llow|") << "with the caret";

    Input::InjectKeyPress(Key::BACKSPACE);
    scene.world.RunFrames(1);
    EXPECT_EQ(field->GetText(), "h\xc3\xa9llo");

    Pointer::InjectTap({900, 900}); // a press elsewhere ends editing
    scene.world.RunFrames(2);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(ended, (std::vector<std::string>{"h\xc3\xa9llo"}));
    EXPECT_EQ(text->GetText(), "h\xc3\xa9llo");
}

} // namespace
