/*
 * Builds the widgets of the tutorials, the undo button and the paid-rotation controls in code, and
 * wires them to their behaviours. Build creates the FTUE component first, because the helpers
 * after it hand it their views: step cards, explainer, update message and undo button. Views shown
 * on demand are made inactive, and the behaviours they are handed to decide when to show them.
 * Later siblings cover earlier ones, so the order of calls in Build is part of the layout.
 * BuildRotationWidgets stands apart: it equips a tray instead of the screen.
 */
#include "gameplay/TutorialTemplate.h"

#include "engine/GameObject.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/PayForRotateWidget.h"
#include "gameplay/RotateTutorial.h"
#include "gameplay/UndoButton.h"
#include "shell/WidgetKit.h"

#include <array>
#include <string>

namespace {

using namespace WidgetKit;
using Engine::GameObject;

constexpr ColorF OVERLAY = ColorF::FromRgba(0x0B0C2499);
constexpr Font STEP_FONT{52, INK, Engine::FontFace::Bold};
constexpr Font HINT_FONT{40, SOFT_INK};

// Creates the button with both forms of its price tag and stores it on the screen. The UndoButton
// component receives the containers and icons, while the press itself goes to the screen.
UndoButton* BuildUndoButton(GameplayScreen* screen, GameObject* root) {
    Pill pill = PillButton("UndoButton", root, {{150.0f, 150.0f}, {-110.0f, 600.0f}, {1.0f, 0.0f}}, QUIET,
                           Caption::Plain(""));
    GameObject* object = pill.Object();
    auto* undo = object->AddComponent<UndoButton>();
    undo->m_button = pill.button;
    // An arrow turning back.
    Label(Rect("Glyph", object, {{110.0f, 100.0f}, {0.0f, 16.0f}}), Caption::Plain("\u21B6"),
          {86, WHITE, Engine::FontFace::Bold});

    // The price tag under the arrow: coins, or the video mark.
    const Place tag{{120.0f, 44.0f}, {0.0f, 22.0f}, BOTTOM};
    // Coins and Video use the same place, so they overlap if both are active. Neither is hidden
    // here; the choice is left to the component.
    GameObject* coins = Rect("Coins", object, tag)->GetGameObject();
    undo->m_undoWithCoinsContainer = coins;
    // On and Off are the normal and the dimmed look of one icon, stacked in the same spot. The
    // price label sits beside them under Coins, so it does not change with the icon.
    GameObject* coinOn = Fill("On", coins)->GetGameObject();
    Paint(Rect("Coin", coinOn, {{30.0f, 30.0f}, {-34.0f, 0.0f}}), GOLD, 15.0f);
    GameObject* coinOff = Fill("Off", coins)->GetGameObject();
    Paint(Rect("Coin", coinOff, {{30.0f, 30.0f}, {-34.0f, 0.0f}}), NEUTRAL.WithAlpha(0.5f), 15.0f);
    undo->m_coinsIcon = coinOn;
    undo->m_coinsIconDisabled = coinOff;
    undo->m_coinPrice = Label(Rect("Price", coins, {{80.0f, 44.0f}, {18.0f, 0.0f}}), Caption::Plain(""),
                              {32, WHITE, Engine::FontFace::Bold});

    GameObject* video = Rect("Video", object, tag)->GetGameObject();
    video->AddComponent<UndoVideoIcon>();
    undo->m_undoWithAdsContainer = video;
    GameObject* videoOn = Fill("On", video)->GetGameObject();
    Label(Fill("Mark", videoOn), Caption::Plain("\u25B6"), {34, GOLD, Engine::FontFace::Bold});
    GameObject* videoOff = Fill("Off", video)->GetGameObject();
    Label(Fill("Mark", videoOff), Caption::Plain("\u25B6"),
          {34, NEUTRAL.WithAlpha(0.5f), Engine::FontFace::Bold});
    undo->m_adsIcon = videoOn;
    undo->m_adsIconDisabled = videoOff;

    OnClick(pill.button, screen, &GameplayScreen::OnUndoPressed);
    screen->m_undoButton = undo;
    return undo;
}

// The dark overlay and the message of each step; the overlay lets every touch through, so that the
// highlighted piece (drawn above it) is dragged as usual.
void BuildSteps(FTUE* ftue, GameObject* root) {
    GameObject* view = Fill("Tutorial", root)->GetGameObject();
    Paint(RectTransform::Of(view), OVERLAY);
    // The cards below are children of this view, so a step is visible only when both the view and
    // its card are active.
    ftue->SetTutorialView(view);
    for (std::size_t i = 0; i < FTUE::ANIM_STEPS.size(); ++i) {
        // Names and text keys count from 1 while the index counts from 0: i = 0 makes "Step1" and
        // "FTUE.Step1".
        const std::string step = std::to_string(i + 1);
        RectTransform* card = Rect("Step" + step, view, {{900.0f, 250.0f}, {0.0f, -160.0f}, TOP});
        Paint(card, CARD, 48.0f)->SetShadow(SHADOW, {0.0f, -10.0f});
        // Steps 2, 4 and 7 wait for a tap anywhere.
        const bool tap = i == 1 || i == 3 || i == 6;
        // On a tap step the text moves up by 30 to leave room for the hint at the bottom of the
        // card.
        Label(Rect("Text", card->GetGameObject(), {{820.0f, 150.0f}, {0.0f, tap ? 30.0f : 0.0f}}),
              "FTUE.Step" + step, STEP_FONT);
        if (tap) {
            Label(Rect("Hint", card->GetGameObject(), {{820.0f, 50.0f}, {0.0f, 36.0f}, BOTTOM}),
                  "FTUE.TapToContinue", HINT_FONT);
        }
        card->GetGameObject()->SetActive(false);
        // Cards are registered under the step's animation name, so the order of ANIM_STEPS decides
        // which text belongs to which step.
        ftue->SetStepView(FTUE::ANIM_STEPS[i], card->GetGameObject());
    }
    view->SetActive(false);
}

// A small picture of the kind of cell, over its explanation.
void CellPicture(GameObject* panel, int kind) {
    RectTransform* cell = Rect("Cell", panel, {{170.0f, 170.0f}, {0.0f, -250.0f}, TOP});
    Paint(cell, BOARD_CELL, 30.0f)->SetShadow(SOFT_SHADOW, {0.0f, -6.0f});
    GameObject* object = cell->GetGameObject();
    const Font mark{90, WHITE, Engine::FontFace::Bold};
    // The kind is the panel's index in BuildExplainer, so the values of FTUE::Panel must follow
    // the order of NAMES there; otherwise a picture would appear over another kind's text.
    switch (static_cast<FTUE::Panel>(kind)) {
    case FTUE::Panel::NUMBER_BLOCKER:
        Paint(Fill("Stone", object, 14.0f), SOFT_INK, 22.0f);
        Label(Fill("Value", object), Caption::Plain("3"), mark);
        break;
    case FTUE::Panel::BLOCKER:
        Paint(Fill("Stone", object, 14.0f), SOFT_INK, 22.0f);
        Label(Fill("Cross", object), Caption::Plain("\u2715"), mark);
        break;
    case FTUE::Panel::RE_ROLL:
        Label(Fill("Mark", object), Caption::Plain("?"), {100, GOLD, Engine::FontFace::Bold});
        break;
    case FTUE::Panel::SHIFTER:
        Label(Fill("Arrow", object), Caption::Plain("\u2192"), {110, POSITIVE, Engine::FontFace::Bold});
        break;
    case FTUE::Panel::DEATH:
        // The radius is half of what the inset leaves, which makes a disc: 170 - 2 * 30 = 110 and
        // 110 / 2 = 55. The core follows the same rule with 170 - 2 * 62 = 46 and 23. Change inset
        // and radius together.
        Paint(Fill("Fire", object, 30.0f), ACTION, 55.0f);
        Paint(Fill("Core", object, 62.0f), GOLD, 23.0f);
        break;
    case FTUE::Panel::WARP:
        // The fill is fully transparent, so only the outline shows, as a ring. The radius is again
        // half the remaining size: 130 / 2 = 65 outside, 60 / 2 = 30 inside.
        Paint(Fill("Outer", object, 20.0f), TABLE_GLOW.WithAlpha(0.0f), 65.0f)->SetOutline(12.0f, GOLD);
        Paint(Fill("Inner", object, 55.0f), TABLE_GLOW.WithAlpha(0.0f), 30.0f)->SetOutline(10.0f, GOLD);
        break;
    // An unknown kind leaves the plain cell without a mark.
    default:
        break;
    }
}

// Builds one popup holding all the explanations on top of each other, each inactive, so that FTUE
// can show the one it needs. The card's own title is empty because the panels bring theirs.
void BuildExplainer(FTUE* ftue, GameObject* root) {
    // A new entry in FTUE::PANELS needs a name here. The array would still compile with too few
    // names, but the rest would be null pointers, which the string concatenation below must not
    // get.
    static constexpr std::array<const char*, FTUE::PANELS.size()> NAMES = {
        "NumberBlocker", "Blocker", "ReRoll", "Shifter", "Burn", "Warp"};
    Card popup = Panel("NewGridEffectPopUp", root, {860.0f, 980.0f}, Caption::Plain(""));
    std::array<GameObject*, FTUE::PANELS.size()> panels{};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        GameObject* panel = Fill(NAMES[i], popup.card)->GetGameObject();
        // The name is also the stem of the text keys: "Burn" gives "FTUE.BurnTitle" and
        // "FTUE.BurnBody".
        const std::string key = std::string("FTUE.") + NAMES[i];
        Label(Rect("Title", panel, {{760.0f, 90.0f}, {0.0f, -90.0f}, TOP}), key + "Title", TITLE);
        CellPicture(panel, static_cast<int>(i));
        Label(Rect("Body", panel, {{740.0f, 300.0f}, {0.0f, -540.0f}, TOP}), key + "Body", BODY);
        panel->SetActive(false);
        panels[i] = panel;
    }
    // The button belongs to the card and not to a panel, so one button and one handler serve
    // whichever explanation is open.
    Pill ok = CardButton(popup, "OkButton", Row::ALONE, PRIMARY, "FTUE.GotIt");
    OnClick(ok.button, ftue, &FTUE::OnButtonPress);
    popup.root->SetActive(false);
    ftue->SetExplainer(popup.root, panels);
}

