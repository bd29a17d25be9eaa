/*
 * Checks how a vertical list scrolls under drags, inertia, edge springs, the wheel and direct
 * positioning. ListScene builds the list, and its Drag feeds pointer input frame by frame, so that
 * the view sees motion over time. The tests then run the world on and read the content's anchored
 * y. That value is 0 at the top and grows as the list moves up, to 2000 - 600 = 1400 at the
 * bottom.
 */
#include "engine/ui/ScrollView.h"
#include "engine/input/Pointer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

// A vertical list: a 400 x 600 viewport at (100, 100) with 2000 px of content pinned at its top.
struct ListScene : UITest::Scene {
    ScrollView* view = nullptr;
    RectTransform* content = nullptr;

    ListScene() {
        // The content has no graphic of its own, so the drags and the wheel land on this image,
        // whose object carries the ScrollView.
        Image* viewport = ImageBox("Viewport", Root(), 100, 100, 400, 600);
        viewport->GetGameObject()->AddComponent<Mask>();
        view = viewport->GetGameObject()->AddComponent<ScrollView>();
        view->SetHorizontal(false);
        content = RectTransform::Create("Content", viewport->GetGameObject());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 2000});
        view->SetContent(content);
        // Less than one 20 px step of Drag, so the first move already begins the drag.
        EventSystem::SetDragThreshold(10);
    }

    // Drags from (300, fromY) to (300, toY) in steps of 20 px a frame, then releases.
    void Drag(float fromY, float toY) {
        Pointer::InjectDown({300, fromY});
        world.RunFrames(1);
        const float step = toY > fromY ? 20.0f : -20.0f;
        // Distances should be multiples of 20; otherwise the moves stop short and the release
        // covers the rest. From 200 to 500 gives 15 moves.
        for (float y = fromY + step; step > 0 ? y <= toY : y >= toY; y += step) {
            Pointer::InjectMove({300, y});
            world.RunFrames(1);
        }
        Pointer::InjectUp({300, toY});
        world.RunFrames(1);
    }
};

TEST(ScrollViewTest, DraggingScrollsAndInertiaDecaysToRest) {
    ListScene scene;
    EXPECT_NEAR(scene.view->GetNormalizedPosition().y, 1.0f, 1e-4f) << "starts at the top";

    scene.Drag(200, 500); // finger moves up: the list moves up, showing what is further down
    const float released = scene.content->GetAnchoredPosition().y;
    // The finger moved 300 px; nearly all of it must reach the content.
    EXPECT_GT(released, 250.0f);
    EXPECT_GT(scene.view->GetVelocity().y, 100.0f) << "the list keeps going after release";
    EXPECT_FALSE(scene.view->IsDragging());

    scene.world.RunSeconds(1.0);
    const float coasted = scene.content->GetAnchoredPosition().y;
    EXPECT_GT(coasted, released);
    scene.world.RunSeconds(5.0);
    // Exact zero is required, so the velocity has to end at rest and not just become small.
    EXPECT_EQ(scene.view->GetVelocity(), Vector2{}) << "inertia decays to rest";
    const float rest = scene.content->GetAnchoredPosition().y;
    scene.world.RunFrames(30);
    EXPECT_EQ(scene.content->GetAnchoredPosition().y, rest);
    EXPECT_EQ(scene.content->GetAnchoredPosition().x, 0.0f) << "the horizontal axis is off";
}

TEST(ScrollViewTest, ContentPulledPastItsEdgeSpringsBackAndStops) {
    ListScene scene;
    // No movement type is set here, so this is the view's default behaviour at an edge.
    scene.Drag(500, 200); // pull the top of the list down, past its edge
    EXPECT_LT(scene.content->GetAnchoredPosition().y, -10.0f) << "the pull stretches";
    EXPECT_GT(scene.content->GetAnchoredPosition().y, -300.0f) << "but less than the finger moved";
    scene.world.RunSeconds(3.0);
    EXPECT_NEAR(scene.content->GetAnchoredPosition().y, 0.0f, 1e-3f) << "back at the top";
    const float rest = scene.content->GetAnchoredPosition().y;
    scene.world.RunFrames(10);
    EXPECT_EQ(scene.content->GetAnchoredPosition().y, rest) << "and at rest";
    EXPECT_EQ(scene.view->GetVelocity(), Vector2{});
}

TEST(ScrollViewTest, ClampedContentStopsAtItsEdgesAndTheWheelScrolls) {
    ListScene scene;
    scene.view->SetMovementType(ScrollView::MovementType::CLAMPED);
    scene.Drag(500, 200);
    // The same pull as in the spring test, but clamped content must not move at all, so the
    // comparison is exact.
    EXPECT_EQ(scene.content->GetAnchoredPosition().y, 0.0f);

    Pointer::InjectWheel({300, 400}, {0, -2}); // towards the user: further down the list
    scene.world.RunFrames(1);
    EXPECT_FLOAT_EQ(scene.content->GetAnchoredPosition().y, 2 * ScrollView::DEFAULT_SCROLL_SENSITIVITY);
    Pointer::InjectWheel({300, 400}, {0, -1000});
    scene.world.RunFrames(1);
    // The wheel asks for far more than the range, which ends at 1400.
    EXPECT_FLOAT_EQ(scene.content->GetAnchoredPosition().y, 2000.0f - 600.0f) << "clamped at the bottom";
    EXPECT_NEAR(scene.view->GetNormalizedPosition().y, 0.0f, 1e-4f);
    scene.view->SetVerticalNormalizedPosition(0.5f);
    // Half of 1400, applied at once without a frame.
    EXPECT_FLOAT_EQ(scene.content->GetAnchoredPosition().y, 700.0f);
}

} // namespace
