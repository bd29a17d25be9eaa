/*
 * Checks which object a screen point hits and which events, clicks and state changes follow from
 * pointer input. The hit tests call UISystem::Raycast through HitAt and need no frame, so a change
 * to the tree shows in the next query. The event tests inject pointer input, run a frame, and then
 * read click counts, tints or the events a Recorder kept. An event that the hit object does not
 * handle can reach a handler on a parent, which the label and drag tests rely on.
 */
#include "engine/input/Pointer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"

#include "tests/engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Gives the object rather than the graphic, and null when nothing is hit, so a miss can be
// compared like a hit.
GameObject* HitAt(Vector2 point) {
    Graphic* graphic = UISystem::Raycast(point);
    return graphic != nullptr ? graphic->GetGameObject() : nullptr;
}

// Records every pointer event its object takes.
class Recorder : public Behaviour, public PointerEventHandler {
public:
    // Kept in order of arrival, with repeats, so a test can compare the whole sequence as well as
    // count one type.
    std::vector<PointerEventType> m_events;
    // Claiming each type lets a Recorder on a parent receive the drag events of a press that lands
    // on a child button.
    bool HandlesPointerEvent(PointerEventType) const override { return true; }
    void OnPointerEvent(PointerEventType type, PointerEventData&) override { m_events.push_back(type); }
    int Count(PointerEventType type) const {
        int n = 0;
        for (PointerEventType t : m_events) {
            n += t == type ? 1 : 0;
        }
        return n;
    }
};

TEST(PointerRoutingTest, TheTopMostTargetTakesTheHit) {
    UITest::Scene scene;
    Image* back = UITest::Scene::ImageBox("Back", scene.Root(), 0, 0, 500, 500);
    Image* front = UITest::Scene::ImageBox("Front", scene.Root(), 100, 100, 100, 100);
    Image* child = UITest::Scene::ImageBox("Child", back->GetGameObject(), 300, 300, 100, 100);

    // Back and Front both cover this point; the later sibling wins.
    EXPECT_EQ(HitAt({150, 150}), front->GetGameObject());
    EXPECT_EQ(HitAt({350, 350}), child->GetGameObject()) << "children are drawn over their parents";
    EXPECT_EQ(HitAt({50, 50}), back->GetGameObject());
    EXPECT_EQ(HitAt({600, 600}), nullptr);

    // A graphic that is no raycast target is still there but lets the hit fall through to Back.
    // Disabling the child's image below has the same effect on hits.
    front->SetRaycastTarget(false);
    EXPECT_EQ(HitAt({150, 150}), back->GetGameObject());
    child->SetEnabled(false);
    EXPECT_EQ(HitAt({350, 350}), back->GetGameObject());
    // Deactivating the object, unlike disabling one graphic, takes its whole subtree out of the
    // hit test.
    back->GetGameObject()->SetActive(false);
    EXPECT_EQ(HitAt({350, 350}), nullptr);
}

TEST(PointerRoutingTest, AMaskClipsHitsOfWhatIsBelowIt) {
    UITest::Scene scene;
    Image* under = UITest::Scene::ImageBox("Under", scene.Root(), 0, 0, 1000, 1000);
    Image* viewport = UITest::Scene::ImageBox("Viewport", scene.Root(), 100, 100, 200, 200);
    viewport->GetGameObject()->AddComponent<Mask>();
    // Sticks out of the mask to the right.
    Image* item = UITest::Scene::ImageBox("Item", viewport->GetGameObject(), 150, 50, 300, 50);

    // Item starts at 100 + 150 = 250 and runs to 550, but the viewport ends at 300. So x = 275
    // hits it and x = 400 does not.
    EXPECT_EQ(HitAt({275, 175}), item->GetGameObject()) << "inside the mask";
    EXPECT_EQ(HitAt({400, 175}), under->GetGameObject()) << "clipped away: the hit passes to what is below";
    EXPECT_EQ(HitAt({150, 150}), viewport->GetGameObject());

    // Nested masks clip inside each other.
    RectTransform* inner = UITest::Scene::Box("Inner", item->GetGameObject(), 0, 0, 20, 50);
    // This mask sits on an object without an image and still clips: its rectangle alone sets the
    // bounds.
    inner->GetGameObject()->AddComponent<Mask>();
    Image* deep = UITest::Scene::ImageBox("Deep", inner->GetGameObject(), 0, 0, 100, 50);
    // Inner spans x 250 to 270. Deep is 100 wide but is cut at 270, so 260 hits it and 280 falls
    // to Item, which is still inside the outer mask.
    EXPECT_EQ(HitAt({260, 175}), deep->GetGameObject());
    EXPECT_EQ(HitAt({280, 175}), item->GetGameObject());
}

