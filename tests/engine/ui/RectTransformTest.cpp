/*
 * Checks how anchors, pivot, size and anchored position become world rectangles, and how these
 * follow rotation, scale, parents and the screen size. The tests set layout values on a rectangle
 * and read back corners, positions or point tests at once, without running a frame. In the last
 * test the canvas is first fitted to the given screen size. Lengths are in the 1080 x 1920
 * reference space, and world corners carry the canvas scale and offset.
 */
#include "engine/ui/RectTransform.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

// Compares each axis within 0.001, since anchor fractions, rotation and scale bring in rounding.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Anchors and pivot are fractions, of the parent and of the rectangle itself. The size delta is
// added to the span between the anchors, so it is the full size when they coincide and an inset
// when negative.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 sizeDelta;
    Vector2 anchoredPosition;
    // Expected world corners (lower-left, upper-right) inside a 400 x 200 parent at (100, 50).
    Vector2 lowerLeft;
    Vector2 upperRight;
};

TEST(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    // In the stretched case the size is 400 - 20 by 200 - 10, centred on (300, 150): x 110 to 490,
    // y 55 to 245. In the last case the top is 250 - 5 = 245 and the bottom 30 lower, 215.
    const PlacementCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, 0}, {250, 130}, {350, 170}},
        {"corner pivot", {0, 0}, {0, 0}, {0, 0}, {100, 40}, {10, 20}, {110, 70}, {210, 110}},
        {"upper-right pivot", {1, 1}, {1, 1}, {1, 1}, {100, 40}, {0, 0}, {400, 210}, {500, 250}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {110, 55}, {490, 245}},
        {"stretched across, fixed height",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 30},
         {0, -5},
         {100, 215},
         {500, 245}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        UITest::Scene scene;
        RectTransform* parent = UITest::Scene::Box("Parent", scene.Root(), 100, 50, 400, 200);
        RectTransform* rect = RectTransform::Create("Child", parent->GetGameObject());
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.anchoredPosition);
        const auto corners = rect->GetWorldCorners();
        ExpectNear(corners[0], c.lowerLeft);
        ExpectNear(corners[2], c.upperRight);
        // Corners run clockwise from the lower left: lower left, upper left, upper right, lower
        // right.
        ExpectNear(corners[1], {c.lowerLeft.x, c.upperRight.y});
        ExpectNear(corners[3], {c.upperRight.x, c.lowerLeft.y});
    }
}

TEST(RectTransformTest, OffsetsAreTheCornersRelativeToTheAnchors) {
    UITest::Scene scene;
    RectTransform* rect = RectTransform::Create("Panel", scene.Root());
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetOffsetMin({20, 40});
    // Setting one offset must leave the other as it was, so both are read back afterwards.
    rect->SetOffsetMax({-10, -30});
    ExpectNear(rect->GetOffsetMin(), {20, 40});
    ExpectNear(rect->GetOffsetMax(), {-10, -30});
    // 20 + 10 = 30 px are lost across and 40 + 30 = 70 px down.
    ExpectNear(rect->GetSize(), {1080 - 30, 1920 - 70});
    ExpectNear(rect->GetWorldCorners()[0], {20, 40});
    ExpectNear(rect->GetWorldCorners()[2], {1070, 1890});
}

