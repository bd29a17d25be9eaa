/*
 * Builds the customisation screen, its rows and its item cells in code, and runs the screen. The
 * builders are registered as templates and store the widgets they make in fields of the
 * components, so registration has to come before the first instantiation. On start the screen
 * stacks a row for each usable category entry in the XP settings and sizes the scrolling content
 * to fit. An equipped item refreshes the rows and marks the visit as changed. Both back routes end
 * in one handler that acts once, reports a change, pops the screen and calls the close callback.
 */
#include "economy/CustomiseScreen.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/Category.h"
#include "economy/InventoryItemCell.h"
#include "economy/MissionHandler.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "engine/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "monetisation/Dispatcher.h"
#include "shell/GeneralEvents.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "shell/UIAnimator.h"
#include "shell/UIEvents.h"
#include "shell/WidgetKit.h"

namespace {

using namespace WidgetKit;
using BackHandler = Core::Events::Delegate<>;

constexpr ColorF LOCK = ColorF::FromRgba(0x23265CB0);

// A padlock: its shackle over its body.
void Padlock(Engine::GameObject* parent, const Place& place) {
    RectTransform* lock = Rect("Padlock", parent, place);
    // Drawn back to front and scaled by the width alone: the dark hole over the white shackle
    // leaves a ring, and the body covers its lower part. At w = 56 the shackle is 34.7 wide and
    // the hole 19, so each side of the ring is about 7.8 thick.
    const float w = place.size.x;
    Paint(Rect("Shackle", lock->GetGameObject(), {{w * 0.62f, w * 0.7f}, {0.0f, w * 0.22f}}), WHITE,
          w * 0.31f);
    Paint(Rect("Hole", lock->GetGameObject(), {{w * 0.34f, w * 0.5f}, {0.0f, w * 0.2f}}), INK, w * 0.17f);
    Paint(Rect("Body", lock->GetGameObject(), {{w * 0.9f, w * 0.66f}, {0.0f, -w * 0.17f}}), WHITE, w * 0.14f)
        ->SetShadow(SHADOW, {0.0f, -w * 0.04f});
    Paint(Rect("Key", lock->GetGameObject(), {{w * 0.14f, w * 0.26f}, {0.0f, -w * 0.17f}}), INK, w * 0.07f);
}

// Builds the parts for the locked, equippable and in-use states all at once and hands them to
// InventoryItemCell through its fields. Some parts share the same place, so they are not meant to
// be seen together.
Engine::GameObject* BuildCell() {
    RectTransform* root = Rect("InventoryItemCell", nullptr, {{Category::CELL_WIDTH, Category::CELL_HEIGHT}});
    Engine::GameObject* object = root->GetGameObject();
    auto* cell = object->AddComponent<InventoryItemCell>();
    Surface(root, CARD, 40.0f)->SetShadow(SHADOW, {0.0f, -8.0f});
    auto* button = object->AddComponent<Engine::Button>();
    // The cast gives OnClick a target of the class that declares the method.
    OnClick(button, static_cast<InventoryItemCellBase*>(cell), &InventoryItemCellBase::OnCellPressed);

    RectTransform* picture = Rect("Image", object, {{210.0f, 210.0f}, {0.0f, 60.0f}});
    cell->m_image = picture->GetGameObject()->AddComponent<Engine::CanvasGroup>();

    // Locked: the picture dims under a padlock, and the title gives way to a plate with the name in
    // grey over "Locked".
    RectTransform* locked = Rect("LockedOverlay", object, {{110.0f, 110.0f}, {0.0f, 60.0f}});
    Paint(locked, LOCK, 55.0f);
    Padlock(locked->GetGameObject(), {{56.0f, 56.0f}, {0.0f, 4.0f}});
    cell->m_unlockedOverlay = locked->GetGameObject();
    // The plate lands where the Equip button sits and the name where the title sits: a block 110
    // high centred at 79 starts at 24 and ends at 134, so the plate is at 24 + 28 = 52 and the
    // name at 134 - 22 = 112.
    RectTransform* lockedTitle = Rect("LockedTitle", object, {{270.0f, 110.0f}, {0.0f, 79.0f}, BOTTOM});
    cell->m_lockedTitle =
        Label(Rect("Name", lockedTitle->GetGameObject(), {{270.0f, 44.0f}, {0.0f, -22.0f}, TOP}),
              Caption::Plain(""), {30, SOFT_INK, Engine::FontFace::Bold});
    cell->m_lockedTitle->SetWrap(false);
    RectTransform* plate =
        Rect("Plate", lockedTitle->GetGameObject(), {{200.0f, 56.0f}, {0.0f, 28.0f}, BOTTOM});
    Paint(plate, NEUTRAL, 28.0f);
    Label(Fill("Text", plate->GetGameObject()), "Customise.Locked", {30, SOFT_INK, Engine::FontFace::Bold});
    cell->m_titleLockedImage = lockedTitle->GetGameObject();

    cell->m_title = Label(Rect("Title", object, {{270.0f, 44.0f}, {0.0f, 112.0f}, BOTTOM}),
                          Caption::Plain(""), {30, INK, Engine::FontFace::Bold});
    cell->m_title->SetWrap(false);

    // Equipped: a green frame and an "In use" tag.
    RectTransform* equipped = Fill("EquippedOverlay", object, -6.0f);
    Engine::Image* frame = Paint(equipped, ColorF::FromRgba(0x00000000), 46.0f);
    frame->SetOutline(8.0f, POSITIVE);
    RectTransform* tag = Rect("Tag", equipped->GetGameObject(), {{200.0f, 60.0f}, {0.0f, 52.0f}, BOTTOM});
    Paint(tag, POSITIVE, 30.0f);
    Label(Fill("Text", tag->GetGameObject()), "Customise.Equipped", {32, WHITE, Engine::FontFace::Bold});
    cell->m_equippedOverlay = equipped->GetGameObject();

    // Takes the same place as the "In use" tag, so one of the two has to be hidden. A press here
    // does the same as a press on the card.
    Pill use = PillButton("EquipButton", object, {{200.0f, 64.0f}, {0.0f, 52.0f}, BOTTOM}, PRIMARY,
                          "Customise.Equip", 34);
    OnClick(use.button, static_cast<InventoryItemCellBase*>(cell), &InventoryItemCellBase::OnCellPressed);
    cell->m_equipButton = use.Object();
    RectTransform* video = Rect("VideoIcon", use.Object(), {{44.0f, 32.0f}, {-36.0f, 0.0f}, RIGHT});
    Paint(video, WHITE, 8.0f);
    Paint(Rect("Play", video->GetGameObject(), {{14.0f, 14.0f}}), ACTION, 7.0f);
    cell->m_equipButtonVideoIcon = video->GetGameObject();
    return object;
}

// One category: a title above a strip of cells that scrolls sideways, inside a page that scrolls
// up and down.
Engine::GameObject* BuildRow() {
    RectTransform* root = Rect("CustomiseCategory", nullptr, {{1080.0f, CustomiseScreen::ROW_HEIGHT}});
    Engine::GameObject* object = root->GetGameObject();
    auto* row = object->AddComponent<Category>();
    row->m_title = Label(Rect("Title", object, {{980.0f, 70.0f}, {0.0f, -40.0f}, TOP}), Caption::Plain(""),
                         {52, WHITE, Engine::FontFace::Bold});
    RectTransform* viewport = Rect("Viewport", object, {{1080.0f, 440.0f}, {0.0f, 220.0f}, BOTTOM});
    Surface(viewport, ColorF::FromRgba(0x00000000));
    viewport->GetGameObject()->AddComponent<Engine::Mask>()->SetShowMaskGraphic(false);
    RectTransform* strip = Rect("Strip", viewport->GetGameObject(), {{1080.0f, Category::CELL_HEIGHT}});
    // Pinned and pivoted at its left edge, so a wider strip grows to the right and its start stays
    // in place.
    strip->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    strip->SetPivot({0.0f, 0.5f});
    strip->SetAnchoredPosition({0.0f, 0.0f});
    row->m_grid = strip;
    auto* scroll = viewport->GetGameObject()->AddComponent<Engine::ScrollView>();
    scroll->SetViewport(viewport);
    scroll->SetContent(strip);
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    scroll->SetMovementType(Engine::ScrollView::MovementType::ELASTIC);
    row->m_scrollview = scroll;
    return object;
}

Engine::GameObject* BuildScreen() {
    RectTransform* root = ScreenRoot("CustomiseScreen");
    Engine::GameObject* object = root->GetGameObject();
    auto* screen = object->AddComponent<CustomiseScreen>();
    SlideInAndOut(screen);
    screen->SetXPBar(XPBar::TEMPLATE_PATH);

    Label(Rect("Title", object, {{800.0f, 130.0f}, {0.0f, -150.0f}, TOP}), "Customise.Title",
          {96, WHITE, Engine::FontFace::Bold})
        ->SetShadow(SHADOW, {0.0f, -8.0f});
    Pill back = PillButton("BackButton", object, {{220.0f, 100.0f}, {140.0f, -80.0f}, TOP_LEFT}, QUIET,
                           "Customise.Back", 40);
    OnClick(back.button, screen, &CustomiseScreen::OnBackButtonPressed);

    // The page: the rows, top first, scrolling up and down when they do not fit.
    RectTransform* viewport = Rect("Page", object, {{1080.0f, 1600.0f}, {0.0f, -1080.0f}, TOP});
    Surface(viewport, ColorF::FromRgba(0x00000000));
    viewport->GetGameObject()->AddComponent<Engine::Mask>()->SetShowMaskGraphic(false);
    RectTransform* content = Rect("Rows", viewport->GetGameObject(), {{1080.0f, 0.0f}});
    // Pinned at the top, so the content grows downwards when OnStarted replaces its height of 0.
    content->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    screen->m_horzontalScrollTransform = content;
    auto* scroll = viewport->GetGameObject()->AddComponent<Engine::ScrollView>();
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    screen->m_scrollview = scroll;
    screen->m_scrollviewOffset = 40.0f;

    // The current mission, under the rows: what the next games can earn.
    RectTransform* missions = Rect("Missions", object, {{900.0f, 220.0f}, {0.0f, 250.0f}, BOTTOM});
    missions->GetGameObject()->AddComponent<MissionHandler>();
    return object;
}

} // namespace