TEST(PointerRoutingTest, CanvasGroupsAndSortingOrdersDecideWhatIsHit) {
    UITest::Scene scene;
    Image* back = UITest::Scene::ImageBox("Back", scene.Root(), 0, 0, 500, 500);
    Image* panel = UITest::Scene::ImageBox("Panel", scene.Root(), 0, 0, 300, 300);
    Image* button = UITest::Scene::ImageBox("Button", panel->GetGameObject(), 0, 0, 100, 100);
    CanvasGroup* group = panel->GetGameObject()->AddComponent<CanvasGroup>();

    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt({50, 50}), back->GetGameObject()) << "the group lets the pointer through its subtree";
    CanvasGroup* inner = button->GetGameObject()->AddComponent<CanvasGroup>();
    // The inner group no longer inherits the panel's setting, so the button blocks again while the
    // panel around it still lets hits through.
    inner->SetIgnoreParentGroups(true);
    EXPECT_EQ(HitAt({50, 50}), button->GetGameObject());
    // A disabled group has no effect. The point lies outside the 100 px button, so the panel
    // itself answers.
    group->SetEnabled(false);
    EXPECT_EQ(HitAt({200, 200}), panel->GetGameObject());

    // A nested canvas with override sorting is hit by its own order, not its place in the tree.
    Canvas* popup = back->GetGameObject()->AddComponent<Canvas>();
    // Back comes before Panel in the tree, so only the sorting order can lift it above; the
    // negative order below puts it behind again.
    popup->SetOverrideSorting(true);
    popup->SetSortingOrder(5);
    EXPECT_EQ(HitAt({200, 200}), back->GetGameObject());
    popup->SetSortingOrder(-5);
    EXPECT_EQ(HitAt({200, 200}), panel->GetGameObject());

    // A disabled canvas hides everything below it, nested canvases included.
    scene.canvas->SetEnabled(false);
    EXPECT_EQ(HitAt({200, 200}), nullptr);
    // Only Back, with its own canvas, covers this point, so the miss shows that the nested canvas
    // is hidden too.
    EXPECT_EQ(HitAt({400, 400}), nullptr);
}