TEST(RectTransformTest, ContainsPointFollowsScaleAndRotation) {
    UITest::Scene scene;
    RectTransform* rect = UITest::Scene::Box("Bar", scene.Root(), 500, 900, 200, 20);
    rect->SetPivot({0.5f, 0.5f}); // the pivot moves, the anchored position stays: centre at (500, 900)
    // The bar now spans x 400 to 600 and y 890 to 910.
    EXPECT_TRUE(rect->ContainsScreenPoint({590, 905}));
    EXPECT_FALSE(rect->ContainsScreenPoint({500, 950}));
    EXPECT_FALSE(rect->ContainsScreenPoint({601, 900})); // right edge is outside

    rect->SetLocalRotation(90.0f); // now 20 wide, 200 tall
    EXPECT_FALSE(rect->ContainsScreenPoint({590, 905}));
    EXPECT_TRUE(rect->ContainsScreenPoint({505, 990}));
    // Rotation is counter-clockwise: the lower-left corner at (-100, -10) from the pivot turns to
    // (10, -100). Corner 0 stays the rectangle's own corner and is now at the lower right on
    // screen.
    ExpectNear(rect->GetWorldCorners()[0], {510, 800});

    rect->SetLocalRotation(0.0f);
    rect->SetLocalScale(2.0f); // 400 x 40 around the pivot
    // x 300 to 700 and y 880 to 920, so a point outside the unscaled bar is now inside.
    EXPECT_TRUE(rect->ContainsScreenPoint({690, 915}));
    // Even the pivot point must miss. A zero scale cannot be inverted to bring the point into
    // local space.
    rect->SetLocalScale(0.0f);
    EXPECT_FALSE(rect->ContainsScreenPoint({500, 900})) << "a zero scale has no area";
}

TEST(RectTransformTest, WorldValuesFollowParentChangesAndReparenting) {
    UITest::Scene scene;
    RectTransform* a = UITest::Scene::Box("A", scene.Root(), 0, 0, 200, 200);
    RectTransform* b = UITest::Scene::Box("B", scene.Root(), 500, 500, 400, 400);
    RectTransform* child = RectTransform::Create("Child", a->GetGameObject());
    child->SetAnchors({1, 1}, {1, 1});
    child->SetPivot({1, 1});
    child->SetSizeDelta({10, 10});
    ExpectNear(child->GetPosition(), {200, 200});
    const uint64_t before = child->GetVersion();

    a->SetAnchoredPosition({100, 0});
    ExpectNear(child->GetPosition(), {300, 200});
    // The child was not touched itself; its version must change because its parent moved.
    EXPECT_NE(child->GetVersion(), before);

    child->GetGameObject()->SetParent(b->GetGameObject());
    // Reparenting keeps the anchored position, not the world position, so the child jumps to B's
    // upper-right corner, 500 + 400 on each axis.
    ExpectNear(child->GetPosition(), {900, 900});

    // Setting the world position moves the anchored position in the new parent.
    child->SetPosition({800, 850});
    // Measured from the anchor at (900, 900), while the local position below is measured from
    // (500, 500).
    ExpectNear(child->GetAnchoredPosition(), {-100, -50});
    ExpectNear(child->GetLocalPosition(), {300, 350}); // from B's pivot, its lower-left corner
}

TEST(RectTransformTest, RootCanvasLetterboxesTheReferenceResolution) {
    struct Case {
        int width;
        int height;
        float scale;
        Vector2 origin;
    };
    // The scale is the smaller of width / 1080 and height / 1920. For 1080 x 2400 that is min(1,
    // 1.25) = 1, which leaves (2400 - 1920) / 2 = 240 px below and above.
    const Case cases[] = {
        {540, 960, 0.5f, {0, 0}},                                                    // same shape: no bars
        {1000, 1000, 1000.0f / 1920.0f, {(1000 - 1080 * 1000.0f / 1920.0f) / 2, 0}}, // bars left and right
        {1080, 2400, 1.0f, {0, 240}}, // a taller phone: bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        UITest::Scene scene;
        Screen::SetSize(c.width, c.height);
        RectTransform* full = RectTransform::Create("Full", scene.Root());
        full->Stretch();
        scene.canvas->FitToScreen(static_cast<float>(c.width), static_cast<float>(c.height));
        EXPECT_NEAR(scene.canvas->GetScaleFactor(), c.scale, 1e-5f);
        // The size stays in reference units whatever the scale; only the world corners change with
        // the screen.
        ExpectNear(full->GetSize(), {1080, 1920});
        ExpectNear(full->GetWorldCorners()[0], c.origin);
        ExpectNear(full->GetWorldCorners()[2], {c.origin.x + 1080 * c.scale, c.origin.y + 1920 * c.scale});
    }
}

} // namespace