void BuildUpgradeMessage(FTUE* ftue, GameObject* root) {
    Card popup = Panel("UpgradePopup", root, {860.0f, 760.0f}, "FTUE.UpgradeTitle");
    Label(Rect("Body", popup.card, {{740.0f, 300.0f}, {0.0f, -200.0f}, TOP}), "FTUE.UpgradeBody", BODY);
    Pill ok = CardButton(popup, "OkButton", Row::ALONE, PRIMARY, "FTUE.UpgradeOk");
    OnClick(ok.button, ftue, &FTUE::UpgradeOkay);
    // The root is hidden rather than the card, which takes the whole popup off the screen until
    // FTUE shows it.
    popup.root->SetActive(false);
    ftue->SetUpgradePopup(popup.root);
}

// A message card at the top of the screen, as the first-time tutorial shows them.
GameObject* Message(GameObject* parent, const std::string& name, const char* key) {
    RectTransform* card = Rect(name, parent, {{900.0f, 250.0f}, {0.0f, -160.0f}, TOP});
    Paint(card, CARD, 48.0f)->SetShadow(SHADOW, {0.0f, -10.0f});
    Label(Rect("Text", card->GetGameObject(), {{820.0f, 150.0f}, {0.0f, 0.0f}}), key, STEP_FONT);
    // Returned inactive; the behaviour that receives the card has to activate it.
    card->GetGameObject()->SetActive(false);
    return card->GetGameObject();
}

