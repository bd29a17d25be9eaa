// The layout pass lays out only what changed. These tests hold it, frame for frame, to the full pass
// (every canvas walked, every group and fitter applied) over a script of every kind of change a
// layout depends on, and check that an unchanged tree is not laid out again.

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Splits at the first slash: "Canvas/Panel/List" looks up the root "Canvas" and then asks it for
// "Panel/List". A path without a slash is a root's name, and it has to return before the substr
// below, where npos + 1 would wrap to 0 and search the root for its own name.
GameObject* Find(const std::string& path) {
    const std::size_t slash = path.find('/');
    GameObject* root = SceneManager::Find(path.substr(0, slash));
    if (root == nullptr || slash == std::string::npos) {
        return root;
    }
    return root->FindChild(path.substr(slash + 1));
}

// Gives null for a missing object, but the steps use the result unchecked, so a path must exist at
// the moment its step runs.
RectTransform* RectAt(const std::string& path) {
    GameObject* object = Find(path);
    return object != nullptr ? object->GetComponent<RectTransform>() : nullptr;
}

template <class T>
T* Get(const std::string& path) {
    GameObject* object = Find(path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// Returns the last cell, or null when the count is 0.
RectTransform* Cells(GameObject* row, int count, Vector2 size) {
    RectTransform* last = nullptr;
    for (int i = 0; i < count; ++i) {
        last = RectTransform::Create("Cell" + std::to_string(i), row);
        // Each cell is 10 wider than the one before, so {50, 40} gives widths 50, 60 and 70.
        // Unequal widths make a change of order or a missing cell show up in the positions.
        last->SetSizeDelta({size.x + 10.0f * static_cast<float>(i), size.y});
        last->GetGameObject()->AddComponent<Image>();
    }
    return last;
}

GameObject* Row(const std::string& name, GameObject* list, int cells) {
    GameObject* row = RectTransform::Create(name, list)->GetGameObject();
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(6);
    // The width of the cells comes from the group, so the preferred widths that the script sets on
    // cells have an effect.
    layout->SetChildControlWidth(true);
    layout->SetPadding(4);
    Cells(row, cells, {50, 40});
    return row;
}

// Canvas
//   Panel        stretched inside the canvas
//     List       vertical group sized by its fitter; rows are horizontal groups
//     Grid       flexible grid: its columns follow its width
//     Wide       a row that sizes itself (a fitter) inside the list's sibling column
//   Popup        nested canvas that sorts on its own, with a group
//   Hidden       disabled nested canvas, with a group and a canvas that sorts on its own
// Loose          a group under no canvas: never laid out
// Overlay        a second root canvas, sorted above the first
void Build() {
    // The size matches the raycast grid in Take: 9 by 16 points, 120 apart, cover 1080 by 1920.
    Screen::SetSize(1080, 1920);
    GameObject* canvas = RectTransform::Create("Canvas")->GetGameObject();
    canvas->AddComponent<Canvas>();
    RectTransform* panel = RectTransform::Create("Panel", canvas);
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({-100, -200});
    panel->GetGameObject()->AddComponent<Image>();

    RectTransform* list = RectTransform::Create("List", panel->GetGameObject());
    // Hangs from the panel's top edge and stays 40 narrower than the panel. The height of 300 is
    // only a start value, since the fitter below replaces it with the preferred height of the
    // rows.
    list->SetAnchors({0, 1}, {1, 1});
    list->SetPivot({0.5f, 1});
    list->SetSizeDelta({-40, 300});
    auto* vertical = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    vertical->SetPadding(20);
    vertical->SetSpacing(10);
    vertical->SetChildControlWidth(true);
    vertical->SetChildForceExpandWidth(true);
    list->GetGameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PREFERRED_SIZE);
    for (int i = 0; i < 4; ++i) {
        GameObject* row = Row("Row" + std::to_string(i), list->GetGameObject(), 3);
        // Row1 prefers a height of 70 and Row2 one of 80, while the other two rows have no layout
        // element, so the list mixes both kinds.
        if (i == 1 || i == 2) {
            row->AddComponent<LayoutElement>()->SetPreferredHeight(60.0f + 10.0f * static_cast<float>(i));
        }
    }
    Find("Canvas/Panel/List/Row2/Cell0")->AddComponent<LayoutElement>()->SetPreferredWidth(90);
    RectTransform::Create("Caption", Find("Canvas/Panel/List/Row3/Cell1"))
        ->GetGameObject()
        ->AddComponent<Text>()
        ->SetText("Score");

    RectTransform* grid = RectTransform::Create("Grid", panel->GetGameObject());
    // Stretched over the lower half of the panel, so a resized panel changes the grid's width and
    // with it the number of columns.
    grid->SetAnchors({0, 0}, {1, 0.5f});
    grid->SetSizeDelta({-20, -20});
    auto* cells = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
    cells->SetCellSize({100, 100});
    cells->SetSpacing({10, 10});
    cells->SetPadding(8);
    cells->SetChildAlignment(LayoutGroup::Alignment::UPPER_CENTER);
    for (int i = 0; i < 10; ++i) {
        RectTransform::Create("Tile" + std::to_string(i), grid->GetGameObject())
            ->GetGameObject()
            ->AddComponent<Image>();
    }

    RectTransform* column = RectTransform::Create("Column", panel->GetGameObject());
    column->SetAnchors({0, 0.5f}, {0, 0.5f});
    column->SetPivot({0, 0.5f});
    column->SetSizeDelta({300, 400});
    auto* stack = column->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    stack->SetSpacing(4);
    GameObject* wide = Row("Wide", column->GetGameObject(), 2);
    // The cells keep their own widths here, so resizing one changes the preferred width that the
    // row's fitter applies.
    wide->GetComponent<HorizontalLayoutGroup>()->SetChildControlWidth(false);
    wide->AddComponent<ContentSizeFitter>()->SetHorizontalFit(ContentSizeFitter::FitMode::PREFERRED_SIZE);
    RectTransform::Create("Below", column->GetGameObject())->SetSizeDelta({80, 30});

    GameObject* popup = RectTransform::Create("Popup", canvas)->GetGameObject();
    auto* popupCanvas = popup->AddComponent<Canvas>();
    // Order 5 puts the popup above the overlay canvas, which has order 1, although the popup sits
    // inside the first canvas.
    popupCanvas->SetOverrideSorting(true);
    popupCanvas->SetSortingOrder(5);
    popup->GetComponent<RectTransform>()->SetSizeDelta({600, 200});
    popup->AddComponent<Image>();
    GameObject* bar = Row("Bar", popup, 2);
    bar->GetComponent<HorizontalLayoutGroup>()->SetChildForceExpandWidth(true);
    bar->GetComponent<RectTransform>()->Stretch();

    GameObject* hidden = RectTransform::Create("Hidden", canvas)->GetGameObject();
    hidden->AddComponent<Canvas>()->SetEnabled(false);
    GameObject* hiddenStack = RectTransform::Create("Stack", hidden)->GetGameObject();
    hiddenStack->AddComponent<VerticalLayoutGroup>();
    Cells(hiddenStack, 2, {70, 30});
    // Sorts on its own, but the disabled canvas above still hides it.
    GameObject* hiddenPopup = RectTransform::Create("HiddenPopup", hidden)->GetGameObject();
    auto* hiddenPopupCanvas = hiddenPopup->AddComponent<Canvas>();
    hiddenPopupCanvas->SetOverrideSorting(true);
    hiddenPopupCanvas->SetSortingOrder(3);
    hiddenPopup->GetComponent<RectTransform>()->SetSizeDelta({1000, 300});
    // A large box low on the screen, where the raycast grid would report its name if the disabled
    // canvas above failed to hide it.
    hiddenPopup->GetComponent<RectTransform>()->SetAnchoredPosition({0, -700});
    hiddenPopup->AddComponent<Image>();

    GameObject* loose = RectTransform::Create("Loose")->GetGameObject();
    loose->AddComponent<VerticalLayoutGroup>();
    Cells(loose, 2, {70, 30});

    GameObject* overlay = RectTransform::Create("Overlay")->GetGameObject();
    overlay->AddComponent<Canvas>()->SetSortingOrder(1);
    RectTransform* banner = RectTransform::Create("Banner", overlay);
    // Takes the left half of the top fifth of the screen and overlaps the panel there, so the hits
    // tell which of the two root canvases is on top.
    banner->SetAnchors({0, 0.8f}, {0.5f, 1});
    banner->SetSizeDelta({0, 0});
    banner->GetGameObject()->AddComponent<Image>();
}

// The change finds its objects by path when it runs and holds no pointers, so the same script can
// be played in a new world each time.
struct Step {
    const char* name;
    std::function<void()> change;
    // The change moves something (checked on the full pass, so the script stays meaningful).
    bool moves = true;
};

// The steps build on each other: Tile6 is moved out to the panel before a later step finds it
// there, and Row0 is gone once its step has run. Moving, adding or removing a step can therefore
// break the paths or the moves flags of those after it. A step marked false must leave the names,
// rectangles and hits as they were. The overlay's tie is one: at equal order the later root stays
// on top, until the next step makes the overlay the first root.
std::vector<Step> Script() {
    return {
        {"nothing", [] {}, false},
        {"panel resized",
         [] {
             // The panel gets 200 narrower and 100 taller. The list and the grid are stretched to
             // it, so their groups must be laid out again although no child of theirs was touched.
             RectAt("Canvas/Panel")->SetSizeDelta({-300, -100});
         }},
        {"panel anchors",
         [] {
             RectAt("Canvas/Panel")->SetAnchors({0.1f, 0}, {0.9f, 1});
         }},
        {"uncontrolled child resized",
         [] {
             RectAt("Canvas/Panel/List/Row1/Cell1")->SetSizeDelta({120, 44});
         }},
        // The group puts it back.
        {"child moved by hand",
         [] {
             RectAt("Canvas/Panel/Grid/Tile3")->SetAnchoredPosition({5, 5});
         },
         false},
        {"child pivot",
         [] {
             RectAt("Canvas/Panel/List/Row0/Cell0")->SetPivot({1, 1});
         }},
        {"child anchors",
         [] {
             RectAt("Canvas/Panel/List/Row2/Cell2")->SetAnchors({0, 0}, {1, 1});
         }},
        {"child deactivated", [] { Find("Canvas/Panel/List/Row1")->SetActive(false); }},
        {"child reactivated", [] { Find("Canvas/Panel/List/Row1")->SetActive(true); }},
        {"child added", [] { Row("Row4", Find("Canvas/Panel/List"), 2); }},
        {"child destroyed", [] { Object::Destroy(Find("Canvas/Panel/List/Row0")); }},
        {"child destroyed at once", [] { Object::DestroyImmediate(Find("Canvas/Panel/Grid/Tile0")); }},
        {"children reordered", [] { Find("Canvas/Panel/Grid/Tile5")->SetAsFirstSibling(); }},
        {"child moved out", [] { Find("Canvas/Panel/Grid/Tile6")->SetParent(Find("Canvas/Panel")); }},
        {"child moved in", [] { Find("Canvas/Panel/Tile6")->SetParent(Find("Canvas/Panel/List/Row2")); }},
        {"preferred width",
         [] { Get<LayoutElement>("Canvas/Panel/List/Row2/Cell0")->SetPreferredWidth(200); }},
        {"preferred height", [] { Get<LayoutElement>("Canvas/Panel/List/Row1")->SetPreferredHeight(95); }},
        {"ignore layout",
         [] {
             // The new row adds names to the snapshot, so this counts as a move even though the
             // list has to leave the row out of its layout.
             Row("Extra", Find("Canvas/Panel/List"), 1)->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
         }},
        {"layout element disabled", [] { Get<LayoutElement>("Canvas/Panel/List/Row1")->SetEnabled(false); }},
        {"layout element added",
         [] { Find("Canvas/Panel/List/Row3/Cell0")->AddComponent<LayoutElement>()->SetPreferredWidth(150); }},
        {"layout element destroyed",
         [] { Object::DestroyImmediate(Get<LayoutElement>("Canvas/Panel/List/Row2")); }},
        {"grid cell size",
         [] {
             Get<GridLayoutGroup>("Canvas/Panel/Grid")->SetCellSize({80, 120});
         }},
        {"list spacing", [] { Get<VerticalLayoutGroup>("Canvas/Panel/List")->SetSpacing(25); }},
        {"grid alignment",
         [] {
             Get<GridLayoutGroup>("Canvas/Panel/Grid")
                 ->SetChildAlignment(LayoutGroup::Alignment::LOWER_RIGHT);
         }},
        {"grid constraint",
         [] {
             auto* grid = Get<GridLayoutGroup>("Canvas/Panel/Grid");
             // Eight tiles are left, since Tile0 was destroyed and Tile6 moved away, so two
             // columns give four rows whatever the width of the grid.
             grid->SetConstraint(GridLayoutGroup::Constraint::FIXED_COLUMN_COUNT);
             grid->SetConstraintCount(2);
         }},
        {"group disabled, then a child moved",
         [] {
             Get<HorizontalLayoutGroup>("Canvas/Panel/List/Row3")->SetEnabled(false);
             // With its group off, nothing puts the cell back, so the position stays until the
             // next step enables the group again.
             RectAt("Canvas/Panel/List/Row3/Cell2")->SetAnchoredPosition({300, -7});
         }},
        {"group enabled again",
         [] { Get<HorizontalLayoutGroup>("Canvas/Panel/List/Row3")->SetEnabled(true); }},
        {"fitter unconstrained",
         [] {
             Get<ContentSizeFitter>("Canvas/Panel/List")
                 ->SetVerticalFit(ContentSizeFitter::FitMode::UNCONSTRAINED);
             // Without the fitter the height set by hand holds. The next step lets the fitter
             // replace it again.
             RectAt("Canvas/Panel/List")->SetSizeDelta({-40, 700});
         }},
        {"fitter preferred again",
         [] {
             Get<ContentSizeFitter>("Canvas/Panel/List")
                 ->SetVerticalFit(ContentSizeFitter::FitMode::PREFERRED_SIZE);
         }},
        {"self-sizing row grows",
         [] {
             // Cell1 goes from 60 to 260, so the row's preferred width grows by 200 and its fitter
             // has to follow.
             RectAt("Canvas/Panel/Column/Wide/Cell1")->SetSizeDelta({260, 40});
         }},
        {"self-sizing row's fitter disabled",
         [] {
             Get<ContentSizeFitter>("Canvas/Panel/Column/Wide")->SetEnabled(false);
             // The cell shrinks from 50 to 20, but the row keeps its last width because its fitter
             // is off.
             RectAt("Canvas/Panel/Column/Wide/Cell0")->SetSizeDelta({20, 40});
         }},
        {"changed while hidden",
         [] {
             // A group below a disabled canvas is not laid out, so the cell stays where it is put.
             // The change must not be lost, because the next step shows the canvas.
             RectAt("Canvas/Hidden/Stack/Cell0")->SetAnchoredPosition({33, 44});
         }},
        {"hidden canvas shown", [] { Get<Canvas>("Canvas/Hidden")->SetEnabled(true); }},
        {"popup child deactivated", [] { Find("Canvas/Popup/Bar/Cell1")->SetActive(false); }},
        {"popup resized",
         [] {
             RectAt("Canvas/Popup")->SetSizeDelta({900, 240});
         }},
        {"group under no canvas",
         [] {
             RectAt("Loose/Cell0")->SetSizeDelta({1, 1});
         }},
        {"group moved under the canvas", [] { Find("Loose")->SetParent(Find("Canvas/Panel")); }},
        // Above groups that joined the pass before it: it still goes first.
        {"controlling group added above",
         [] {
             // This group sets the widths of the list, the grid and the column, which their own
             // groups then divide among their children. If it ran after them, they would work from
             // old widths for a frame.
             auto* row = Find("Canvas/Panel")->AddComponent<HorizontalLayoutGroup>();
             row->SetChildAlignment(LayoutGroup::Alignment::MIDDLE_CENTER);
             row->SetChildControlWidth(true);
             row->SetChildForceExpandWidth(true);
         }},
        {"group destroyed", [] { Object::DestroyImmediate(Get<HorizontalLayoutGroup>("Canvas/Panel")); },
         false},
        {"text changed", [] { Get<Text>("Canvas/Panel/List/Row3/Cell1/Caption")->SetText("Best"); }, false},
        {"popup sorted below", [] { Get<Canvas>("Canvas/Popup")->SetSortingOrder(-5); }},
        {"popup sorts with its parent", [] { Get<Canvas>("Canvas/Popup")->SetOverrideSorting(false); }},
        {"overlay canvas disabled", [] { Get<Canvas>("Overlay")->SetEnabled(false); }},
        {"overlay canvas enabled", [] { Get<Canvas>("Overlay")->SetEnabled(true); }},
        {"overlay ties with the main canvas", [] { Get<Canvas>("Overlay")->SetSortingOrder(0); }, false},
        {"overlay first among the roots", [] { Find("Overlay")->SetAsFirstSibling(); }},
        {"screen resized", [] { Screen::SetSize(800, 1920); }},
        {"reference resolution",
         [] {
             Get<Canvas>("Canvas")->SetReferenceResolution({1080, 2400});
         }},
        {"root rectangle scaled by hand", [] { RectAt("Canvas")->SetLocalScale(2.0f); }, false},
        {"panel deactivated and changed",
         [] {
             Find("Canvas/Panel")->SetActive(false);
             // The tile is moved while its group is inactive, so the group must still be laid out
             // when the next step brings the panel back.
             RectAt("Canvas/Panel/Grid/Tile7")->SetAnchoredPosition({-50, 50});
         }},
        {"panel reactivated", [] { Find("Canvas/Panel")->SetActive(true); }},
    };
}

// The names and values run in parallel: each name owns the next VALUES entries of values, and
// FirstDifference relies on this to say which rectangle differs.
struct Snapshot {
    std::vector<std::string> names;
    std::vector<float> values;
    // What the pointer hits on a grid of points: the canvases' order.
    std::vector<std::string> hits;
};

// Walks parents before children and children in sibling order, so reordering siblings changes the
// list of names. An object without a RectTransform adds no entry, but its children are still
// visited and its name stays in their paths.
void Collect(const GameObject* object, const std::string& path, Snapshot& out) {
    const std::string name = path.empty() ? object->GetName() : path + "/" + object->GetName();
    if (const RectTransform* rect = object->GetComponent<RectTransform>()) {
        out.names.push_back(name);
        for (const Vector2& corner : rect->GetWorldCorners()) {
            out.values.insert(out.values.end(), {corner.x, corner.y});
        }
        // Four corners and these six vectors make 8 + 12 = 20 floats, which must equal VALUES. The
        // local values are kept as well, because different anchors, pivots and sizes can give the
        // same corners.
        for (const Vector2 v : {rect->GetAnchorMin(), rect->GetAnchorMax(), rect->GetPivot(),
                                rect->GetSizeDelta(), rect->GetAnchoredPosition(), rect->GetLocalScale()}) {
            out.values.insert(out.values.end(), {v.x, v.y});
        }
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        Collect(object->GetChild(i), name, out);
    }
}

// Values per rectangle in Collect.
constexpr std::size_t VALUES = 20;

Snapshot Take() {
    Snapshot snapshot;
    for (std::size_t i = 0; i < SceneManager::RootCount(); ++i) {
        Collect(SceneManager::GetRoot(i), "", snapshot);
    }
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 16; ++y) {
            // Probes the middle of each 120 by 120 square, from (60, 60) to (1020, 1860). After
            // the screen shrinks to 800 wide, the columns from x = 900 on lie outside it.
            const Graphic* hit = UISystem::Raycast(
                {(static_cast<float>(x) + 0.5f) * 120.0f, (static_cast<float>(y) + 0.5f) * 120.0f});
            // A miss adds an entry too, so the same index means the same point in every snapshot.
            snapshot.hits.push_back(hit != nullptr ? hit->GetGameObject()->GetName() : "-");
        }
    }
    return snapshot;
}

