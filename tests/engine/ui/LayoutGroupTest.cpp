/*
 * Checks the rectangles that vertical, horizontal and grid layouts give their children, and the
 * height a size fitter gives the grid. Each test puts a layout component on a box, adds children
 * of a fixed size and calls UISystem::UpdateLayout before reading a rectangle. Two of the tests
 * then change settings on the same objects and update again, so their later numbers rest on the
 * earlier settings. World y grows upwards, so a stack that starts at the top has falling y values.
 */
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// Lower-left corner and size of a child, in the 1080 x 1920 screen.
Rect Placed(const RectTransform* rect) {
    const Rect bounds = rect->GetWorldBounds();
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

// Children are made in index order, the order the expectations place them in. A second call on one
// parent starts again at Child0, so tell children apart by pointer, not by name.
std::vector<RectTransform*> Children(GameObject* parent, int count, Vector2 size) {
    std::vector<RectTransform*> children;
    for (int i = 0; i < count; ++i) {
        RectTransform* child = RectTransform::Create("Child" + std::to_string(i), parent);
        child->SetSizeDelta(size);
        children.push_back(child);
    }
    return children;
}

TEST(LayoutGroupTest, AVerticalGroupStacksChildrenFromTheTopWithPaddingAndSpacing) {
    UITest::Scene scene;
    RectTransform* group = UITest::Scene::Box("Group", scene.Root(), 100, 100, 400, 1000);
    auto* layout = group->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom: children start at x = 100 + 10.
    layout->SetPadding({10, 20, 30, 40});
    layout->SetSpacing(5);
    auto children = Children(group->GetGameObject(), 3, {100, 50});
    children[1]->GetGameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(80);
    children[1]->GetGameObject()->GetComponent<LayoutElement>()->SetPreferredWidth(500);
    RectTransform* ignored = Children(group->GetGameObject(), 1, {10, 10})[0];
    // Neither this child nor the inactive one may take a slot: the preferred height below counts
    // three children and two gaps.
    ignored->GetGameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    UITest::Scene::Box("Inactive", group->GetGameObject(), 0, 0, 1, 1)->GetGameObject()->SetActive(false);

    layout->SetChildControlHeight(true);
    UISystem::UpdateLayout();
    // Top of the group is 1100; padding top 30.
    EXPECT_EQ(Placed(children[0]), (Rect{110, 1020, 100, 50}));
    // 1020 - 5 - 80 = 935. The width stays 100 despite the preferred 500, because width is not
    // controlled yet.
    EXPECT_EQ(Placed(children[1]), (Rect{110, 935, 100, 80})) << "controlled height: the preferred 80";
    EXPECT_EQ(Placed(children[2]), (Rect{110, 880, 100, 50}));
    EXPECT_EQ(layout->GetPreferredSize(), (Vector2{10 + 20 + 500, 30 + 40 + 50 + 80 + 50 + 10}));

    layout->SetChildControlWidth(true);
    layout->SetChildForceExpandWidth(true);
    layout->SetChildAlignment(LayoutGroup::Alignment::LOWER_CENTER);
    UISystem::UpdateLayout();
    // Block of 190 px sits at the bottom: bottom padding 40 from 100.
    EXPECT_EQ(Placed(children[2]), (Rect{110, 140, 370, 50})) << "expanded across the width";
    // Width is 400 - 10 - 20 = 370; y is 140 + 50 + 5 + 80 + 5 = 280.
    EXPECT_EQ(Placed(children[0]), (Rect{110, 280, 370, 50}));
}

TEST(LayoutGroupTest, AHorizontalGroupSharesItsWidthWhenForcedToExpand) {
    UITest::Scene scene;
    RectTransform* group = UITest::Scene::Box("Row", scene.Root(), 0, 0, 1000, 200);
    auto* layout = group->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(20);
    layout->SetChildControlWidth(true);
    layout->SetChildForceExpandWidth(true);
    layout->SetChildAlignment(LayoutGroup::Alignment::MIDDLE_LEFT);
    auto children = Children(group->GetGameObject(), 4, {50, 100});
    UISystem::UpdateLayout();
    // Each child gets (1000 - 3 * 20) / 4 = 235, so the last starts at 3 * 255 = 765.
    EXPECT_EQ(Placed(children[0]), (Rect{0, 50, 235, 100}));
    EXPECT_EQ(Placed(children[3]), (Rect{765, 50, 235, 100}));
}

TEST(LayoutGroupTest, AGridFillsRowsAndASizeFitterGrowsTheContent) {
    UITest::Scene scene;
    RectTransform* grid = RectTransform::Create("Grid", scene.Root());
    grid->SetAnchors({0, 1}, {1, 1});
    // With the pivot on the top edge, the fitted height extends downwards and the top stays at
    // 1920.
    grid->SetPivot({0.5f, 1});
    grid->SetSizeDelta({0, 0});
    auto* layout = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
    layout->SetCellSize({200, 100});
    layout->SetSpacing({40, 20});
    layout->SetPadding(20);
    layout->SetChildAlignment(LayoutGroup::Alignment::UPPER_CENTER);
    auto* fitter = grid->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PREFERRED_SIZE);
    auto children = Children(grid->GetGameObject(), 7, {10, 10});

    UISystem::UpdateLayout();
    // Flexible: (1080 - 40 + 40) / 240 = 4 columns, 2 rows.
    EXPECT_EQ(layout->ColumnCount(7), 4);
    EXPECT_EQ(grid->GetSize(), (Vector2{1080, 20 + 100 + 20 + 100 + 20}));
    const float left = (1080 - (4 * 200 + 3 * 40)) / 2.0f;
    EXPECT_EQ(Placed(children[0]), (Rect{left, 1920 - 120, 200, 100}));
    // Index 5 is the second cell of the second row: one step of 200 + 40 across, and 20 + 100 + 20
    // + 100 = 240 down.
    EXPECT_EQ(Placed(children[5]), (Rect{left + 240, 1920 - 240, 200, 100}));

    layout->SetConstraint(GridLayoutGroup::Constraint::FIXED_COLUMN_COUNT);
    layout->SetConstraintCount(3);
    UISystem::UpdateLayout();
    // Seven children in three columns need three rows, 380 px in all.
    EXPECT_EQ(grid->GetSize().y, 20 + 3 * 100 + 2 * 20 + 20);
    EXPECT_EQ(Placed(children[6]).y, 1920 - 20 - 300 - 40);
}

} // namespace
