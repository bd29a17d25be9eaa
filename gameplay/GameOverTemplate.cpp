/*
 * Builds the parts of the gameplay screen that appear around the end of a game: the try-again
 * choice, the coin and seasonal offers, and the covers laid over the whole screen. Each builder
 * creates objects under the parent it is given, connects their buttons to the screen or to an
 * offer's own widget, and stores what the screen needs in its fields. Popups, offers and covers
 * are left inactive, so showing them is up to the code that holds those fields. Animation states
 * are registered under the names that the screen and the countdown widget declare.
 */
#include "gameplay/GameOverTemplate.h"

#include "engine/GameObject.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/GameOverDoubleCoinsWidget.h"
#include "gameplay/GameOverHalloweenDoubleDorixWidget.h"
#include "gameplay/GameOverWatchVideoWidget.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/WatchVideoCountdownButtonWidget.h"
#include "shell/WidgetKit.h"

#include <memory>
#include <string>

namespace {

using namespace WidgetKit;
using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::GameObject;
using Channel = Engine::AnimationClip::Channel;

// Full width of the countdown bar. The animation scales the fill relative to it, so this can
// change without touching the clip.
constexpr float TIMER_WIDTH = 560.0f;

// Makes a clip that scales one object evenly, or only in width with xOnly. The path is looked up
// from the object carrying the animator, and an empty path means that object itself. Equal ends
// give a constant curve, which serves for states that just hold a size.
std::shared_ptr<AnimationClip> ScaleClip(const char* name, const std::string& path, float length, float from,
                                         float to, bool xOnly = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    const AnimationCurve curve = from == to ? AnimationCurve::Constant(0.0f, length, from)
                                            : AnimationCurve::EaseInOut(0.0f, from, length, to);
    clip->tracks.push_back({path, Channel::SCALE_X, curve});
    if (!xOnly) {
        clip->tracks.push_back({path, Channel::SCALE_Y, curve});
    }
    return clip;
}

// A play mark in front of a caption on a pill.
void VideoMark(GameObject* parent, Vector2 position, float size) {
    // Callers find this object again by the name "VideoIcon" to show or hide it, so the name must
    // stay in step with their FindChild calls. A corner radius of half the size makes the square a
    // circle.
    RectTransform* mark = Rect("VideoIcon", parent, {{size, size}, position, LEFT});
    Paint(mark, WHITE.WithAlpha(0.25f), size / 2.0f);
    Label(Fill("Play", mark->GetGameObject()), Caption::Plain("\u25B6"),
          {static_cast<int>(size * 0.5f), WHITE, Engine::FontFace::Bold});
}

// The countdown variant: the video button over a timer bar that empties in the settings' time.
WatchVideoCountdownButtonWidget* BuildCountdownButton(GameplayScreen* screen, GameObject* parent) {
    // The root carries the animator, so the clip paths "Button" and "Timer/Fill" below must match
    // the names of the objects built under it.
    GameObject* root =
        Rect("CountdownButton", parent, {{700.0f, 300.0f}, {0.0f, 230.0f}, BOTTOM})->GetGameObject();
    Pill pill = PillButton("Button", root, {{620.0f, 170.0f}, {0.0f, 40.0f}}, PRIMARY,
                           "GameplayScreen.ContinuePlaying", 60);
    // Keeps the caption clear of the video mark on the left.
    pill.label->GetGameObject()->GetComponent<RectTransform>()->SetOffsetMin({90.0f, 0.0f});
    VideoMark(pill.Object(), {80.0f, 0.0f}, 96.0f);
    OnClick(pill.button, screen, &GameplayScreen::OnContinuePressed);

    RectTransform* timer = Rect("Timer", root, {{TIMER_WIDTH, 26.0f}, {0.0f, -95.0f}});
    Paint(timer, NEUTRAL, 13.0f);
    RectTransform* fill = Fill("Fill", timer->GetGameObject());
    // With the pivot on the left edge, scaling the width empties the bar from right to left. At a
    // scale of 0.25, the leftmost 140 of its 560 units remain.
    fill->SetPivot({0.0f, 0.5f});
    Paint(fill, ACTION, 13.0f);

    auto* animator = root->AddComponent<Engine::Animator>();
    auto rest = ScaleClip(WatchVideoCountdownButtonWidget::ANIM_DEFAULT_STATE, "Button", 0.05f, 0.0f, 0.0f);
    // ScaleClip covers one path only, so the full bar is added by hand. Without this track, the
    // resting state would not bring back a bar that an earlier countdown had emptied.
    rest->tracks.push_back({"Timer/Fill", Channel::SCALE_X, AnimationCurve::Constant(0.0f, 0.05f, 1.0f)});
    animator->AddState(WatchVideoCountdownButtonWidget::ANIM_DEFAULT_STATE, rest);
    // Holds the button at full size, with no growth; the next state is the animated entrance.
    animator->AddState(
        WatchVideoCountdownButtonWidget::ANIM_START_STATE,
        ScaleClip(WatchVideoCountdownButtonWidget::ANIM_START_STATE, "Button", 0.05f, 1.0f, 1.0f));
    animator->AddState(
        WatchVideoCountdownButtonWidget::ANIM_BUTTON_IN,
        ScaleClip(WatchVideoCountdownButtonWidget::ANIM_BUTTON_IN, "Button", 0.3f, 0.0f, 1.0f));
    // One second long: the widget sets the speed so that it lasts the countdown.
    animator->AddState(
        WatchVideoCountdownButtonWidget::ANIM_COUNTDOWN,
        ScaleClip(WatchVideoCountdownButtonWidget::ANIM_COUNTDOWN, "Timer/Fill", 1.0f, 1.0f, 0.0f, true));
    animator->AddState(
        WatchVideoCountdownButtonWidget::ANIM_BUTTON_OUT,
        ScaleClip(WatchVideoCountdownButtonWidget::ANIM_BUTTON_OUT, "Button", 0.25f, 1.0f, 0.0f));

    auto* widget = root->AddComponent<WatchVideoCountdownButtonWidget>();
    widget->m_uiAnimator = animator;
    // The mark made by VideoMark above, so this lookup has to come after that call.
    widget->m_videoIcon = pill.Object()->FindChild("VideoIcon");
    return widget;
}

// The seasonal doubling: the player's side, the game's count and the video button, above the card.
void BuildSeasonalOffer(GameplayScreen* screen, GameObject* panelRoot) {
    RectTransform* strip = Rect("SeasonalDouble", panelRoot, {{860.0f, 230.0f}, {0.0f, -250.0f}, TOP});
    Surface(strip, TABLE_GLOW, 50.0f)->SetShadow(SHADOW, {0.0f, -12.0f});
    GameObject* object = strip->GetGameObject();
    auto* widget = object->AddComponent<GameOverHalloweenDoubleDorixWidget>();
    // Colours, names and die faces share one index: 0 is the left team, 1 the right.
    const ColorF sides[] = {ColorF::FromRgba(0xE2504AFF), POSITIVE};
    const char* names[] = {"LeftTeam", "RightTeam"};
    for (int side = 0; side < 2; ++side) {
        // Both badges take the same place, which works because the widget's Configure leaves only
        // one of them active.
        RectTransform* team = Rect(names[side], object, {{120.0f, 120.0f}, {95.0f, 0.0f}, LEFT});
        Paint(team, sides[side], 60.0f);
        DieFace("Die", team->GetGameObject(), {{70.0f, 70.0f}}, side == 0 ? 5 : 6, DIE_FACE, INK);
        (side == 0 ? widget->m_leftTeam : widget->m_rightTeam) = team->GetGameObject();
    }
    // The text is a placeholder until Configure writes the real count.
    widget->m_textPointsScored = Label(Rect("Points", object, {{170.0f, 100.0f}, {250.0f, 0.0f}, LEFT}),
                                       Caption::Plain("+0"), {64, GOLD, Engine::FontFace::Bold});
    // The pill's own caption stays empty, since this offer writes two lines of its own, Top and
    // Bottom.
    Pill button = PillButton("DoubleButton", object, {{460.0f, 160.0f}, {-260.0f, 0.0f}, RIGHT}, CONFIRM,
                             Caption::Plain(""), 44);
    RectTransform* top = Rect("Top", button.Object(), {{330.0f, 60.0f}, {40.0f, 24.0f}});
    RectTransform* bottom = Rect("Bottom", button.Object(), {{330.0f, 50.0f}, {40.0f, -30.0f}});
    widget->m_doublePointsButtonTextTop = Label(top, Caption::Plain(""), {44, WHITE, Engine::FontFace::Bold});
    widget->m_doublePointsButtonTextBottom = Label(bottom, Caption::Plain(""), {32, WHITE});
    VideoMark(button.Object(), {62.0f, 0.0f}, 84.0f);
    // The widget hides this mark once the doubling has been granted.
    widget->m_doublePointsButtonImage = button.Object()->FindChild("VideoIcon");
    widget->m_doublePointsButton = button.button;
    OnClick(button.button, widget, &GameOverHalloweenDoubleDorixWidget::OnWatchVideoForDouble);
    // Configure fills the strip in but does not activate it, so whoever shows the offer must do
    // both.
    object->SetActive(false);
    screen->m_gameOverDoubleDorixHalloween = widget;
}

} // namespace