// Two frames after each step: a parent resized by a child's fitter follows one frame later.
std::vector<Snapshot> Play(bool incremental) {
    TestWorld world;
    // Set before Build, so the first layout of the tree already runs in the chosen mode.
    UISystem::SetIncrementalLayout(incremental);
    Build();
    // Lets the new tree settle, so that the first snapshots show the effect of the steps and not
    // of the building.
    world.RunFrames(2);
    std::vector<Snapshot> frames;
    for (const Step& step : Script()) {
        step.change();
        for (int i = 0; i < 2; ++i) {
            world.RunFrames(1);
            frames.push_back(Take());
        }
    }
    return frames;
}

// Returns an empty string when both are equal. The names come first, because the values can be
// matched by index only when both trees hold the same rectangles in the same order.
std::string FirstDifference(const Snapshot& expected, const Snapshot& actual) {
    if (expected.names != actual.names) {
        return "the trees differ";
    }
    if (expected.hits != actual.hits) {
        return "the hits differ";
    }
    for (std::size_t i = 0; i < expected.values.size(); ++i) {
        // Compared exactly, with no tolerance: the partial pass has to give the very same floats
        // as the full one.
        if (expected.values[i] != actual.values[i]) {
            std::ostringstream text;
            // Index 45 is value 5 of the third name, since 45 / 20 = 2 with 5 left over: the y of
            // that rectangle's third corner.
            text << expected.names[i / VALUES] << " value " << i % VALUES << ": " << expected.values[i]
                 << " expected, " << actual.values[i] << " laid out";
            return text.str();
        }
    }
    return {};
}

