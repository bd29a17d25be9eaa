/*
 * Builds small UI scenes and checks how the helper components react to input, screen settings and
 * frames. A scene sets up a canvas with a few boxes, then a test injects pointer events or changes
 * Screen, runs frames and reads back colours, offsets, thresholds or draw counts. Where a
 * component needs its fields before it wakes, its object is switched off, the fields are set and
 * the object is switched on again. Screen, EventSystem, Pointer and UISystem are reached through
 * static calls, so what they hold does not belong to one scene object.
 */
#include "core/ButtonColorExtraElement.h"
#include "core/DragCorrector.h"
#include "core/FPSCounter.h"
#include "core/NonDrawingGraphic.h"
#include "core/OvantisCanvas.h"
#include "core/ScrollViewTouchPropagator.h"
#include "engine/GameObject.h"
#include "engine/TestWorld.h"
#include "engine/input/Pointer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// A root canvas over a 1080 x 1920 screen: reference pixels are screen pixels, y up.
struct UIScene {
    // Declared first, so the world exists before the constructor body creates the canvas in it and
    // before derived scenes add their own objects.
    TestWorld world;
    Canvas* canvas = nullptr;
    UIScene() {
        Screen::SetSize(1080, 1920);
        canvas = RectTransform::Create("Canvas")->GetGameObject()->AddComponent<Canvas>();
    }
    static RectTransform* Box(const std::string& name, GameObject* parent, float x, float y, float w,
                              float h) {
        // With anchors and pivot at zero, x and y place the box's lower left corner, measured from
        // the parent's lower left corner. The button at (100, 100) with size 300 x 100 covers x
        // 100 to 400 and y 100 to 200, so a press at (150, 150) hits it.
        RectTransform* rect = RectTransform::Create(name, parent);
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({w, h});
        return rect;
    }
};

const ColorF NORMAL{1, 1, 1, 1};
const ColorF PRESSED{0.5f, 0.5f, 0.5f, 1};
const ColorF DISABLED{0.2f, 0.2f, 0.2f, 0.5f};