// Builds the choice between playing on and giving up, as a layer filling the card. The card must
// already have its own "Title" child when this is called.
void GameOverTemplate::BuildTryAgainChoice(GameplayScreen* screen, GameObject* card) {
    GameObject* choice = Fill("TryAgain", card)->GetGameObject();
    choice->SetActive(false);
    screen->m_noMovesLeftOptions = choice;

    // Looked up before the choice gets a "Title" of its own just below, so the lookup cannot
    // return that one.
    screen->m_gameOverTitle = card->FindChild("Title");
    Label(Rect("Title", choice, {{750.0f, 120.0f}, {0.0f, -105.0f}, TOP}), "GameplayScreen.NoMovesLeft",
          TITLE);
    Label(Rect("Question", choice, {{740.0f, 110.0f}, {0.0f, -600.0f}, TOP}), "GameplayScreen.OneMoreChance",
          {58, INK, Engine::FontFace::Bold});

    Pill carryOn = PillButton("ContinueButton", choice, {{620.0f, 170.0f}, {0.0f, 270.0f}, BOTTOM}, PRIMARY,
                              "GameplayScreen.ContinuePlaying", 60);
    // Inset on both sides: the caption stays centred whether the video mark shows or not.
    carryOn.label->GetGameObject()->GetComponent<RectTransform>()->SetOffsetMin({90.0f, 0.0f});
    carryOn.label->GetGameObject()->GetComponent<RectTransform>()->SetOffsetMax({-90.0f, 0.0f});
    VideoMark(carryOn.Object(), {80.0f, 0.0f}, 96.0f);
    screen->m_watchVideoIcon = carryOn.Object()->FindChild("VideoIcon");
    // The countdown variant's button calls the same handler, so both ways of playing on end up in
    // one place.
    OnClick(carryOn.button, screen, &GameplayScreen::OnContinuePressed);

    Pill noThanks = PillButton("NoThanksButton", choice, {{420.0f, 110.0f}, {0.0f, 110.0f}, BOTTOM},
                               SECONDARY, "GameplayScreen.NoThanks", 46);
    OnClick(noThanks.button, screen, &GameplayScreen::OnNoThanksPressed);

    // The variant's button sits 40 above a root placed at 230, which adds up to the 270 of
    // ContinueButton, so the two versions line up.
    WatchVideoCountdownButtonWidget* countdown = BuildCountdownButton(screen, choice);
    // The plain button is the default; the countdown starts hidden inside the choice.
    countdown->GetGameObject()->SetActive(false);

    // Receives both versions of the continue button along with the no-thanks button, as whole
    // objects rather than button components.
    auto* variant = choice->AddComponent<GameOverWatchVideoWidget>();
    variant->m_watchVideoCountdownButtonWidget = countdown;
    variant->m_ContinuePlayingButton = carryOn.Object();
    variant->m_noThanksButton = noThanks.Object();
    screen->m_gameOverWatchVideo = variant;
}