GameObject* Hand(GameObject* parent, const std::string& name) {
    RectTransform* hand = Rect(name, parent, {{120.0f, 120.0f}});
    // A radius of half the 120 side makes the backing a disc.
    Paint(hand, WHITE.WithAlpha(0.9f), 60.0f)->SetShadow(SHADOW, {0.0f, -6.0f});
    Label(Fill("Finger", hand->GetGameObject()), Caption::Plain("\u261D"), {80, INK, Engine::FontFace::Bold});
    hand->GetGameObject()->SetActive(false);
    return hand->GetGameObject();
}

// Builds the views of the rotation tutorial and stores them in its component. The object that
// carries the component stays active; only the messages, the marker and the hands start hidden.
void BuildRotateTutorial(GameplayScreen* screen, GameObject* root) {
    GameObject* object = Fill("RotateTutorial", root)->GetGameObject();
    auto* tutorial = object->AddComponent<RotateTutorial>();
    tutorial->m_step0 = Message(object, "Step0", "RotateTutorial.Step0");
    tutorial->m_step1 = Message(object, "Step1", "RotateTutorial.Step1");
    GameObject* step2 = Message(object, "Step2", "RotateTutorial.Step2");
    // As a child of the third message, the button appears and disappears with it.
    Pill next = PillButton("ContinueButton", step2, {{320.0f, 110.0f}, {0.0f, -40.0f}, BOTTOM}, PRIMARY,
                           "RotateTutorial.Continue", 48);
    OnClick(next.button, tutorial, &RotateTutorial::PressecContinue);
    tutorial->m_step2 = step2;
    // The target of the turned piece: two cells side by side, placed by its first cell.
    constexpr float cell = GameplayTemplates::CELL_SIZE;
    RectTransform* marker = Rect("Hilight", object, {{cell * 2.0f + GameplayTemplates::CELL_SPACING, cell}});
    // Puts the pivot at the centre of the first cell, so that setting the marker's position to
    // that cell's centre lines up both cells. With a cell of 100 and a spacing of 10 the width is
    // 210 and the pivot 50 / 210, about 0.24.
    marker->SetPivot({(cell * 0.5f) / (cell * 2.0f + GameplayTemplates::CELL_SPACING), 0.5f});
    Paint(marker, GOLD.WithAlpha(0.0f), 26.0f)->SetOutline(8.0f, GOLD);
    marker->GetGameObject()->SetActive(false);
    tutorial->m_hilight = marker->GetGameObject();
    tutorial->m_movingHand = Hand(object, "MovingHand");
    tutorial->m_pontyHand = Hand(object, "PointingHand");
    // The grid is linked only if the screen already has one when this runs.
    if (GridCreator* grid = screen->m_grid.Get()) {
        tutorial->SetGrid(grid);
    }
}

} // namespace

