/*
 * Builds the start screen's object tree in code and registers the builder under the screen's name.
 * The root carries a StartScreen component; buttons are bound to its methods, and the parts it
 * needs later are stored in its fields while the tree is built. A new part that StartScreen has to
 * change must be handed over in the same way. Small components such as the adventure hint, the
 * experience bar and the customise button are attached to the same root.
 */
#include "engagement/StartScreenTemplate.h"

#include "economy/CustomiseButton.h"
#include "economy/XPBar.h"
#include "engagement/EngagementTemplates.h"
#include "engagement/StartScreen.h"
#include "engagement/StartScreenFtueWidget.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "shell/DorixScreenManager.h"
#include "shell/WidgetKit.h"

namespace {

using namespace WidgetKit;

// Offsets from this anchor run inwards when negative: the settings button uses x -165 where the
// rate button uses 165 from the top left, which makes the two mirror each other.
constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};
constexpr ColorF BADGE = ColorF::FromRgba(0xE5484DFF);

Engine::GameObject* BuildStartScreen() {
    Engine::GameObject* object = ScreenRoot("StartScreen")->GetGameObject();
    auto* screen = object->AddComponent<StartScreen>();
    screen->m_screenID = ScreenID::START_SCREEN;
    SlideInAndOut(screen);

    Pill rate = PillButton("RateButton", object, {{250.0f, 110.0f}, {165.0f, -110.0f}, TOP_LEFT}, QUIET,
                           "StartScreen.RateUs", 40);
    OnClick(rate.button, screen, &StartScreen::OnRateUsPressed);
    Pill settings = PillButton("SettingsButton", object, {{250.0f, 110.0f}, {-165.0f, -110.0f}, TOP_RIGHT},
                               QUIET, "StartScreen.Settings", 40);
    OnClick(settings.button, screen, &StartScreen::OnSettingsPressed);
    // Shown only while a rewarded video is there to pay for the coins.
    Pill coins = PillButton("CoinsForAdsButton", object, {{220.0f, 100.0f}, {400.0f, -65.0f}}, CONFIRM,
                            Caption::Plain(""), 40);
    OnClick(coins.button, screen, &StartScreen::WatchVideoForCoins);
    screen->m_coinsForAdsButton = coins.Object();
    screen->m_coinsForAdsText = coins.label;
    coins.Object()->SetActive(false);

    DieFace("Die5", object, {{230.0f, 230.0f}, {-290.0f, 600.0f}}, 5, DIE_FACE, INK);
    DieFace("Die6", object, {{280.0f, 280.0f}, {0.0f, 650.0f}}, 6, ACTION, WHITE);
    DieFace("Die4", object, {{230.0f, 230.0f}, {290.0f, 600.0f}}, 4, DIE_FACE, INK);
    Label(Rect("Title", object, {{1000.0f, 220.0f}, {0.0f, 370.0f}}), "StartScreen.Title",
          {200, WHITE, Engine::FontFace::Bold})
        ->SetShadow(SHADOW, {0.0f, -8.0f});
    // Clear of the title's descenders, which Arabic letters reach further down.
    Label(Rect("Tagline", object, {{1000.0f, 90.0f}, {0.0f, 218.0f}}), "StartScreen.Tagline", {54, NEUTRAL});

    // The mode of the endless game: classic or expert, with the best score of the one selected.
    Pill normal = PillButton("NormalButton", object, {{330.0f, 110.0f}, {-175.0f, 90.0f}}, CONFIRM,
                             "StartScreen.Classic", 44);
    OnClick(normal.button, screen, &StartScreen::OnNormalModePressed);
    // StartScreen gets the Image of each mode button, not the button itself. The starting colours
    // show classic as the selected mode, CONFIRM against QUIET for expert. The two are 330 wide
    // with centres 350 apart, which leaves a gap of 20.
    screen->m_normal = normal.Object()->GetComponent<Engine::Image>();
    Pill expert = PillButton("ExpertButton", object, {{330.0f, 110.0f}, {175.0f, 90.0f}}, QUIET,
                             "StartScreen.Expert", 44);
    OnClick(expert.button, screen, &StartScreen::OnExpertModePressed);
    screen->m_expert = expert.Object()->GetComponent<Engine::Image>();
    Label(Rect("BestLabel", object, {{600.0f, 60.0f}, {0.0f, -30.0f}}), "StartScreen.Best", {40, NEUTRAL});
    // The zero is a literal placeholder, and the label is kept so the score can be written into
    // it.
    screen->m_highScoreText = Label(Rect("HighScore", object, {{600.0f, 100.0f}, {0.0f, -100.0f}}),
                                    Caption::Plain("0"), {84, GOLD, Engine::FontFace::Bold});

    Pill play = PillButton("PlayButton", object, {{600.0f, 180.0f}, {0.0f, -330.0f}}, PRIMARY,
                           "StartScreen.Play", 80);
    OnClick(play.button, screen, &StartScreen::OnPlayPressed);
    Pill second = PillButton("SecondPlayButton", object, {{480.0f, 130.0f}, {0.0f, -540.0f}}, SECONDARY,
                             "StartScreen.Endless", 54);
    OnClick(second.button, screen, &StartScreen::OnSecondaryPlayPressed);
    // This field takes the label's game object, whereas m_coinsForAdsText takes the label itself.
    screen->m_secondaryPlayButtonText = second.label->GetGameObject();
    // The badge is a child of the second play button, so it moves and hides with it. Its offset is
    // measured from that button's top right corner.
    RectTransform* badge = Rect("NewBadge", second.Object(), {{120.0f, 64.0f}, {-30.0f, -10.0f}, TOP_RIGHT});
    Paint(badge, BADGE, 32.0f);
    Label(Fill("Label", badge->GetGameObject()), "StartScreen.New", {34, WHITE, Engine::FontFace::Bold});
    screen->m_AdventureNewBadgeObject = badge->GetGameObject();

    // The collection and quit share the bottom row.
    Pill shop = PillButton("ShopButton", object, {{360.0f, 110.0f}, {-195.0f, -730.0f}}, QUIET,
                           "ShopScreen.Title", 46);
    OnClick(shop.button, screen, &StartScreen::OnShop);
    Pill quit = PillButton("QuitButton", object, {{360.0f, 110.0f}, {195.0f, -730.0f}}, QUIET,
                           "StartScreen.Quit", 46);
    OnClick(quit.button, screen, &StartScreen::OnQuitPressed);

    // The adventure hint points at the second button; its parts show only when it is due.
    RectTransform* hint = Rect("AdventureHint", object, {{420.0f, 110.0f}, {250.0f, -430.0f}});
    // The widget sits on the outer object, which stays active so that its enable hook can run
    // while the hint is still hidden. Showing the hint activates every direct child, so anything
    // added under this object appears together with the bubble.
    screen->m_startScreenFtueWidget = hint->GetGameObject()->AddComponent<StartScreenFtueWidget>();
    RectTransform* bubble = Fill("Bubble", hint->GetGameObject());
    Paint(bubble, GOLD, 55.0f)->SetShadow(SHADOW, {0.0f, -6.0f});
    Label(Fill("Label", bubble->GetGameObject(), 10.0f), "StartScreen.AdventureHint",
          {38, INK, Engine::FontFace::Bold});
    // Must start inactive: the widget only switches children on when the hint is due and never
    // switches them off beforehand.
    bubble->GetGameObject()->SetActive(false);

    // The experience bar and the gift it leads to, under the menu.
    XPBar::Place(object, {0.0f, -872.0f});
    CustomiseButton::Create(object, {{300.0f, 110.0f}, {0.0f, -110.0f}, TOP});
    return object;
}

} // namespace

// The name comes from the screen manager's own table, so the registered template and the screen
// share one key. The popups' templates are registered here too, which makes this single call
// enough for the start screen.
void StartScreenTemplate::Register() {
    Engine::Resources::RegisterTemplate(DorixScreenManager::ScreenNames[DorixScreenManager::START_SCREEN],
                                        BuildStartScreen);
    EngagementTemplates::Register();
}