// Builds the two video offers, both inactive, and the three containers for promotions and sharing,
// which are left empty here.
void GameOverTemplate::BuildOffers(GameplayScreen* screen, GameObject* panelRoot) {
    // The double-coins offer: a strip under the card with the coins won and the video button.
    RectTransform* strip = Rect("DoubleCoins", panelRoot, {{860.0f, 230.0f}, {0.0f, 190.0f}, BOTTOM});
    Surface(strip, TABLE_GLOW, 50.0f)->SetShadow(SHADOW, {0.0f, -12.0f});
    GameObject* object = strip->GetGameObject();
    RectTransform* won = Rect("Won", object, {{300.0f, 190.0f}, {175.0f, 0.0f}, LEFT});
    Paint(Rect("Coin", won->GetGameObject(), {{64.0f, 64.0f}, {40.0f, 28.0f}, LEFT}), GOLD, 32.0f);
    Engine::Text* coinsWon =
        Label(Rect("Amount", won->GetGameObject(), {{200.0f, 90.0f}, {180.0f, 28.0f}, LEFT}),
              Caption::Plain("0"), {68, GOLD, Engine::FontFace::Bold});
    // The same text key as the widget's COINS, which Configure looks up again each time the offer
    // is set up.
    Engine::Text* coinsLabel = Label(Rect("Label", won->GetGameObject(), {{280.0f, 60.0f}, {0.0f, -52.0f}}),
                                     "GameOverCounbleCoinsWidget.Coins", {38, NEUTRAL});
    Pill button = PillButton("DoubleButton", object, {{500.0f, 150.0f}, {-280.0f, 0.0f}, RIGHT}, CONFIRM,
                             Caption::Plain(""), 44);
    // The left inset is larger because the video mark sits on that side.
    button.label->GetGameObject()->GetComponent<RectTransform>()->SetOffsetMin({100.0f, 0.0f});
    button.label->GetGameObject()->GetComponent<RectTransform>()->SetOffsetMax({-20.0f, 0.0f});
    VideoMark(button.Object(), {62.0f, 0.0f}, 84.0f);
    // The widget sits on the strip itself, so when it hides its own object the whole offer
    // disappears.
    auto* widget = object->AddComponent<GameOverDoubleCoinsWidget>();
    widget->m_doublePointsButton = button.button;
    widget->m_textCoinsWon = coinsWon;
    widget->m_textCoins = coinsLabel;
    // Unlike the seasonal offer, this one has a single line, so the pill's own label takes the
    // text.
    widget->m_doubleCoinsButtonTextTop = button.label;
    widget->m_videoIcon = button.Object()->FindChild("VideoIcon");
    OnClick(button.button, widget, &GameOverDoubleCoinsWidget::OnWatchVideoForDouble);
    object->SetActive(false);
    screen->m_gameOverDoubleCoins = widget;

    BuildSeasonalOffer(screen, panelRoot);

    // The ambient promotion above the card; the featured one and the share moment over everything.
    screen->m_crossPromotionContainer =
        Rect("CrossPromotion", panelRoot, {{860.0f, 170.0f}, {0.0f, -60.0f}, TOP})->GetGameObject();
    screen->m_crossPromoFeatureContainer = Fill("CrossPromotionFeature", panelRoot)->GetGameObject();
    screen->m_shareMomentContainer = Fill("ShareMoment", panelRoot)->GetGameObject();
}