TEST(LayoutChangeTest, EveryChangeIsLaidOutAsAFullPassWouldInTheSameFrame) {
    const std::vector<Snapshot> full = Play(false);
    const std::vector<Snapshot> changed = Play(true);
    // Used only for the names and the moves flags; these changes are never run.
    const std::vector<Step> script = Script();
    ASSERT_EQ(full.size(), changed.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        // Each step has two snapshots: index 7 is the second frame of step 3, counting steps from
        // 0.
        const Step& step = script[i / 2];
        EXPECT_EQ(FirstDifference(full[i], changed[i]), "")
            << "after \"" << step.name << "\", frame " << i % 2 + 1;
        // Compares the last frame of the step before with the first frame of this one, so a move
        // that shows only in the second frame does not count. The first step has no earlier
        // snapshot and is left out.
        if (i % 2 == 0 && i >= 2) {
            EXPECT_EQ(step.moves, !FirstDifference(full[i - 1], full[i]).empty())
                << "\"" << step.name << "\" " << (step.moves ? "moves nothing" : "moves something");
        }
    }
}

// A group that counts its layouts.
class CountingGroup : public HorizontalOrVerticalLayoutGroup {
public:
    CountingGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    void ApplyLayout() override {
        // The base still does the real layout, because the test also checks where the cells end
        // up.
        ++s_applied;
        HorizontalOrVerticalLayoutGroup::ApplyLayout();
    }
    // Shared by all groups, so it gives the total over the whole scene. A test must zero it before
    // the frames it wants to count.
    static inline int s_applied = 0;
};

