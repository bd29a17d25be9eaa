/*
 * Builds the interstitial popup and the ambient slot as trees of widgets, and registers one
 * builder function for each under the template path its class declares. In both, a CrossPromotion
 * component holds the picture and its frame, while a second component, the popup or the slot,
 * receives the taps. Picture is the shared step that creates the framed image and connects it to
 * the CrossPromotion.
 */
#include "monetisation/CrossPromotionTemplates.h"

#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "monetisation/CrossPromotion.h"
#include "monetisation/CrossPromotionAmbient.h"
#include "monetisation/CrossPromotionInterstitialPopup.h"
#include "shell/WidgetKit.h"

namespace {

using namespace WidgetKit;
using Engine::GameObject;

constexpr float INTERSTITIAL_CARD_HEIGHT = 1560.0f;
constexpr Vector2 PICTURE_SIZE{780.0f, 1000.0f};
constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};

// A framed picture that takes taps; the frame is what shows and hides with the promotion.
Engine::Image* Picture(GameObject* parent, const Place& place, CrossPromotion* player) {
    // The picture is a child of the frame, so hiding the frame hides both. The CrossPromotion gets
    // the two separately: the image to fill and the container to switch.
    RectTransform* frame = Rect("Visual", parent, place);
    Paint(frame, TABLE_GLOW, 36.0f)->SetShadow(SOFT_SHADOW, {0.0f, -10.0f});
    Engine::Image* picture = Surface(Fill("Picture", frame->GetGameObject(), 14.0f), WHITE, 26.0f);
    picture->SetPreserveAspect(true);
    player->m_image = picture;
    player->m_visualContainer = frame->GetGameObject();
    return picture;
}

GameObject* BuildInterstitial() {
    Card frame =
        PopupCard("CrossPromoInterstitial", INTERSTITIAL_CARD_HEIGHT, "CrossPromo.Title", Caption::Plain(""));
    // The popup logic sits on the root and the CrossPromotion on the card, so the popup needs the
    // pointer set below to reach it.
    auto* popup = frame.root->AddComponent<CrossPromotionInterstitialPopup>();
    auto* player = frame.card->AddComponent<CrossPromotion>();
    popup->m_crossPromotion = player;

    // Behind the picture while it loads: the table's colour and a die, so the card is never bare.
    RectTransform* waiting = Rect("Waiting", frame.card, {PICTURE_SIZE, {0.0f, 20.0f}});
    Paint(waiting, NEUTRAL, 36.0f);
    DieFace("Die", waiting->GetGameObject(), {{180.0f, 180.0f}}, 5, DIE_FACE, ACTION);

    // Same size and offset as the waiting panel and created after it, so it covers the panel. The
    // panel is a sibling, not a child of the frame, so it stays when the frame is hidden.
    Engine::Image* picture = Picture(frame.card, {PICTURE_SIZE, {0.0f, 20.0f}}, player);
    auto* pictureButton = picture->GetGameObject()->AddComponent<Engine::Button>();
    OnClick(pictureButton, popup, &CrossPromotionInterstitialPopup::PressedAdd);

    // Does the same as a tap on the picture: both end in PressedAdd.
    Pill play = CardButton(frame, "PlayButton", Row::ALONE, PRIMARY, "CrossPromo.Play");
    OnClick(play.button, popup, &CrossPromotionInterstitialPopup::PressedAdd);
    Pill close = PillButton("CloseButton", frame.card, {{110.0f, 110.0f}, {-30.0f, -30.0f}, TOP_RIGHT}, QUIET,
                            Caption::Plain("\u2715"), 52);
    OnClick(close.button, popup, &CrossPromotionInterstitialPopup::PressedX);
    return frame.root;
}

GameObject* BuildAmbient() {
    RectTransform* root = Rect("CrossPromotionAmbient", nullptr, {{600.0f, 340.0f}});
    auto* slot = root->GetGameObject()->AddComponent<CrossPromotionAmbient>();
    // Both components sit on the root, outside the frame, so hiding the frame does not take them
    // with it. There is no waiting panel here.
    auto* player = root->GetGameObject()->AddComponent<CrossPromotion>();
    Engine::Image* picture = Picture(root->GetGameObject(), {{600.0f, 340.0f}}, player);
    auto* button = picture->GetGameObject()->AddComponent<Engine::Button>();
    OnClick(button, slot, &CrossPromotionAmbient::PressedButton);
    return root->GetGameObject();
}

} // namespace

void CrossPromotionTemplates::Register() {
    Engine::Resources::RegisterTemplate(CrossPromotionInterstitialPopup::TEMPLATE_PATH, BuildInterstitial);
    Engine::Resources::RegisterTemplate(CrossPromotionAmbient::TEMPLATE_PATH, BuildAmbient);
}