// Lays one widget over each slot, copying its size and position, so parent should share the slots'
// coordinate space. The slots are dereferenced unchecked and must not be null.
void TutorialTemplate::BuildRotationWidgets(DiceGroupTray* tray, const std::vector<RectTransform*>& slots,
                                            GameObject* parent) {
    std::vector<PayForRotateWidget*> widgets;
    for (RectTransform* slot : slots) {
        RectTransform* rect =
            Rect("RotateWidget", parent, {slot->GetSizeDelta(), slot->GetAnchoredPosition()});
        auto* widget = rect->GetGameObject()->AddComponent<PayForRotateWidget>();
        const Place corner{{96.0f, 96.0f}, {-52.0f, -52.0f}, {1.0f, 1.0f}};
        GameObject* icons = Rect("RotateIcons", rect->GetGameObject(), corner)->GetGameObject();
        Pill rotate = PillButton("RotateButton", icons, {{96.0f, 96.0f}}, QUIET, Caption::Plain(""));
        Label(Fill("Glyph", rotate.Object()), Caption::Plain("\u21BB"), {64, WHITE, Engine::FontFace::Bold});
        OnClick(rotate.button, widget, &PayForRotateWidget::PressedRotate);
        widget->m_rotateIcons = icons;
        widget->m_rotateButton = rotate.button;
        // The pay button takes the same top right corner as the rotate button. Both start hidden,
        // and the widget holds references to both so that it can switch between them.
        Pill pay = PillButton("PayButton", rect->GetGameObject(),
                              {{124.0f, 76.0f}, {-72.0f, -50.0f}, {1.0f, 1.0f}}, PRIMARY, Caption::Plain(""));
        GameObject* video = Rect("Video", pay.Object(), {{44.0f, 50.0f}, {-26.0f, 0.0f}})->GetGameObject();
        Label(Fill("Mark", video), Caption::Plain("\u25B6"), {32, WHITE, Engine::FontFace::Bold});
        Label(Rect("Glyph", pay.Object(), {{50.0f, 70.0f}, {24.0f, 0.0f}}), Caption::Plain("\u21BB"),
              {46, WHITE, Engine::FontFace::Bold});
        OnClick(pay.button, widget, &PayForRotateWidget::PressedPayForRotate);
        widget->m_payButton = pay.button;
        widget->m_videoIcon = video;
        icons->SetActive(false);
        pay.Object()->SetActive(false);
        widgets.push_back(widget);
    }
    // The widgets are in the order of the slots, so index i in the tray's list belongs to slot i.
    tray->SetRotationWidgets(widgets);
}

// Needs the screen's grid to be set beforehand: without it the tutorials are still built, but they
// and the grid are not linked to each other.
void TutorialTemplate::Build(GameplayScreen* screen, GameObject* root) {
    GameObject* object = Fill("FTUE", root)->GetGameObject();
    auto* ftue = object->AddComponent<FTUE>();
    screen->m_ftue = ftue;
    BuildSteps(ftue, object);
    BuildRotateTutorial(screen, root);
    UndoButton* undo = BuildUndoButton(screen, root);
    // The undo button is created after FTUE, so it is handed over here and not while the steps are
    // built.
    ftue->SetUndoButton(undo);
    // The explainer and the update message cover the undo button too.
    GameObject* popups = Fill("TutorialPopups", root)->GetGameObject();
    BuildExplainer(ftue, popups);
    BuildUpgradeMessage(ftue, popups);
    if (GridCreator* grid = screen->m_grid.Get()) {
        // The link goes both ways: the tutorial gets the grid, and the grid gets the tutorial.
        ftue->SetGrid(grid);
        grid->SetFTUE(ftue);
    }
}