TEST(LayoutChangeTest, AnUnchangedTreeIsNotLaidOutAgainAndAChangeLaysOutOnlyItsGroup) {
    UITest::Scene scene;
    std::vector<RectTransform*> firstChildren;
    for (int i = 0; i < 50; ++i) {
        // Fifty columns of 20 cells stand side by side. With this many groups, a pass that lays
        // out more than the changed one shows clearly in the count.
        RectTransform* column =
            UITest::Scene::Box("Column", scene.Root(), 20.0f * static_cast<float>(i), 0, 20, 1900);
        column->GetGameObject()->AddComponent<CountingGroup>();
        for (int j = 0; j < 20; ++j) {
            RectTransform* cell = RectTransform::Create("Cell", column->GetGameObject());
            cell->SetSizeDelta({20, 30});
            cell->GetGameObject()->AddComponent<Image>();
            if (j == 0) {
                firstChildren.push_back(cell);
            }
        }
    }
    scene.world.RunFrames(2);
    // Drops the layouts done while the scene was built and settled.
    CountingGroup::s_applied = 0;
    scene.world.RunFrames(10);
    EXPECT_EQ(CountingGroup::s_applied, 0) << "nothing changed";

    // The first cell is the one whose height pushes all the others in its column down.
    firstChildren[7]->SetSizeDelta({20, 90});
    // A colour is no layout input, so it must not add to the count.
    firstChildren[7]->GetGameObject()->GetComponent<Image>()->SetColor(ColorF(1, 0, 0, 1));
    scene.world.RunFrames(3);
    // One layout over three frames also shows that the positions the group writes to its own
    // children do not mark it as changed again.
    EXPECT_EQ(CountingGroup::s_applied, 1) << "one group's child changed";
    const Rect second = firstChildren[7]
                            ->GetGameObject()
                            ->GetParent()
                            ->GetChild(1)
                            ->GetComponent<RectTransform>()
                            ->GetWorldBounds();
    // The column's top is at 1900. The first cell takes 90 and reaches down to 1810, and the
    // second is 30 high, so its lower edge, the y of its bounds, is at 1780.
    EXPECT_EQ(second.y, 1900 - 90 - 30) << "its siblings moved down";

    CountingGroup::s_applied = 0;
    // One cell in every column is changed, so if scale or rotation did count, all 50 groups would
    // be laid out.
    for (RectTransform* cell : firstChildren) {
        cell->SetLocalScale(1.5f);
        cell->SetLocalRotation(10.0f);
    }
    scene.world.RunFrames(2);
    EXPECT_EQ(CountingGroup::s_applied, 0) << "scale and rotation are no layout input";
}

} // namespace