TEST(PointerRoutingTest, ButtonsClickOnReleaseOverThemWhileInteractable) {
    UITest::Scene scene;
    Image* image = UITest::Scene::ImageBox("Button", scene.Root(), 100, 100, 200, 100);
    Button* button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&clicks] { ++clicks; });

    Pointer::InjectTap({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(clicks, 1) << "a press and release in one frame is a click";

    // The press is left without a release so that the held state and its tint can be read between
    // the two.
    Pointer::InjectDown({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(button->GetCurrentState(), Selectable::State::PRESSED);
    EXPECT_EQ(image->GetTint(), button->GetColors().pressed);
    Pointer::InjectUp({600, 600}); // released elsewhere
    scene.world.RunFrames(1);
    // Still the one click from the tap: a press on the button counts only if the release is over
    // it as well.
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Pointer::InjectTap({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->GetTint(), button->GetColors().disabled);

    // A canvas group above makes it non-interactable too, shown from the next late frame.
    button->SetInteractable(true);
    CanvasGroup* group = scene.Root()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    // The tint follows the group only after a frame has run, so one is needed before the check.
    scene.world.RunFrames(1);
    EXPECT_EQ(image->GetTint(), button->GetColors().disabled);
    Pointer::InjectTap({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);
    // No frame runs between re-enabling the group and this tap. The click must therefore depend on
    // the group's present value, not on the state last shown by the tint.
    Pointer::InjectTap({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(clicks, 2);
}

TEST(PointerRoutingTest, ATapOnALabelClicksTheButtonAboveIt) {
    UITest::Scene scene;
    Image* image = UITest::Scene::ImageBox("Button", scene.Root(), 100, 100, 200, 100);
    Button* button = image->GetGameObject()->AddComponent<Button>();
    Image* label = UITest::Scene::ImageBox("Label", image->GetGameObject(), 10, 10, 50, 50);
    int clicks = 0;
    button->OnClick().AddListener([&clicks] { ++clicks; });
    Pointer::InjectTap({120, 120});
    scene.world.RunFrames(1);
    // Label spans 110 to 160 on both axes and is the top hit here, so the click counted below must
    // have passed up from it to the button.
    EXPECT_EQ(HitAt({120, 120}), label->GetGameObject());
    EXPECT_EQ(clicks, 1);
}

TEST(PointerRoutingTest, DraggingPastTheThresholdTurnsAPressIntoADrag) {
    UITest::Scene scene;
    Image* area = UITest::Scene::ImageBox("Area", scene.Root(), 0, 0, 1000, 1000);
    // The recorder sits on the parent, so the drag events of a press that lands on the button have
    // to travel up to it.
    Recorder* drag = area->GetGameObject()->AddComponent<Recorder>();
    Image* image = UITest::Scene::ImageBox("Button", area->GetGameObject(), 100, 100, 200, 200);
    Button* button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&clicks] { ++clicks; });
    // Set by a static call, not on an object of the scene. The 14 and 15 px moves below are chosen
    // around this value.
    EventSystem::SetDragThreshold(15);

    Pointer::InjectDown({150, 150});
    Pointer::InjectMove({150, 164}); // 14 px: still a press
    scene.world.RunFrames(1);
    EXPECT_EQ(drag->Count(PointerEventType::INITIALIZE_POTENTIAL_DRAG), 1);
    EXPECT_EQ(drag->Count(PointerEventType::BEGIN_DRAG), 0);
    EXPECT_TRUE(button->IsPressed());

    // 165 - 150 = 15 px from the press point: reaching the threshold exactly is enough to begin
    // the drag.
    Pointer::InjectMove({150, 165});
    Pointer::InjectMove({150, 180});
    Pointer::InjectUp({150, 180});
    scene.world.RunFrames(1);
    EXPECT_EQ(drag->Count(PointerEventType::BEGIN_DRAG), 1);
    EXPECT_EQ(drag->Count(PointerEventType::DRAG), 3) << "the move that began it, the next, the release";
    EXPECT_EQ(drag->Count(PointerEventType::END_DRAG), 1);
    // The release is still over the button, so it is the drag, not the position, that prevents the
    // click.
    EXPECT_EQ(clicks, 0) << "a drag is no click";
    EXPECT_FALSE(button->IsPressed()) << "the button heard the press end when the drag began";
}

TEST(PointerRoutingTest, EnterAndExitFollowThePointerAcrossObjects) {
    UITest::Scene scene;
    Image* a = UITest::Scene::ImageBox("A", scene.Root(), 0, 0, 100, 100);
    Image* b = UITest::Scene::ImageBox("B", scene.Root(), 200, 0, 100, 100);
    Image* bChild = UITest::Scene::ImageBox("BChild", b->GetGameObject(), 0, 0, 50, 50);
    Recorder* ra = a->GetGameObject()->AddComponent<Recorder>();
    Recorder* rb = b->GetGameObject()->AddComponent<Recorder>();
    Pointer::InjectMove({50, 50});
    // Right of and above BChild, so this move enters B itself before the next one goes to the
    // child.
    Pointer::InjectMove({275, 75});
    Pointer::InjectMove({210, 10}); // into B's child: B is not left
    scene.world.RunFrames(1);
    // Whole sequences are compared, so a second ENTER or a stray EXIT would fail. All three moves
    // are handled in the one frame, none merged into the last.
    EXPECT_EQ(ra->m_events, (std::vector<PointerEventType>{PointerEventType::ENTER, PointerEventType::EXIT}));
    EXPECT_EQ(rb->m_events, (std::vector<PointerEventType>{PointerEventType::ENTER}));
    (void)bChild;
}

TEST(PointerRoutingTest, EventTriggersTakeOnlyTheirEventsAndTogglesFlip) {
    UITest::Scene scene;
    Image* image = UITest::Scene::ImageBox("Toggle", scene.Root(), 0, 0, 100, 100);
    Image* check = UITest::Scene::ImageBox("Check", image->GetGameObject(), 10, 10, 80, 80);
    // The check mark covers most of the toggle; without this it would be the one hit by the taps
    // at (50, 50).
    check->SetRaycastTarget(false);
    Toggle* toggle = image->GetGameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(check);
    EventTrigger* trigger = image->GetGameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> heard;
    trigger->AddListener(PointerEventType::DOWN, [&heard](PointerEventData&) { heard.push_back("down"); });
    trigger->AddListener(PointerEventType::UP, [&heard](PointerEventData&) { heard.push_back("up"); });
    std::vector<bool> values;
    toggle->OnValueChanged().AddListener([&values](bool on) { values.push_back(on); });

    // The toggle starts off and has hidden its check mark already, before a frame has run.
    EXPECT_FALSE(check->IsEnabled());
    Pointer::InjectTap({50, 50});
    scene.world.RunFrames(1);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->IsEnabled());
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
    Pointer::InjectTap({50, 50});
    scene.world.RunFrames(1);
    // One notification for each flip, carrying the new value.
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    // The trigger claims only types that have a listener, here DOWN and UP, so it does not claim
    // the click that the toggle on the same object needs.
    EXPECT_FALSE(trigger->HandlesPointerEvent(PointerEventType::CLICK));
}

} // namespace