TEST(ButtonColorExtraElementTest, ExtraGraphicsFollowTheButtonsStates) {
    UIScene scene;
    RectTransform* rect = UIScene::Box("Button", scene.canvas->GetGameObject(), 100, 100, 300, 100);
    GameObject* object = rect->GetGameObject();
    object->AddComponent<Image>();
    Button* button = object->AddComponent<Button>();
    object->AddComponent<EventTrigger>();
    Text* label = UIScene::Box("Label", object, 0, 0, 300, 100)->GetGameObject()->AddComponent<Text>();
    // The label covers the whole button, so it is kept out of raycasts and the press lands on the
    // button's own image.
    label->SetRaycastTarget(false);
    // Green is none of the three state colours, so the NORMAL check below cannot pass on a colour
    // that was never written.
    label->SetColor({0, 1, 0, 1});

    object->SetActive(false); // the scene data fills the component before it wakes
    auto* extra = object->AddComponent<ButtonColorExtraElement>();
    ButtonColorExtraElement::ExtraElementColor element;
    element.m_targetGraphics.push_back(label);
    element.m_normalColor = NORMAL;
    element.m_pressedColor = PRESSED;
    element.m_disabledColor = DISABLED;
    extra->m_extraElementsToColor.push_back(element);
    object->SetActive(true);
    // Read from the list, not from the local element: push_back stored a copy, and the owner is
    // filled in on that copy. No frame has run yet, so the owner and the first colour have to be
    // set inside SetActive.
    EXPECT_EQ(extra->m_extraElementsToColor[0].m_owner, extra);
    EXPECT_EQ(label->GetColor(), NORMAL) << "normal on enable";
    scene.world.RunFrames(1);

    Pointer::InjectDown({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(label->GetColor(), PRESSED);
    scene.world.RunFrames(2);
    EXPECT_EQ(label->GetColor(), PRESSED) << "held: the pressed colour stays";
    Pointer::InjectUp({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(label->GetColor(), NORMAL);

    button->SetInteractable(false);
    scene.world.RunFrames(1);
    EXPECT_EQ(label->GetColor(), DISABLED) << "disabled colours in the next frame";
    Pointer::InjectDown({150, 150});
    scene.world.RunFrames(1);
    EXPECT_EQ(label->GetColor(), DISABLED) << "a press on a disabled button changes nothing";
    // The release and the switch back are both handed in before the next frame, so no press is
    // left over when the colour returns from DISABLED to NORMAL.
    Pointer::InjectUp({150, 150});
    button->SetInteractable(true);
    scene.world.RunFrames(1);
    EXPECT_EQ(label->GetColor(), NORMAL) << "normal again in the frame after it is interactable";
}

TEST(ButtonColorExtraElementTest, WithoutAnEventTriggerOnlyTheInteractableStateIsFollowed) {
    UIScene scene;
    GameObject* object =
        UIScene::Box("Button", scene.canvas->GetGameObject(), 0, 0, 100, 100)->GetGameObject();
    object->AddComponent<Image>();
    Button* button = object->AddComponent<Button>();
    Image* icon = UIScene::Box("Icon", object, 0, 0, 10, 10)->GetGameObject()->AddComponent<Image>();
    object->SetActive(false);
    auto* extra = object->AddComponent<ButtonColorExtraElement>();
    // These values are matched to the element's members by position, so adding or reordering a
    // member of ExtraElementColor changes what they set.
    extra->m_extraElementsToColor.push_back({{icon}, NORMAL, PRESSED, DISABLED, true, nullptr});
    object->SetActive(true);
    scene.world.RunFrames(1);
    button->SetInteractable(false);
    scene.world.RunFrames(1);
    EXPECT_EQ(icon->GetColor(), DISABLED);
}

// A horizontal page view (1080 wide pages) with a vertical-only list inside it.
struct PagesScene : UIScene {
    ScrollView* pages = nullptr;
    RectTransform* pageContent = nullptr;
    ScrollViewTouchPropagator* list = nullptr;
    RectTransform* listContent = nullptr;

    PagesScene() {
        GameObject* root = canvas->GetGameObject();
        RectTransform* pageView = UIScene::Box("Pages", root, 0, 0, 1080, 1920);
        pageView->GetGameObject()->AddComponent<Image>();
        pages = pageView->GetGameObject()->AddComponent<ScrollView>();
        // The page view moves sideways and the list inside it moves up and down, so a drag on the
        // list has one possible taker for each axis.
        pages->SetVertical(false);
        // Without inertia the content does not glide on after the release, so the positions the
        // test reads come from the drag alone.
        pages->SetInertia(false);
        // Three pages of 1080 make 3240, which leaves room to drag left from the first page.
        pageContent = UIScene::Box("PageContent", pageView->GetGameObject(), 0, 0, 3240, 1920);
        pages->SetContent(pageContent);

        RectTransform* listView = UIScene::Box("List", pageContent->GetGameObject(), 100, 100, 800, 1000);
        listView->GetGameObject()->AddComponent<Image>();
        list = listView->GetGameObject()->AddComponent<ScrollViewTouchPropagator>();
        list->SetHorizontal(false);
        list->SetInertia(false);
        listContent = RectTransform::Create("ListContent", listView->GetGameObject());
        // Anchored along the top edge with the pivot on it, the content takes the list's width of
        // 800 and hangs down 4000 in a view 1000 high. That leaves 3000 to scroll, reached by
        // dragging up.
        listContent->SetAnchors({0, 1}, {1, 1});
        listContent->SetPivot({0.5f, 1});
        listContent->SetSizeDelta({0, 4000});
        list->SetContent(listContent);
        // Set here because the threshold is shared and the DragCorrector tests write it too. The
        // shortest step used below, (-20, 20), is about 28 pixels long, so each case passes the
        // threshold of 10 with its first move.
        EventSystem::SetDragThreshold(10);
    }

    // One drag: press, then moves of (dx, dy) each frame, then release.
    void Drag(float dx, float dy, int steps) {
        // Inside the list, which covers x 100 to 900 and y 100 to 1100. Five steps of (-30, 10)
        // end at (350, 650), still within it, so the whole gesture starts and stays on the list
        // and not on the bare page.
        Vector2 at{500, 600};
        Pointer::InjectDown(at);
        world.RunFrames(1);
        for (int i = 0; i < steps; ++i) {
            at += Vector2{dx, dy};
            Pointer::InjectMove(at);
            // One frame for each move, so the drag arrives as a series of small movements instead
            // of one jump.
            world.RunFrames(1);
        }
        Pointer::InjectUp(at);
        world.RunFrames(1);
    }
};

TEST(ScrollViewTouchPropagatorTest, SidewaysDragsTurnThePageAndOthersScrollTheList) {
    struct Case {
        const char* name;
        float dx;
        float dy;
        bool pageMoves;
        bool listMoves;
    };
    // The drags go left and up, the directions in which the first page and the top of the list
    // have content to bring in. The tie of 20 against 20 has to go to the list, so the page needs
    // the larger sideways share.
    const Case cases[] = {
        {"mostly horizontal", -30, 10, true, false},
        {"mostly vertical", 5, 30, false, true},
        {"equal movements", -20, 20, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so both contents start where the layout puts them and a
        // movement cannot carry over.
        PagesScene scene;
        scene.Drag(c.dx, c.dy, 5);
        EXPECT_EQ(scene.pageContent->GetAnchoredPosition().x != 0.0f, c.pageMoves);
        EXPECT_EQ(scene.listContent->GetAnchoredPosition().y != 0.0f, c.listMoves);
        EXPECT_FALSE(scene.list->m_routeToParent) << "reset when the drag ends";
        // A drag handed on to the page view has to be ended there too; otherwise the page view
        // would still report a drag after the release.
        EXPECT_FALSE(scene.pages->IsDragging());
    }
}

struct SafeAreaScene : UIScene {
    RectTransform* safe = nullptr;
    OvantisCanvas* fitter = nullptr;
    SafeAreaScene() {
        GameObject* object = RectTransform::Create("SafeArea", canvas->GetGameObject())->GetGameObject();
        object->SetActive(false);
        Canvas* nested = object->AddComponent<Canvas>();
        safe = nested->GetRectTransform();
        // A zero size delta makes the rectangle exactly as large as its anchors span, so the
        // offsets measured later come from the safe area alone.
        safe->SetSizeDelta({0, 0});
        fitter = object->AddComponent<OvantisCanvas>();
        fitter->m_canvas = nested;
        object->SetActive(true);
    }
};

TEST(OvantisCanvasTest, FitsTheRectangleInsideTheSafeArea) {
    {
        SafeAreaScene scene;
        // The area starts at 96 and is 1704 high, so its top is at 1800. With y up, the lower
        // offset is 96 and the upper one is 1800 - 1920 = -120.
        Screen::SetSafeArea({0, 96, 1080, 1920 - 96 - 120}); // a home bar below, a notch above
        scene.world.RunFrames(1);
        EXPECT_EQ(scene.safe->GetAnchorMin(), (Vector2{0, 0}));
        EXPECT_EQ(scene.safe->GetAnchorMax(), (Vector2{1, 1}));
        EXPECT_FLOAT_EQ(scene.safe->GetOffsetMin().y, 96);
        EXPECT_FLOAT_EQ(scene.safe->GetOffsetMax().y, -120);
    }
    {
        SafeAreaScene scene;
        Screen::SetSafeArea({0, 0, 1080, 1800}); // nothing at the bottom: the top is not applied either
        scene.world.RunFrames(1);
        EXPECT_EQ(scene.safe->GetAnchorMax(), (Vector2{1, 1}));
        EXPECT_EQ(scene.safe->GetOffsetMin(), (Vector2{0, 0}));
        EXPECT_EQ(scene.safe->GetOffsetMax(), (Vector2{0, 0}));
    }
    {
        SafeAreaScene scene;
        // Both flags are cleared after the component woke but before the frame runs, so the fit
        // made in that frame has to read them.
        scene.fitter->m_useTopSafeArea = false;
        scene.fitter->m_useBottomSafeArea = false;
        // A size delta that no fit would produce from this safe area, so finding it unchanged
        // shows that the size was left alone.
        scene.safe->SetSizeDelta({-10, -10});
        Screen::SetSafeArea({0, 96, 1080, 1700});
        scene.world.RunFrames(1);
        EXPECT_EQ(scene.safe->GetAnchorMax(), (Vector2{1, 1})) << "only the anchors are stretched";
        EXPECT_EQ(scene.safe->GetSizeDelta(), (Vector2{-10, -10}));
    }
}

TEST(OvantisCanvasTest, AMoveOfTheCanvasOrAnAncestorFitsItAgainToItsNewParent) {
    SafeAreaScene scene;
    Screen::SetSafeArea({0, 96, 1080, 1920 - 96 - 120});
    scene.world.RunFrames(1);
    RectTransform* half = UIScene::Box("Half", scene.canvas->GetGameObject(), 0, 0, 1080, 960);
    RectTransform* holder = RectTransform::Create("Holder", half->GetGameObject());
    // The holder fills its parent, so its height follows wherever it is moved: 960 under Half,
    // 1920 under the canvas.
    holder->Stretch();

    // No frame runs between the move and the checks, so the new fit has to happen within
    // SetParent. Half the height gives half the insets: 96 becomes 48 and -120 becomes -60.
    scene.safe->GetGameObject()->SetParent(holder->GetGameObject());
    EXPECT_FLOAT_EQ(scene.safe->GetOffsetMin().y, 48);
    EXPECT_FLOAT_EQ(scene.safe->GetOffsetMax().y, -60);

    // Its ancestors move: fitted again, from the stretched height, so nothing drifts.
    holder->GetGameObject()->SetParent(scene.canvas->GetGameObject());
    EXPECT_FLOAT_EQ(scene.safe->GetOffsetMin().y, 96);
    EXPECT_FLOAT_EQ(scene.safe->GetOffsetMax().y, -120);
    // There and back once more, to catch an error that adds up. Scaling from the already inset
    // height of 1704 instead of 1920 would turn 96 into 85.2.
    holder->GetGameObject()->SetParent(half->GetGameObject());
    holder->GetGameObject()->SetParent(scene.canvas->GetGameObject());
    EXPECT_FLOAT_EQ(scene.safe->GetOffsetMin().y, 96);
    EXPECT_FLOAT_EQ(scene.safe->GetOffsetMax().y, -120);
    // The safe area was set through a static call, so it is cleared here and not left for whatever
    // runs next.
    Screen::ClearSafeArea();
}

TEST(OvantisCanvasTest, ABackgroundWithoutAPictureIsHidden) {
    UIScene scene;
    GameObject* object = RectTransform::Create("Fitter", scene.canvas->GetGameObject())->GetGameObject();
    Image* background = RectTransform::Create("Background", object)->GetGameObject()->AddComponent<Image>();
    object->SetActive(false);
    auto* fitter = object->AddComponent<OvantisCanvas>();
    // The image has been given no picture, and m_canvas is not assigned in this test, so hiding
    // the background must not depend on it.
    fitter->m_backgroundImage = background;
    object->SetActive(true);
    scene.world.RunFrames(1);
    // Looks at the background's own flag, since a switched-off parent would also make it
    // invisible.
    EXPECT_FALSE(background->GetGameObject()->IsActiveSelf());
}

TEST(FPSCounterTest, ASteadySixtyFramesASecondShowsSixteenPointSevenMilliseconds) {
    TestWorld world(1.0 / 60.0);
    auto* counter = GameObject::Create("FPS")->AddComponent<FPSCounter>();
    // 300 frames of 1/60 s are five seconds of steady game time before the value is compared.
    world.RunFrames(300);
    EXPECT_NEAR(counter->deltaTime, 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(FPSCounter::FormatLabel(counter->deltaTime), "16.7 ms (60 fps)");
    // A frame time of zero has no finite rate, so the label has to show a sign in place of the
    // number.
    EXPECT_EQ(FPSCounter::FormatLabel(0.0f), "0.0 ms (\xe2\x88\x9e fps)");

    NullRenderer renderer(1080, 1920);
    UISystem::Draw(renderer);
    // The world holds no canvas and no Text, so the one text drawn is the counter's own.
    EXPECT_EQ(renderer.GetCounts().texts, 1) << "drawn over the UI";
    counter->SetEnabled(false);
    // The counts add up over draws, so they are cleared before the disabled counter is tested.
    renderer.ResetCounts();
    UISystem::Draw(renderer);
    EXPECT_EQ(renderer.GetCounts().texts, 0);
}

TEST(DragCorrectorTest, TheThresholdScalesWithTheScreenDensity) {
    struct Case {
        float dpi;
        int basePPI;
        int expected;
    };
    // The expected values fit 10 * dpi / basePPI with the fraction dropped: 3200 / 210 is 15.2 and
    // gives 15, 4200 / 210 gives 20, and 3209 / 210 is 15.3 and gives 15 again. A density of 0
    // gives a threshold of 0.
    const Case cases[] = {{320, 210, 15}, {420, 210, 20}, {210, 210, 10}, {0, 210, 0}, {320.9f, 210, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        TestWorld world;
        Screen::SetDpi(c.dpi);
        auto* corrector = GameObject::Create("Drag")->AddComponent<DragCorrector>();
        // Set after the component was added, so the threshold must not be worked out before the
        // first frame.
        corrector->m_basePPI = c.basePPI;
        world.RunFrames(1);
        EXPECT_EQ(corrector->m_dragTH, c.expected);
        EXPECT_EQ(EventSystem::GetDragThreshold(), c.expected);
    }
    TestWorld world;
    Screen::SetDpi(320);
    // 12 is no result of the cases above, so reading it back shows that the threshold was not
    // written. The base density is the divisor, so zero has to be caught before the division.
    EventSystem::SetDragThreshold(12);
    auto* broken = GameObject::Create("Drag")->AddComponent<DragCorrector>();
    broken->m_basePPI = 0;
    world.RunFrames(1);
    EXPECT_EQ(EventSystem::GetDragThreshold(), 12) << "a zero base density keeps the threshold";
}

TEST(NonDrawingGraphicTest, TakesTouchesButDrawsNothing) {
    UIScene scene;
    auto* area = UIScene::Box("Area", scene.canvas->GetGameObject(), 0, 0, 500, 500)
                     ->GetGameObject()
                     ->AddComponent<NonDrawingGraphic>();
    EXPECT_EQ(UISystem::Raycast({100, 100}), area);
    NullRenderer renderer(1080, 1920);
    UISystem::Draw(renderer);
    // A graphic that was skipped would also leave the renderer's counts at zero; the count of 1
    // shows that it went through the draw and still issued nothing.
    EXPECT_EQ(UISystem::LastDrawStats().graphics, 1u);
    const NullRenderer::Counts& counts = renderer.GetCounts();
    EXPECT_EQ(counts.fillRects + counts.roundedRects + counts.strokedRects + counts.circles + counts.images +
                  counts.texts,
              0);
}

} // namespace
