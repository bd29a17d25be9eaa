/*
 * Builds the object tree of the share popup and registers the builder under the popup's template
 * path. The builder nests a poster inside a standard card, wires the buttons to the popup
 * component, and stores the poster, score text and grid image in that component's fields for it to
 * work with.
 */
#include "engagement/ShareMomentTemplate.h"

#include "engagement/PopupShareMoment.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "shell/WidgetKit.h"

namespace {

using namespace WidgetKit;

constexpr float CARD_HEIGHT = 1480.0f;
constexpr float SHARE_WIDTH = 760.0f;
constexpr float SHARE_HEIGHT = 1000.0f;
constexpr float BOARD_SIDE = 660.0f;

Engine::GameObject* BuildShareMoment() {
    Card frame = PopupCard("PopupShareMoment", CARD_HEIGHT, "ShareMoment.Title", Caption::Plain(""));
    // The body is built with an empty caption, so it is switched off and the poster takes the
    // card's space.
    frame.body->GetGameObject()->SetActive(false);
    auto* popup = frame.root->AddComponent<Dorix::PopupShareMoment>();

    // What is shared: a small poster of its own, so the picture reads well outside the game.
    RectTransform* share = Rect("ShareArea", frame.card, {{SHARE_WIDTH, SHARE_HEIGHT}, {0.0f, 40.0f}});
    Paint(share, TABLE_TOP, 36.0f);
    // The corner radius is half the side, which makes the square a circle: side 760 - 80 = 680,
    // radius 340.
    Paint(Rect("Glow", share->GetGameObject(), {{SHARE_WIDTH - 80.0f, SHARE_WIDTH - 80.0f}, {0.0f, 90.0f}}),
          TABLE_GLOW, (SHARE_WIDTH - 80.0f) / 2.0f);
    Label(Rect("Brand", share->GetGameObject(), {{SHARE_WIDTH, 90.0f}, {0.0f, -70.0f}, TOP}),
          "StartScreen.Title", {64, WHITE, Engine::FontFace::Bold});
    RectTransform* board = Rect("Board", share->GetGameObject(), {{BOARD_SIDE, BOARD_SIDE}, {0.0f, 40.0f}});
    Paint(board, BOARD, 24.0f);
    Engine::Image* grid = Paint(Fill("Grid", board->GetGameObject(), 12.0f), WHITE);
    // Keeps the picture's own proportions when they differ from the square it fills.
    grid->SetPreserveAspect(true);
    Label(Rect("ScoreCaption", share->GetGameObject(), {{SHARE_WIDTH, 60.0f}, {0.0f, 150.0f}, BOTTOM}),
          "ShareMoment.Score", {40, NEUTRAL});
    Engine::Text* score =
        Label(Rect("Score", share->GetGameObject(), {{SHARE_WIDTH, 110.0f}, {0.0f, 75.0f}, BOTTOM}),
              Caption::Plain("0"), {92, GOLD, Engine::FontFace::Bold});

    Pill shareButton = CardButton(frame, "ShareButton", Row::ALONE, PRIMARY, "ShareMoment.Share");
    OnClick(shareButton.button, popup, &Dorix::PopupShareMoment::PressedShare);
    // Found by name: without a child called Backdrop the popup is still built, but has no outside
    // tap.
    if (Engine::GameObject* backdrop = frame.root->FindChild("Backdrop")) {
        OnClick(backdrop->AddComponent<Engine::Button>(), popup, &Dorix::PopupShareMoment::PressedOutSide);
    }

    popup->m_scoreText = score;
    popup->m_gridImage = grid;
    popup->m_shareObject = share;
    return frame.root;
}

} // namespace

void ShareMomentTemplate::Register() {
    Engine::Resources::RegisterTemplate(Dorix::PopupShareMoment::TEMPLATE_PATH, BuildShareMoment);
}