void CustomiseScreen::RegisterTemplates() {
    Engine::Resources::RegisterTemplate(TEMPLATE_PATH, BuildScreen);
    Engine::Resources::RegisterTemplate(Category::TEMPLATE_PATH, BuildRow);
    Engine::Resources::RegisterTemplate(Category::CELL_TEMPLATE_PATH, BuildCell);
}

void CustomiseScreen::OnStarted() {
    XPBarScreen::OnStarted();
    HideXPBar(true);
    UIEvents::ItemEquipped.Subscribe(
        UIEvents::ItemEquipEvent::Bind<&CustomiseScreen::HandleItemEquipped>(this));
    Core::Events::GeneralEvents::SystemBackPressed.Subscribe(
        BackHandler::Bind<&CustomiseScreen::HandleSystemBack>(this));

    const auto settings = XPBar::CurrentSettings();
    Core::XP::XPManager* xp = Core::XP::XPManager::Instance();
    float height = 0.0f;
    Engine::RectTransform* content = m_horzontalScrollTransform.Get();
    // Without settings, an XP manager or the content, the screen opens with no rows.
    if (settings && settings->customiseSettings && xp != nullptr && content != nullptr) {
        for (const auto& entry : *settings->customiseSettings) {
            if (!entry) {
                continue;
            }
            Engine::GameObject* object =
                Engine::Resources::Instantiate(m_catagoryGO, content->GetGameObject());
            auto* row = object != nullptr ? object->GetComponent<Category>() : nullptr;
            // An entry that yields no row takes up no height, so it leaves no hole in the page.
            if (row == nullptr) {
                continue;
            }
            if (auto* rect = object->GetComponent<Engine::RectTransform>()) {
                // Rows hang from the top centre of the content, below the height used so far: with
                // row height H and spacing S, the third row starts at -(2H + 2S).
                rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
                rect->SetPivot({0.5f, 1.0f});
                rect->SetAnchoredPosition({0.0f, -height});
            }
            row->Config(
                xp->GetAllInventoryItemsForCustomisation(entry->customiseCategories.value_or("")),
                Core::Localisation::TextManager::Get(entry->customiseCategoriesLocalisationName.value_or("")),
                m_scrollview.Get());
            m_catagoryCells.emplace_back(row);
            height += ROW_HEIGHT + ROW_SPACING;
        }
        // The loop adds spacing after each row, so the last one is taken off again: three rows
        // make 3H + 2S. With no rows the height is 0 and must not go negative.
        if (!m_catagoryCells.empty()) {
            height -= ROW_SPACING;
        }
    }
    if (content != nullptr) {
        content->SetSizeDelta({content->GetSizeDelta().x, height + m_scrollviewOffset});
    }
    if (Engine::ScrollView* scroll = m_scrollview.Get()) {
        // 1 is the top. It is set once the content has its final height, since a normalised
        // position is relative to that height.
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
    // CustomiseButton checks this flag, so a player who has opened the screen by any route is not
    // given the hint later.
    Core::Utils::SaveDataManager::SetBool(SaveKeys::XP::HAS_SEEN_FTUE, true);
}

void CustomiseScreen::OnDestroyed() {
    // The events hold this screen's address. The bindings must match those made in OnStarted, or
    // the handlers would stay subscribed.
    UIEvents::ItemEquipped.Unsubscribe(
        UIEvents::ItemEquipEvent::Bind<&CustomiseScreen::HandleItemEquipped>(this));
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe(
        BackHandler::Bind<&CustomiseScreen::HandleSystemBack>(this));
    XPBarScreen::OnDestroyed();
}

// The item is ignored and all live rows refresh, so the cell that was in use before is updated
// along with the new one.
void CustomiseScreen::HandleItemEquipped(const InventoryItemAccessor*) {
    m_hasUserChangedItems = true;
    for (const auto& row : m_catagoryCells) {
        if (Category* live = row.Get()) {
            live->Refresh();
        }
    }
    PlayAudioClip(AUDIO_ITEM_EQUIPPED);
}

// The event can arrive while another screen lies on top. Without the check, a back press meant for
// that screen would also start the exit of this one.
void CustomiseScreen::HandleSystemBack() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    if (screens != nullptr && screens->GetCurrentScreen() == this) {
        OnBackButtonPressed();
    }
}

void CustomiseScreen::OnBackButtonPressed() {
    // A second press while the screen is on its way out would pop the screen underneath as well.
    if (m_handledBackPressed) {
        return;
    }
    m_handledBackPressed = true;
    PlayAudioClip(AUDIO_BACK);
    if (m_hasUserChangedItems) {
        Core::Analytics::Dispatcher::SendEvent("costmetics_changed", "location", "menu");
    }
    // The exit is the screen stack's slide; the callback runs once the screen is off the stack.
    auto callback = std::move(m_closeCallback);
    m_closeCallback = nullptr;
    if (UI::ScreenManager* screens = UI::ScreenManager::Instance()) {
        screens->PopScreen();
    }
    if (callback) {
        callback();
    }
}
