/*
 * Builds the object trees of the shop screen, one skin cell and the unlock popup in code, and
 * registers their builders as named templates. Each builder creates the rectangles, adds the
 * component that drives them and stores the parts that component changes later in its fields.
 * Texts that depend on data start empty or at zero, and the grid starts without cells, because
 * ShopScreen fills them in at run time. Siblings added later are drawn in front, so the order of
 * the calls is part of the layout.
 */
#include "economy/ShopScreenTemplate.h"

#include "economy/PopupDiceUnlockWidget.h"
#include "economy/ShopItemCell.h"
#include "economy/ShopScreen.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "shell/DorixScreenManager.h"
#include "shell/UIAnimator.h"
#include "shell/WidgetKit.h"

#include <memory>
#include <string>

namespace {

using namespace WidgetKit;
using Engine::GameObject;
using Engine::Image;

constexpr float HEADER_HEIGHT = 250.0f;
// BuildShopScreen derives the grid width and the row height from this size and the gap, so a
// change here also moves the scrolling. The positions inside the cell are partly fixed numbers and
// need checking by hand.
constexpr Vector2 CELL{316.0f, 420.0f};
constexpr float CELL_GAP = 30.0f;
constexpr ColorF STAGE = ColorF::FromRgba(0xEEE6F7FF);
// The last byte is the opacity: 0x66 is 102 of 255, or 40 percent, so the picture still shows
// through the veil.
constexpr ColorF VEIL = ColorF::FromRgba(0xFFF8EE66);
constexpr ColorF SOCIAL = ColorF::FromRgba(0x4267B2FF);
constexpr ColorF COIN_SHADE = ColorF::FromRgba(0xC98A12FF);
constexpr ColorF COIN_LIGHT = ColorF::FromRgba(0xFFDD73FF);
constexpr ColorF RAY = ColorF::FromRgba(0xFFC93C40);

using Ease = Engine::AnimationCurve::Ease;

// A pop: small, past full size, then settling.
std::shared_ptr<const Engine::AnimationClip> Pop(const char* name, const std::string& path, float length) {
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    // Each key gives a time and a scale. For a length of 0.45 the die starts at 0.4, reaches 1.12
    // at 0.27 seconds and settles at exactly 1 at the end, so no distortion is left behind.
    const Engine::AnimationCurve curve({{0.0f, 0.4f, 0.0f, 0.0f, Ease::EASE_OUT},
                                        {length * 0.6f, 1.12f, 0.0f, 0.0f, Ease::EASE_IN_OUT},
                                        {length, 1.0f}});
    for (const auto channel :
         {Engine::AnimationClip::Channel::SCALE_X, Engine::AnimationClip::Channel::SCALE_Y}) {
        // Both axes share one curve, which keeps the proportions. The path names the child that is
        // scaled, so it must match that child's object name.
        clip->tracks.push_back({path, channel, curve});
    }
    return clip;
}

// Stacks three discs, each with a corner radius of half its side. Only the width of the place sets
// the scale, so the place should be square.
RectTransform* Coin(GameObject* parent, const Place& place) {
    RectTransform* coin = Rect("Coin", parent, place);
    const float side = place.size.x;
    // Sits 6 percent lower than the face, so a 50-unit coin shows a darker edge 3 units deep at
    // the bottom.
    Paint(Rect("Rim", coin->GetGameObject(), {{side, side}, {0.0f, -side * 0.06f}}), COIN_SHADE, side / 2);
    Paint(Rect("Face", coin->GetGameObject(), {{side, side}}), GOLD, side / 2);
    Paint(Rect("Inner", coin->GetGameObject(), {{side * 0.6f, side * 0.6f}}), COIN_LIGHT, side * 0.3f);
    return coin;
}

// A padlock badge of the given side.
GameObject* Padlock(GameObject* parent, const Place& place) {
    RectTransform* badge = Rect("Padlock", parent, place);
    const float side = place.size.x;
    Paint(badge, INK, side / 2)->SetShadow(SOFT_SHADOW, {0.0f, -4.0f});
    GameObject* lock = badge->GetGameObject();
    // The fill is fully transparent and only the outline shows, which makes a ring. The body is
    // painted after it and covers its lower part: at a side of 64 they overlap by about 11 units.
    Image* shackle = Paint(Rect("Shackle", lock, {{side * 0.36f, side * 0.4f}, {0.0f, side * 0.1f}}),
                           ColorF::FromRgba(0x00000000), side * 0.18f);
    shackle->SetOutline(side * 0.07f, WHITE);
    Paint(Rect("Body", lock, {{side * 0.5f, side * 0.34f}, {0.0f, -side * 0.1f}}), WHITE, side * 0.07f);
    return lock;
}

// A pill of decoration (the whole cell takes the tap) with a label.
Engine::Text* PillLabel(GameObject* group, ColorF fill, ColorF ink, const Caption& caption, float x = 0.0f) {
    // The pill is added before the label, so the text lies on top of it. The horizontal offset
    // moves only the label, which leaves room for an icon on the left.
    RectTransform* pill = Fill("Pill", group);
    Paint(pill, fill, 38.0f)->SetShadow(SOFT_SHADOW, {0.0f, -5.0f});
    RectTransform* text = Rect("Label", group, {{250.0f, 70.0f}, {x, 2.0f}});
    Engine::Text* label = Label(text, caption, {40, ink, Engine::FontFace::Bold});
    label->SetWrap(false);
    // Returned so the caller can keep it for texts that are set later; a fixed caption can ignore
    // it.
    return label;
}

// The root has no parent, since ShopScreen places the finished cell in its grid. All groups are
// built into every cell, and the component holds a pointer to each so that it can switch between
// them.
GameObject* BuildCell() {
    RectTransform* root = Rect("ShopItemCell", nullptr, {CELL});
    GameObject* object = root->GetGameObject();
    auto* cell = object->AddComponent<ShopItemCell>();
    Image* frame = Surface(root, CARD, 44.0f);
    frame->SetShadow(SHADOW, {0.0f, -10.0f});
    cell->m_frame = frame;
    auto* button = object->AddComponent<Engine::Button>();
    // The click is bound to the root, so the groups below need no buttons of their own.
    OnClick(button, cell, &ShopItemCell::OnCellPressed);

    // With a width of 280 and its top edge at 192 of 210, the stage leaves the same 18-unit margin
    // at the top and the sides.
    Paint(Rect("Stage", object, {{CELL.x - 36.0f, 220.0f}, {0.0f, 82.0f}}), STAGE, 34.0f);
    RectTransform* picture = Rect("Picture", object, {{200.0f, 200.0f}, {0.0f, 86.0f}});
    cell->m_image = picture->GetGameObject();
    // Covers the whole cell so that the badge can sit in the corner, while the veil repeats the
    // stage's rectangle and dims only the picture. Both hang under one object and are switched
    // together.
    GameObject* lock = Rect("Lock", object, {CELL})->GetGameObject();
    Paint(Rect("Veil", lock, {{CELL.x - 36.0f, 220.0f}, {0.0f, 82.0f}}), VEIL, 34.0f);
    // The badge's centre lies 46 units in from the top and right edges. Half its side is 32, which
    // leaves a 14-unit margin.
    Padlock(lock, {{64.0f, 64.0f}, {CELL.x / 2 - 46.0f, CELL.y / 2 - 46.0f}});
    cell->m_lockOverlay = lock;

    Engine::Text* title =
        Label(Rect("Title", object, {{CELL.x - 30.0f, 60.0f}, {0.0f, -68.0f}}), Caption::Plain(""),
              {ShopItemCell::TITLE_FONT_SIZE, INK, Engine::FontFace::Bold});
    title->SetWrap(false);
    cell->m_title = title;

    // The pill groups share this one place, so two of them shown together would cover each other.
    // It spans 113 to 191 units below the centre, 19 above the cell's lower edge.
    const Place bottom{{CELL.x - 56.0f, 78.0f}, {0.0f, -152.0f}};
    const auto group = [&](const char* name) { return Rect(name, object, bottom)->GetGameObject(); };
    GameObject* equip = group("Equip");
    // Despite its name, this field points at the label of the equip group; the coin price goes
    // into m_softCurrencyValue.
    cell->m_priceText = PillLabel(equip, NEUTRAL, INK, "ShopScreen.Equip");
    cell->m_equipGroup = equip;
    GameObject* equipped = group("Equipped");
    // The returned label is not kept, because this caption stays the same.
    PillLabel(equipped, POSITIVE, WHITE, "ShopScreen.Equipped");
    cell->m_equippedGroup = equipped;
    GameObject* coins = group("SoftCurrency");
    // Shifted right to make room for the coin, which is added afterwards and so lies in front of
    // the pill.
    cell->m_softCurrencyValue = PillLabel(coins, GOLD, INK, Caption::Plain(""), 26.0f);
    Coin(coins, {{50.0f, 50.0f}, {-80.0f, 2.0f}});
    cell->m_softCurrencyGroup = coins;
    GameObject* social = group("Facebook");
    cell->m_urlText = PillLabel(social, SOCIAL, WHITE, Caption::Plain(""));
    cell->m_urlText->SetFontSize(ShopItemCell::SOCIAL_FONT_SIZE);
    cell->m_facebookGroup = social;
    GameObject* video = group("Video");
    cell->m_videoText = PillLabel(video, CONFIRM.fill, WHITE, Caption::Plain(""), 22.0f);
    Label(Rect("Play", video, {{50.0f, 60.0f}, {-84.0f, 2.0f}}), Caption::Plain("\u25B6"),
          {38, WHITE, Engine::FontFace::Bold});
    cell->m_videoGroup = video;
    GameObject* challenge =
        Rect("Challenge", object, {{CELL.x - 40.0f, 90.0f}, {0.0f, -150.0f}})->GetGameObject();
    // One line for the longest requirement ("Adventure level 10") at the cell's width.
    cell->m_challengeText = Label(Fill("Text", challenge), Caption::Plain(""), {29, SOFT_INK});
    cell->m_challengeGroup = challenge;
    return object;
}

// Puts the scrolling grid in first, then the header, the counter and the explainer, so the cells
// pass behind the header and the explainer covers the rest.
GameObject* BuildShopScreen() {
    RectTransform* root = ScreenRoot("ShopScreen");
    GameObject* object = root->GetGameObject();
    auto* screen = object->AddComponent<ShopScreen>();
    screen->m_screenID = ScreenID::SHOP_SCREEN;
    screen->m_shopItemPrefab = ShopItemCell::TEMPLATE_PATH;
    SlideInAndOut(screen);

    // The cells scroll under the header.
    RectTransform* viewport = Fill("Viewport", object);
    // The top inset is 250 + 150 = 400. The counter below ends at 250 + 75 + 50 = 375, so the
    // cells are cut off 25 units beneath it.
    viewport->SetOffsetMax({0.0f, -HEADER_HEIGHT - 150.0f});
    viewport->SetOffsetMin({0.0f, 30.0f});
    // The surface is clear, but it gives the mask the shape that clips the cells.
    Surface(viewport, ColorF::FromRgba(0x00000000));
    viewport->GetGameObject()->AddComponent<Engine::Mask>()->SetShowMaskGraphic(false);
    // Comes to 3 * 316 + 2 * 30 = 1008 units. The column count of three appears here, in the
    // layout constraint and in m_columns, and the three must change together.
    constexpr float gridWidth = 3 * CELL.x + 2 * CELL_GAP;
    // The height is zero until ShopScreen::BuildCollection sets it from the number of products.
    RectTransform* grid = Rect("Grid", viewport->GetGameObject(), {{gridWidth, 0.0f}, {0.0f, -24.0f}, TOP});
    // With the pivot at the top, a growing height extends the grid downwards and the first row
    // stays in place.
    grid->SetPivot({0.5f, 1.0f});
    auto* layout = grid->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->SetCellSize(CELL);
    layout->SetSpacing({CELL_GAP, CELL_GAP});
    layout->SetConstraint(Engine::GridLayoutGroup::Constraint::FIXED_COLUMN_COUNT);
    layout->SetConstraintCount(3);
    screen->m_gridTransform = grid;
    screen->m_columns = 3;
    // A positive value is what makes BuildCollection size the grid. It is 420 + 30 = 450, so a
    // full grid also includes one gap below its last row.
    screen->m_rowHeight = CELL.y + CELL_GAP;
    auto* scroll = viewport->GetGameObject()->AddComponent<Engine::ScrollView>();
    scroll->SetViewport(viewport);
    scroll->SetContent(grid);
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    scroll->SetMovementType(Engine::ScrollView::MovementType::ELASTIC);

    RectTransform* header =
        Rect("Header", object, {{1080.0f, HEADER_HEIGHT}, {0.0f, -HEADER_HEIGHT / 2}, TOP});
    Surface(header, TABLE_TOP)->SetShadow(SHADOW, {0.0f, -10.0f});
    Pill back = PillButton("BackButton", header->GetGameObject(), {{200.0f, 120.0f}, {140.0f, -20.0f}, LEFT},
                           QUIET, "ShopScreen.Back", 44);
    OnClick(back.button, screen, &ShopScreen::OnBackClicked);
    screen->m_backButton = back.button;
    // Shifted left of the centre to fit between its neighbours: in the 1080-unit header the back
    // button ends at 240, the title spans 270 to 670 and the coins begin at 675.
    Label(Rect("Title", header->GetGameObject(), {{400.0f, 110.0f}, {-70.0f, -20.0f}}), "ShopScreen.Title",
          {60, WHITE, Engine::FontFace::Bold});
    // Left empty here; ShopScreen::OnCreated puts the coin widget into it.
    screen->m_coinWidgetContainer =
        Rect("Coins", header->GetGameObject(), {{380.0f, 120.0f}, {-215.0f, -20.0f}, RIGHT})->GetGameObject();

    // How many are collected, under the header.
    RectTransform* count = Rect("Collected", object, {{560.0f, 100.0f}, {0.0f, -HEADER_HEIGHT - 75.0f}, TOP});
    Paint(count, TABLE_GLOW, 50.0f);
    DieFace("Die", count->GetGameObject(), {{64.0f, 64.0f}, {-200.0f, 0.0f}}, 5, ACTION, WHITE);
    Engine::Text* owned = Label(Rect("Owned", count->GetGameObject(), {{110.0f, 80.0f}, {-100.0f, 0.0f}}),
                                Caption::Plain("0"), {52, GOLD, Engine::FontFace::Bold});
    owned->SetWrap(false);
    screen->m_numberOwned = owned;
    // UpdateShopItems replaces the whole text, slash included, so this start value follows the
    // same form.
    Engine::Text* total = Label(Rect("Total", count->GetGameObject(), {{110.0f, 80.0f}, {-10.0f, 0.0f}}),
                                Caption::Plain("/ 0"), {44, NEUTRAL, Engine::FontFace::Bold});
    total->SetWrap(false);
    screen->m_totalNumber = total;
    Label(Rect("Caption", count->GetGameObject(), {{220.0f, 80.0f}, {150.0f, 0.0f}}), "ShopScreen.Collected",
          {40, NEUTRAL});

    // The first visit's explainer.
    Card explainer = Panel("ShopExplainer", object, {860.0f, 760.0f}, "ShopScreen.ExplainerTitle");
    Label(Rect("Body", explainer.card, {{720.0f, 300.0f}, {0.0f, 40.0f}}), "ShopScreen.ExplainerBody", BODY);
    DieFace("DieA", explainer.card,
            {{120.0f, 120.0f},
             {
                 -80.0f,
                 230.0f,
             }},
            3, ACTION, WHITE);
    DieFace("DieB", explainer.card, {{120.0f, 120.0f}, {80.0f, 230.0f}}, 4, POSITIVE, WHITE);
    Pill gotIt = CardButton(explainer, "GotItButton", Row::ALONE, PRIMARY, "ShopScreen.GotIt");
    OnClick(gotIt.button, screen, &ShopScreen::OnExplainerClosed);
    // The root is stored rather than the card, so that hiding it takes away everything the panel
    // consists of. ShopScreen also looks for the closing animator on this object.
    screen->m_shopFTUEObject = explainer.root;
    return object;
}

GameObject* BuildPopupDiceUnlock() {
    Card frame = PopupCard("PopUpDiceUnlock", 1120.0f, "ShopScreen.NewDiceTitle", Caption::Plain(""));
    auto* popup = frame.root->AddComponent<PopupDiceUnlockWidget>();
    // The body caption is empty, and its text object is switched off because the stage and the
    // name take its place.
    frame.body->GetGameObject()->SetActive(false);

    // Rays of light behind the die, and the die popping in.
    RectTransform* stage = Rect("Stage", frame.card, {{560.0f, 560.0f}, {0.0f, 90.0f}});
    // The corner radius is half of each ring's side, so all three are circles. They share one
    // translucent colour and overlap, which makes the glow strongest at the centre.
    for (const float ring : {1.0f, 0.78f, 0.56f}) {
        Paint(Rect("Glow", stage->GetGameObject(), {{560.0f * ring, 560.0f * ring}}), RAY, 280.0f * ring);
    }
    for (const Vector2 at : {Vector2{-230.0f, 170.0f}, Vector2{220.0f, 200.0f}, Vector2{-250.0f, -150.0f},
                             Vector2{240.0f, -120.0f}}) {
        Label(Rect("Sparkle", stage->GetGameObject(), {{70.0f, 70.0f}, at}), Caption::Plain("\u2726"),
              {56, GOLD, Engine::FontFace::Bold});
    }
    // Added after the glow so that it stands in front. Its name is the path given to the clip
    // below, so renaming one without the other leaves the die unanimated.
    RectTransform* die = Rect("Die", stage->GetGameObject(), {{280.0f, 280.0f}});
    popup->m_diceImage = die->GetGameObject();
    // The animator sits on the stage, from where the path "Die" leads to the child. Only the die
    // pops, while the glow and the sparkles keep their size.
    auto* animator = stage->GetGameObject()->AddComponent<Engine::Animator>();
    animator->AddState(PopupDiceUnlockWidget::ANIM_DICE_UNLOCKED,
                       Pop(PopupDiceUnlockWidget::ANIM_DICE_UNLOCKED, "Die", 0.45f));
    auto* ui = stage->GetGameObject()->AddComponent<UI::UIAnimator>();
    ui->SetAnimator(animator);
    // The same constant names the state in both the animator and its wrapper; the popup component
    // can then play it through m_anim.
    ui->AddState(PopupDiceUnlockWidget::ANIM_DICE_UNLOCKED);
    popup->m_anim = ui;

    popup->m_diceName = Label(Rect("Name", frame.card, {{760.0f, 110.0f}, {0.0f, -250.0f}}),
                              Caption::Plain(""), {76, INK, Engine::FontFace::Bold});
    Engine::Text* counter = Label(Rect("Counter", frame.card, {{300.0f, 60.0f}, {0.0f, -325.0f}}),
                                  Caption::Plain(""), {40, SOFT_INK});
    popup->m_counter = counter;
    Pill great = CardButton(frame, "CloseButton", Row::ALONE, CONFIRM, "ShopScreen.Great");
    OnClick(great.button, popup, &PopupDiceUnlockWidget::ClosePopup);
    return frame.root;
}

} // namespace

// Has to run before the first shop screen, cell or unlock popup is requested by name. It hands
// over the builder functions, so each tree is described in just one place.
void ShopScreenTemplate::Register() {
    Engine::Resources::RegisterTemplate(DorixScreenManager::ScreenNames[DorixScreenManager::SHOP_SCREEN],
                                        BuildShopScreen);
    // The seasonal look has no layout of its own yet.
    Engine::Resources::RegisterTemplate(
        DorixScreenManager::SeasonalScreenNames[DorixScreenManager::SHOP_SCREEN], BuildShopScreen);
    Engine::Resources::RegisterTemplate(ShopItemCell::TEMPLATE_PATH, BuildCell);
    Engine::Resources::RegisterTemplate(PopupDiceUnlockWidget::TEMPLATE_PATH, BuildPopupDiceUnlock);
}