// Builds what lies over the whole screen rather than inside the game-over panel: the target
// banner, the timed ad's popup, the replay button and the cover that hides the game.
void GameOverTemplate::BuildScreenCovers(GameplayScreen* screen, GameObject* screenRoot) {
    // The target of a new adventure level, popping in over the board and fading away.
    RectTransform* banner = Rect("TargetBanner", screenRoot, {{760.0f, 200.0f}, {0.0f, 200.0f}});
    // The clip's GROUP_ALPHA track needs this group, which fades the banner and its label
    // together.
    banner->GetGameObject()->AddComponent<Engine::CanvasGroup>();
    Paint(banner, ACTION, 100.0f)->SetShadow(SHADOW, {0.0f, -14.0f});
    screen->m_challengeBannerText = Label(Fill("Label", banner->GetGameObject()), Caption::Plain(""),
                                          {72, WHITE, Engine::FontFace::Bold});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = GameplayScreen::ANIM_TARGET_SCORE_IN;
    clip->length = 1.8f;
    using Ease = Engine::AnimationCurve::Ease;
    // Grows from 0.2 to full size in 0.3 seconds and then holds. The alpha track stays at 1 until
    // 1.3 seconds and reaches 0 at 1.8, so the banner stands still and fully visible for one
    // second.
    const AnimationCurve pop({{0.0f, 0.2f, 0.0f, 0.0f, Ease::EASE_OUT}, {0.3f, 1.0f}, {1.8f, 1.0f}});
    clip->tracks.push_back({"", Channel::SCALE_X, pop});
    clip->tracks.push_back({"", Channel::SCALE_Y, pop});
    clip->tracks.push_back(
        {"", Channel::GROUP_ALPHA, AnimationCurve({{0.0f, 1.0f}, {1.3f, 1.0f}, {1.8f, 0.0f}})});
    // The animator is on the banner itself, which is why the tracks above use an empty path.
    auto* animator = banner->GetGameObject()->AddComponent<Engine::Animator>();
    animator->AddState(clip->name, clip);
    screen->m_challengeAnimator = animator;
    screen->m_challengeBanner = banner->GetGameObject();
    banner->GetGameObject()->SetActive(false);

    // The timed ad's offer: a break in play that only the ad's ending closes.
    Card timed = Panel("TimedAdPopup", screenRoot, {860.0f, 900.0f}, "GameplayScreen.TimedAdTitle");
    Label(Rect("Body", timed.card, {{740.0f, 260.0f}, {0.0f, 40.0f}}), "GameplayScreen.TimedAdBody", BODY);
    Pill watch = PillButton("WatchButton", timed.card, {{620.0f, 170.0f}, {0.0f, 150.0f}, BOTTOM}, PRIMARY,
                            "GameplayScreen.TimedAdWatch", 56);
    watch.label->GetGameObject()->GetComponent<RectTransform>()->SetOffsetMin({90.0f, 0.0f});
    watch.label->GetGameObject()->GetComponent<RectTransform>()->SetOffsetMax({-90.0f, 0.0f});
    VideoMark(watch.Object(), {80.0f, 0.0f}, 96.0f);
    OnClick(watch.button, screen, &GameplayScreen::OnWatchAdInterruptPressed);
    // Placed on the card and not on the popup's root, so only the card scales.
    auto* timedAnimator = timed.card->AddComponent<Engine::Animator>();
    timedAnimator->AddState(GameplayScreen::ANIM_POPUPIN,
                            ScaleClip(GameplayScreen::ANIM_POPUPIN, "", 0.25f, 0.6f, 1.0f));
    // Ends at 0.6 and not at zero, so the card is still visible when the clip is over; the popup
    // goes away only when its root is deactivated.
    timedAnimator->AddState(GameplayScreen::ANIM_POPUPOUT,
                            ScaleClip(GameplayScreen::ANIM_POPUPOUT, "", 0.2f, 1.0f, 0.6f));
    screen->m_timedAdPopup = timed.root;
    screen->m_timedAdAnimator = timedAnimator;
    timed.root->SetActive(false);

    // The replay of the last turn; the recorder has none to show on this system, so it stays hidden.
    Pill replay = PillButton("ReplayButton", screenRoot, {{150.0f, 150.0f}, {-110.0f, -120.0f}, {1.0f, 1.0f}},
                             QUIET, Caption::Plain("\u21BA"), 70);
    OnClick(replay.button, screen, &GameplayScreen::OnShowEveryplayRecording);
    replay.Object()->SetActive(false);
    screen->m_everyplayReplayWidget = replay.Object();

    // Hides the game while the interstitial on the way home plays.
    RectTransform* cover = Fill("HideAll", screenRoot);
    Surface(cover, TABLE_TOP);
    // Inactive from the start, as an active cover would hide the game during play.
    cover->GetGameObject()->SetActive(false);
    screen->m_hideAllLayout = cover->GetGameObject();
}
