/*
 * Checks that a row of cameras splits the display into equal columns of whole pixels, once, on the
 * first frame.
 */
#include "shell/ScreensAsPanels.h"

#include "engine/GameObject.h"
#include "engine/TestWorld.h"
#include "engine/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreensAsPanelsTest, EachCameraGetsItsColumnOfTheDisplayOnTheFirstFrame) {
    Engine::TestWorld world;
    Engine::Screen::SetSize(1000, 1920);
    Engine::GameObject* object = Engine::GameObject::Create("Panels");
    std::vector<Engine::Camera*> views;
    auto* panels = object->AddComponent<ScreensAsPanels>();
    for (int i = 0; i < 3; ++i) {
        views.push_back(Engine::GameObject::Create("Camera", object)->AddComponent<Engine::Camera>());
        panels->cameras.emplace_back(views.back());
    }
    // A camera gone from the scene: the others keep their own columns.
    panels->cameras.emplace_back(nullptr);
    EXPECT_TRUE(views[0]->GetPixelRect().IsEmpty()) << "not before the first frame";
    world.RunFrames(1);
    // 1000 / 4 in whole pixels.
    for (int i = 0; i < 3; ++i) {
        const Engine::Rect rect = views[static_cast<std::size_t>(i)]->GetPixelRect();
        EXPECT_EQ(rect.x, 250.0f * static_cast<float>(i));
        EXPECT_EQ(rect.y, 0.0f);
        EXPECT_EQ(rect.w, 250.0f);
        EXPECT_EQ(rect.h, 1920.0f);
    }
    // Only once: a later resize leaves them.
    Engine::Screen::SetSize(540, 960);
    world.RunFrames(1);
    // 500 is still the third column of the 1000 pixel display. Worked out again for a width of
    // 540, it would start at 270.
    EXPECT_EQ(views[2]->GetPixelRect().x, 500.0f);

    // 1000 / 3 is cut to 333, so the third column starts at 666 and ends at 999, leaving one pixel
    // over.
    EXPECT_EQ(ScreensAsPanels::PanelRect(2, 3, 1000, 10).x, 666.0f);
    EXPECT_EQ(ScreensAsPanels::PanelRect(2, 3, 1000, 10).w, 333.0f);
    // With no panels there is no width to divide, and the result is an empty rectangle.
    EXPECT_TRUE(ScreensAsPanels::PanelRect(0, 0, 1000, 10).IsEmpty());
    // The display size is global state, so it is put back for the tests that follow.
    Engine::Screen::Reset();
}

} // namespace
