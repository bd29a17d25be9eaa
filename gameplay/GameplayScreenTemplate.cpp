/*
 * Builds the gameplay screen's object tree in code and registers the builder under the screen's
 * template name. The board template is instantiated first, and the grid, score bar and tray found
 * in it decide which further parts are built. Each builder creates its widgets, binds their
 * buttons to handlers on the screen, grid or tray, and stores references in the screen or score
 * bar, which show, hide and reword them later. Build order matters: later siblings cover earlier
 * ones, and some steps read what an earlier one stored. Panels, questions and banners start
 * inactive, so a new screen opens on the bare board.
 */
#include "gameplay/GameplayScreenTemplate.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/GameOverTemplate.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/ScoreBar.h"
#include "gameplay/TutorialTemplate.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/TextManager.h"
#include "shell/WidgetKit.h"

#include <string>

namespace {

using namespace WidgetKit;
using Core::Localisation::TextManager;
using Engine::GameObject;

constexpr Font SCORE_FONT{180, ACTION, Engine::FontFace::Bold};
constexpr Font QUESTION_FONT{54, SOFT_INK};
// The lives readout's heart.
constexpr ColorF LIFE_HEART = ColorF::FromRgba(0xF0506EFF);

// The two bars of a pause sign, in a round button.
Pill MakePauseButton(GameObject* parent) {
    // The caption is empty because the two bars drawn below stand in for a glyph. The offsets
    // count from the top left corner, so a negative y moves the button down.
    Pill pause = PillButton("PauseButton", parent, {{130.0f, 130.0f}, {110.0f, -120.0f}, TOP_LEFT}, QUIET,
                            Caption::Plain(""));
    // Bars 22 wide centred at -18 and 18 cover -29 to -7 and 7 to 29, which leaves a gap of 14 in
    // the middle.
    for (float x : {-18.0f, 18.0f}) {
        Paint(Rect("Bar", pause.Object(), {{22.0f, 60.0f}, {x, 0.0f}}), WHITE, 8.0f);
    }
    return pause;
}

// A crown of three points over a band, for the best score.
void MakeCrown(GameObject* parent, Vector2 anchor, Vector2 position, float size) {
    // Every measure is a fraction of size, so one routine serves both the large crown of the
    // game-over panel (80) and the small one over the board (44).
    GameObject* crown = Rect("Crown", parent, {{size, size * 0.8f}, position, anchor})->GetGameObject();
    Paint(Rect("Band", crown, {{size, size * 0.3f}, {0.0f, size * 0.15f}, BOTTOM}), GOLD, size * 0.08f);
    for (int i = 0; i < 3; ++i) {
        // With size 80 the points stand at x -28.8, 0 and 28.8. The middle one is raised by a
        // further tenth of the size, to y 44 against 36 for its neighbours. A corner radius of
        // half their width makes them round.
        const float x = (static_cast<float>(i) - 1.0f) * size * 0.36f;
        Paint(Rect("Point", crown,
                   {{size * 0.24f, size * 0.24f}, {x, size * 0.45f + (i == 1 ? size * 0.1f : 0.0f)}, BOTTOM}),
              GOLD, size * 0.12f);
    }
}

// A heart at the right end of a pill: the press costs a life.
GameObject* LifeBadge(GameObject* pill) {
    // The badge is a child of the pill, so it moves and hides with it. It is returned inactive:
    // the caller must keep the pointer, since switching it on is left to whoever knows whether
    // lives count for the level.
    RectTransform* badge = Rect("Life", pill, {{96.0f, 96.0f}, {-70.0f, 0.0f}, RIGHT});
    Paint(badge, WHITE, 48.0f);
    Label(Fill("Heart", badge->GetGameObject()), Caption::Plain("\u2665"),
          {60, ColorF::FromRgba(0xE2504AFF), Engine::FontFace::Bold});
    badge->GetGameObject()->SetActive(false);
    return badge->GetGameObject();
}

// A yes/no question that takes the pause card's place.
struct Question {
    // The object to switch on or off as a whole; text, yes and no all live beneath it.
    GameObject* root = nullptr;
    // Kept so that a caller can hand it on for rewording, as the quit question does.
    Engine::Text* text = nullptr;
    Pill yes;
    Pill no;
};

// Builds the question hidden and binds no clicks, so each caller must connect both yes and no. The
// root fills the card, which lets several questions lie on top of each other; at most one should
// be active at a time.
Question MakeQuestion(const std::string& name, GameObject* card, const Caption& question, const Caption& yes,
                      const Caption& no = "PopupYesNo.No") {
    Question parts;
    parts.root = Fill(name, card)->GetGameObject();
    parts.text =
        Label(Rect("Question", parts.root, {{740.0f, 300.0f}, {0.0f, 120.0f}}), question, QUESTION_FONT);
    // Yes stands on the right and no on the left. Centres 380 apart and widths of 340 leave 40
    // between them.
    parts.yes =
        PillButton("YesButton", parts.root, {{340.0f, 150.0f}, {190.0f, 160.0f}, BOTTOM}, PRIMARY, yes, 56);
    parts.no =
        PillButton("NoButton", parts.root, {{340.0f, 150.0f}, {-190.0f, 160.0f}, BOTTOM}, SECONDARY, no, 56);
    parts.root->SetActive(false);
    return parts;
}

// The card holds four layers of the same size: the menu and the restart, quit and undo questions.
// The menu is the one left active, so switching on the root alone shows the menu, and showing a
// question properly means hiding the menu as well.
void BuildPausePanel(GameplayScreen* screen, GameObject* parent) {
    Card panel = Panel("PausePanel", parent, {860.0f, 1180.0f}, "GameplayScreen.Paused");
    screen->m_pauseUI = panel.root;

    // The buttons sit in a group of their own, not directly on the card, so they can be hidden
    // together while the card and its heading stay up for a question.
    GameObject* menu = Fill("Menu", panel.card)->GetGameObject();
    screen->m_pauseMenu = menu;
    const Vector2 wide{600.0f, 150.0f};
    // The column steps down by 190 for pills 150 high, which leaves 40 between them. The lower
    // sound pill at -860 keeps the same gap: the home pill ends at -755 and the toggle starts at
    // -795.
    Pill resume =
        PillButton("ResumeButton", menu, {wide, {0.0f, -300.0f}, TOP}, CONFIRM, "GameplayScreen.Resume", 60);
    OnClick(resume.button, screen, &GameplayScreen::OnResumePressed);
    Pill restart = PillButton("RestartButton", menu, {wide, {0.0f, -490.0f}, TOP}, PRIMARY,
                              "GameplayScreen.Restart", 60);
    // Restart and home are bound to the "Selected" handlers, while the yes buttons of their
    // questions are bound to the "Pressed" ones further down. Keep the two stages apart, or a
    // single tap would skip the question.
    OnClick(restart.button, screen, &GameplayScreen::OnPauseRestartSelected);
    // The screen names this button for the mode it plays.
    Pill home = PillButton("HomeButton", menu, {wide, {0.0f, -680.0f}, TOP}, SECONDARY,
                           Caption::Plain(TextManager::Get("GameplayScreen.Home")), 60);
    OnClick(home.button, screen, &GameplayScreen::OnPauseQuitSelected);
    // The list gathers the labels whose wording depends on the mode. The game-over panel is built
    // earlier and adds its home label first, but it is skipped when there is no score bar, so an
    // index into this list does not identify a fixed button.
    screen->m_quitButtonText.emplace_back(home.label);
    // On an adventure level with lives, leaving or restarting costs a life.
    screen->m_restartLife = LifeBadge(restart.Object());
    screen->m_homeLife = LifeBadge(home.Object());

    Pill sound = PillButton("SoundToggle", menu, {{600.0f, 130.0f}, {0.0f, -860.0f}, TOP},
                            {TABLE_GLOW, WHITE}, Caption::Plain(""), 50);
    // Both labels fill the same pill and both are left active here. The screen receives the two
    // objects and has to show the one that matches the sound setting; otherwise the words overlap.
    RectTransform* on = Fill("On", sound.Object());
    Label(on, "GameplayScreen.SoundOn", {50, WHITE, Engine::FontFace::Bold});
    RectTransform* off = Fill("Off", sound.Object());
    Label(off, "GameplayScreen.SoundOff", {50, NEUTRAL, Engine::FontFace::Bold});
    screen->m_audioOnIcon = on->GetGameObject();
    screen->m_audioOffIcon = off->GetGameObject();
    // The listener holds a Ref instead of the raw pointer and checks it on each press, so a click
    // that arrives after the screen is gone does nothing.
    Engine::Ref<GameplayScreen> ref(screen);
    sound.button->OnClick().AddListener([ref] {
        if (GameplayScreen* live = ref.Get()) {
            const Core::Audio::AudioManager* audio =
                Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr;
            // Passes the opposite of the current state: effects enabled gives false, disabled
            // gives true. Without an audio manager the sound counts as on, so the press asks for
            // off.
            live->ToggleSFX(!(audio == nullptr || audio->SFXEnabled()));
        }
    });

    RectTransform* subtext = Rect("Subtext", menu, {{760.0f, 80.0f}, {0.0f, 90.0f}, BOTTOM});
    Label(subtext, "GameplayScreen.PauseSubtext", {40, SOFT_INK});
    screen->m_pauseSubtext = subtext->GetGameObject();

    // The confirmations share the card.
    Question restartQuestion =
        MakeQuestion("RestartConfirmation", panel.card, "GameplayScreen.RestartConfirm", "PopupYesNo.Yes");
    OnClick(restartQuestion.yes.button, screen, &GameplayScreen::OnPauseMenuRetryPressed);
    OnClick(restartQuestion.no.button, screen, &GameplayScreen::OnRestartCancel);
    screen->m_restartConfirmation = restartQuestion.root;

    // The screen words the quit question and its button for the mode it plays.
    Question quitQuestion = MakeQuestion("QuitConfirmation", panel.card,
                                         Caption::Plain(TextManager::Get("GameplayScreen.QuitConfirm")),
                                         Caption::Plain(TextManager::Get("GameplayScreen.Quit")));
    // The question's text and its yes label both go to the screen, because the wording set here is
    // just the default taken from the text table at build time.
    screen->m_quitConfirmText = quitQuestion.text;
    screen->m_quitButtonText.emplace_back(quitQuestion.yes.label);
    OnClick(quitQuestion.yes.button, screen, &GameplayScreen::OnPauseMenuQuitPressed);
    OnClick(quitQuestion.no.button, screen, &GameplayScreen::OnQuitCancel);
    screen->m_quitConfirmation = quitQuestion.root;

    // The first undo paid with a video asks first.
    Question undoQuestion = MakeQuestion("UndoConfirmation", panel.card, "GameplayScreen.UndoConfirm",
                                         "GameplayScreen.Undo", "GameplayScreen.Cancel");
    // Its own heading over the card's "Paused".
    RectTransform* undoTitle = Rect("Title", undoQuestion.root, {{760.0f, 130.0f}, {0.0f, -105.0f}, TOP});
    // The patch is painted in the card's own colour so that it hides the heading beneath it. As a
    // child of the question's root it disappears with the question, and "Paused" becomes visible
    // again.
    Paint(undoTitle, CARD);
    Label(Fill("Label", undoTitle->GetGameObject()), "GameplayScreen.UndoTitle", TITLE);
    OnClick(undoQuestion.yes.button, screen, &GameplayScreen::OnUndoConfirm);
    OnClick(undoQuestion.no.button, screen, &GameplayScreen::OnUndoCancel);
    screen->m_undoConfirmation = undoQuestion.root;

    // Hidden last, at the root, so the menu can stay active inside and needs no extra step when
    // the panel opens.
    panel.root->SetActive(false);
}

// The parts are shared between two owners: the score bar gets the numbers and the pieces that vary
// with the result, the screen gets the panel, the options group and the click handlers. The score
// bar is used without a check, so the caller must pass a real one.
void BuildGameOverPanel(GameplayScreen* screen, ScoreBar* scoreBar, GameObject* parent) {
    Card panel = Panel("GameOverPanel", parent, {860.0f, 1120.0f}, "GameplayScreen.GameOver");
    screen->m_gameOverUI = panel.root;
    Label(Rect("ScoreLabel", panel.card, {{700.0f, 70.0f}, {0.0f, -220.0f}, TOP}), "GameplayScreen.Score",
          {48, SOFT_INK});
    scoreBar->m_gameOverScoreText = Label(Rect("Score", panel.card, {{700.0f, 200.0f}, {0.0f, -335.0f}, TOP}),
                                          Caption::Plain("0"), SCORE_FONT);

    RectTransform* best = Rect("HighScore", panel.card, {{700.0f, 160.0f}, {0.0f, -580.0f}, TOP});
    Paint(best, NEUTRAL, 40.0f);
    MakeCrown(best->GetGameObject(), LEFT, {90.0f, 0.0f}, 80.0f);
    Label(Rect("BestLabel", best->GetGameObject(), {{300.0f, 60.0f}, {-40.0f, 0.0f}}), "GameplayScreen.Best",
          {46, SOFT_INK});
    scoreBar->m_gameOverBestScoreText =
        Label(Rect("Best", best->GetGameObject(), {{240.0f, 100.0f}, {-150.0f, 0.0f}, RIGHT}),
              Caption::Plain("0"), {72, INK, Engine::FontFace::Bold});
    // A ribbon over the top edge of the best-score strip. It is a child of the strip, so hiding
    // the strip hides it too, whatever its own state.
    RectTransform* newBest = Rect("NewBest", best->GetGameObject(), {{300.0f, 70.0f}, {0.0f, 20.0f}, TOP});
    Paint(newBest, GOLD, 35.0f);
    Label(Fill("Label", newBest->GetGameObject()), "GameplayScreen.NewBest",
          {40, INK, Engine::FontFace::Bold});
    newBest->GetGameObject()->SetActive(false);
    scoreBar->m_newHighScoreUI = newBest->GetGameObject();
    // This is the whole strip, whereas m_newHighScoreUI above is just the ribbon on it.
    screen->m_highscoreObject = best->GetGameObject();

    // A failed adventure level shows the life it cost where endless games show the best score.
    RectTransform* lifeLost = Rect("LifeLost", panel.card, {{700.0f, 160.0f}, {0.0f, -580.0f}, TOP});
    Paint(lifeLost, NEUTRAL, 40.0f);
    // Draws a coloured disc and returns the number inside it, so the score bar can fill in the
    // lives before and after. The discs at 100 and 310 end at 155 and start at 255; the arrow
    // between them spans 170 to 240, 15 clear of each.
    const auto heart = [&](const char* name, float x) {
        RectTransform* circle = Rect(name, lifeLost->GetGameObject(), {{110.0f, 110.0f}, {x, 0.0f}, LEFT});
        Paint(circle, LIFE_HEART, 55.0f);
        return Label(Fill("Count", circle->GetGameObject()), Caption::Plain("0"),
                     {56, WHITE, Engine::FontFace::Bold});
    };
    scoreBar->m_livesBeforeText = heart("LivesBefore", 100.0f);
    Label(Rect("Arrow", lifeLost->GetGameObject(), {{70.0f, 100.0f}, {205.0f, 0.0f}, LEFT}),
          Caption::Plain("\u2192"), {60, SOFT_INK, Engine::FontFace::Bold});
    scoreBar->m_livesAfterText = heart("LivesAfter", 310.0f);
    Label(Rect("Label", lifeLost->GetGameObject(), {{300.0f, 100.0f}, {-180.0f, 0.0f}, RIGHT}),
          "GameplayScreen.LifeLost", {44, INK, Engine::FontFace::Bold});
    lifeLost->GetGameObject()->SetActive(false);
    scoreBar->m_lifeLostUI = lifeLost->GetGameObject();

    GameObject* options = Fill("Options", panel.card)->GetGameObject();
    screen->m_options = options;
    // Retry and next level share this one place, so just one of their groups may be active. Retry
    // starts visible and next level hidden, which makes a lost or endless game the default case.
    const Place again{{600.0f, 160.0f}, {0.0f, 330.0f}, BOTTOM};
    GameObject* restartGroup = Fill("Restart", options)->GetGameObject();
    Pill retry = PillButton("RetryButton", restartGroup, again, CONFIRM, "GameplayScreen.Retry", 64);
    OnClick(retry.button, screen, &GameplayScreen::OnGameOverRetryPressed);
    // The score bar receives the group as well as the button: the group is what to hide when next
    // level takes its place.
    scoreBar->m_restart = restartGroup;
    scoreBar->m_restartButton = retry.button;
    GameObject* nextGroup = Fill("NextLevel", options)->GetGameObject();
    Pill next = PillButton("NextLevelButton", nextGroup, again, CONFIRM, "GameplayScreen.NextLevel", 64);
    OnClick(next.button, screen, &GameplayScreen::OnNextLevelPressed);
    nextGroup->SetActive(false);
    scoreBar->m_nextLevel = nextGroup;
    Pill home = PillButton("HomeButton", options, {{600.0f, 140.0f}, {0.0f, 140.0f}, BOTTOM}, SECONDARY,
                           Caption::Plain(TextManager::Get("GameplayScreen.Home")), 56);
    OnClick(home.button, screen, &GameplayScreen::OnGameOverHomePressed);
    scoreBar->m_homeButton = home.button;
    screen->m_quitButtonText.emplace_back(home.label);

    // The try-again choice goes on the card and the offers on the panel's root, outside the card.
    // Both are under the root, so the line that deactivates it hides them as well.
    GameOverTemplate::BuildTryAgainChoice(screen, panel.card);
    GameOverTemplate::BuildOffers(screen, panel.root);
    panel.root->SetActive(false);
}

// Works on two parents: the best score hangs on the score bar's own object and follows the bar,
// while the bonus box hangs on the screen's root so that it lies over the board. The score bar
// must not be null.
void BuildScoreView(ScoreBar* scoreBar, GameObject* screenRoot) {
    GameObject* bar = scoreBar->GetGameObject();
    // The board panel brings the score text; the screen adds the best score and the bonuses.
    if (GameObject* scoreObject = bar->FindChild("Score")) {
        // When the board has no child named "Score", the reference simply stays as it was and the
        // rest of the view is still built.
        scoreBar->m_scoreText = scoreObject->GetComponent<Engine::Text>();
    }

    RectTransform* best = Rect("BestScore", bar, {{360.0f, 70.0f}, {0.0f, 30.0f}, TOP});
    Paint(best, TABLE_GLOW, 35.0f);
    MakeCrown(best->GetGameObject(), LEFT, {50.0f, -12.0f}, 44.0f);
    scoreBar->m_bestScoreText = Label(Rect("Best", best->GetGameObject(), {{220.0f, 60.0f}, {20.0f, 0.0f}}),
                                      Caption::Plain("0"), {44, GOLD, Engine::FontFace::Bold});
    scoreBar->m_bestScoreUI = best->GetGameObject();

    // The turn's bonuses, over the board; shown while play goes on, so it never takes a touch.
    GameObject* bonus = Rect("Bonus", screenRoot, {{620.0f, 300.0f}, {-50.0f, 160.0f}})->GetGameObject();
    Paint(RectTransform::Of(bonus), ACTION, 60.0f)->SetShadow(SHADOW, {0.0f, -14.0f});
    const Font bonusFont{56, WHITE, Engine::FontFace::Bold};
    scoreBar->m_bonusLabel =
        Label(Rect("Label", bonus, {{580.0f, 90.0f}, {0.0f, -70.0f}, TOP}), Caption::Plain(""), bonusFont);
    scoreBar->m_bonusAmount = Label(Rect("Amount", bonus, {{400.0f, 150.0f}, {0.0f, -40.0f}}),
                                    Caption::Plain(""), {120, WHITE, Engine::FontFace::Bold});
    // The multiplier is kept in a list, unlike the label and the amount; this template adds one
    // entry to it.
    scoreBar->m_bonusMultiplier.emplace_back(
        Label(Rect("Multiplier", bonus, {{160.0f, 100.0f}, {-100.0f, -40.0f}, RIGHT}), Caption::Plain(""),
              {60, GOLD, Engine::FontFace::Bold}));
    bonus->SetActive(false);
    scoreBar->m_bonusObject = bonus;
}

// The shuffle button, left of the tray as the undo button is right of it; hidden when the settings
// switch the shuffle off. Built before the tutorial, whose overlay and explainers cover it.
DiceGroupTrayShuffle* BuildShuffleButton(GridCreator* grid, GameObject* root, Engine::Button* pause) {
    // The cast yields null for a tray of another kind, and a missing grid gives null as well.
    // Either way no button is built, and the null result tells the caller to skip the undo link
    // and the explainer.
    auto* tray = grid != nullptr ? dynamic_cast<DiceGroupTrayShuffle*>(grid->GetTray()) : nullptr;
    if (tray == nullptr) {
        return nullptr;
    }
    Pill pill = PillButton("ShuffleButton", root, {{150.0f, 150.0f}, {110.0f, 600.0f}, {0.0f, 0.0f}}, QUIET,
                           Caption::Plain(""));
    GameObject* object = pill.Object();
    Label(Rect("Glyph", object, {{110.0f, 100.0f}, {0.0f, 16.0f}}), Caption::Plain("\u21C4"),
          {80, WHITE, Engine::FontFace::Bold});
    // The coin price and the video mark use the same spot under the glyph. Both are active at this
    // point; the tray is given both objects and must show the one that matches how the shuffle is
    // paid.
    const Place tag{{120.0f, 44.0f}, {0.0f, 22.0f}, BOTTOM};
    GameObject* coins = Rect("Coins", object, tag)->GetGameObject();
    Paint(Rect("Coin", coins, {{30.0f, 30.0f}, {-34.0f, 0.0f}}), GOLD, 15.0f);
    Engine::Text* price = Label(Rect("Price", coins, {{80.0f, 44.0f}, {18.0f, 0.0f}}), Caption::Plain(""),
                                {32, WHITE, Engine::FontFace::Bold});
    GameObject* video = Rect("Video", object, tag)->GetGameObject();
    Label(Fill("Mark", video), Caption::Plain("\u25B6"), {34, GOLD, Engine::FontFace::Bold});
    tray->SetShuffleButton(pill.button, price, coins, video);
    tray->SetPauseButton(pause);
    OnClick(pill.button, tray, &DiceGroupTrayShuffle::OnShufflePressed);
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // The button is hidden just when the settings are present and say disabled; a missing manager,
    // missing settings or a missing shuffle section leaves it visible. The tray is returned even
    // when the button is hidden, so the later steps still connect to it.
    object->SetActive(!settings || !settings->shuffleSettings || settings->shuffleSettings->enabled);
    return tray;
}

// The first video shuffle explains itself: the whole tray is drawn again, for a video.
void BuildShuffleExplainer(GameplayScreen* screen, GridCreator* grid, DiceGroupTrayShuffle* tray,
                           GameObject* parent) {
    // Needs a real grid and tray. The caller checks the tray alone, which is enough because a tray
    // is never returned without a grid.
    Card panel = Panel("FirstShuffle", parent, {860.0f, 1180.0f}, "GameplayScreen.ShuffleTitle");
    GameObject* picture =
        Rect("Picture", panel.card, {{700.0f, 200.0f}, {0.0f, -330.0f}, TOP})->GetGameObject();
    // The two faces are a fixed illustration, a three turning into a five of another colour; they
    // do not mirror the dice in the tray.
    DieFace("Before", picture, {{150.0f, 150.0f}, {-230.0f, 0.0f}}, 3, ACTION, WHITE);
    RectTransform* glyph = Rect("Shuffle", picture, {{170.0f, 170.0f}});
    Paint(glyph, TABLE_GLOW, 85.0f);
    Label(Fill("Glyph", glyph->GetGameObject()), Caption::Plain("\u21C4"),
          {90, WHITE, Engine::FontFace::Bold});
    DieFace("After", picture, {{150.0f, 150.0f}, {230.0f, 0.0f}}, 5, POSITIVE, WHITE);
    Label(Rect("Body", panel.card, {{740.0f, 260.0f}, {0.0f, 20.0f}}), "GameplayScreen.ShuffleBody", BODY);

    Pill confirm = PillButton("ConfirmButton", panel.card, {{600.0f, 150.0f}, {0.0f, 330.0f}, BOTTOM},
                              CONFIRM, "GameplayScreen.ShuffleConfirm", 60);
    // The video the shuffle costs, before the word.
    Label(Rect("Video", confirm.Object(), {{60.0f, 60.0f}, {70.0f, 0.0f}, LEFT}), Caption::Plain("\u25B6"),
          {44, WHITE, Engine::FontFace::Bold});
    // Both answers go to the grid, unlike the pause panel's questions, whose buttons call the
    // screen.
    OnClick(confirm.button, grid, &GridCreator::FirstShuffleConfirm);
    Pill cancel = PillButton("CancelButton", panel.card, {{600.0f, 140.0f}, {0.0f, 140.0f}, BOTTOM},
                             SECONDARY, "GameplayScreen.ShuffleCancel", 56);
    OnClick(cancel.button, grid, &GridCreator::FirstShuffleCancel);

    panel.card->AddComponent<Engine::CanvasGroup>();
    // The animator sits on the card while the root is what gets switched on and off, so the tray
    // needs both. The state names are the tray's own constants, which keeps the two sides in step
    // if a name changes.
    auto* animator = panel.card->AddComponent<Engine::Animator>();
    animator->AddState(DiceGroupTrayShuffle::ANIM_SHUFFLEPOPUPIN, "anim/Popup_Intro");
    animator->AddState(DiceGroupTrayShuffle::ANIM_SHUFFLEPOPUPOUT, "anim/Popup_Outro");
    panel.root->SetActive(false);
    tray->SetFirstShuffleExplainer(panel.root, animator);
    screen->m_shuffleExplainer = panel.root;
}

// Puts the whole screen together; the order of the calls is also the stacking order. The screen
// component is added first because the builders store their references in it.
GameObject* BuildGameplayScreen() {
    GameObject* object = ScreenRoot("GameplayScreen")->GetGameObject();
    auto* screen = object->AddComponent<GameplayScreen>();
    screen->m_screenID = ScreenID::GAMEPLAY_SCREEN;

    GameObject* board = Engine::Resources::Instantiate(GameplayTemplates::GAME_BOARD, object);
    // The board may be missing or lack either component. The pointers are then null, and each
    // later step that depends on one of them is guarded, so the screen still comes up with its
    // pause panel.
    GridCreator* grid = board != nullptr ? board->GetComponentInChildren<GridCreator>(true) : nullptr;
    ScoreBar* scoreBar = board != nullptr ? board->GetComponentInChildren<ScoreBar>(true) : nullptr;
    screen->m_grid = grid;
    screen->m_scoreBar = scoreBar;

    Pill pause = MakePauseButton(object);
    OnClick(pause.button, screen, &GameplayScreen::OnPausedPressed);
    screen->m_pauseButton = pause.button;
    if (grid != nullptr) {
        grid->SetButtons(pause.button, nullptr, nullptr);
    }
    Pill collection =
        PillButton("CollectionButton", object, {{130.0f, 130.0f}, {-110.0f, -120.0f}, {1.0f, 1.0f}}, QUIET,
                   Caption::Plain(""));
    DieFace("Die", collection.Object(), {{72.0f, 72.0f}}, 5, ACTION, WHITE);
    OnClick(collection.button, screen, &GameplayScreen::OnCollectionScreenPressed);
    screen->m_collectionButton = collection.Object();

    // Centred on the same point as the bonus box, over the board, and hidden until the moves run
    // out.
    RectTransform* outOfMoves = Rect("OutOfMoves", object, {{760.0f, 180.0f}, {-50.0f, 160.0f}});
    Surface(outOfMoves, INK, 90.0f)->SetShadow(SHADOW, {0.0f, -14.0f});
    Label(Fill("Label", outOfMoves->GetGameObject()), "GameplayScreen.NoMovesLeft",
          {64, WHITE, Engine::FontFace::Bold});
    outOfMoves->GetGameObject()->SetActive(false);
    screen->m_outOfMovesUI = outOfMoves->GetGameObject();
    DiceGroupTrayShuffle* shuffleTray = BuildShuffleButton(grid, object, pause.button);
    TutorialTemplate::Build(screen, object);
    if (shuffleTray != nullptr) {
        // A separate step, because the shuffle button has to be built before the tutorial while
        // the undo button is read from the screen after it. Moving this line above the tutorial
        // could hand over an empty reference.
        shuffleTray->SetUndoButton(screen->m_undoButton.Get());
    }

    // Without a score bar there is no game-over panel either, so the screen's references to its
    // parts stay empty.
    if (scoreBar != nullptr) {
        BuildScoreView(scoreBar, object);
        BuildGameOverPanel(screen, scoreBar, object);
    }
    // Built after the game-over panel and the tutorial, so an open pause panel lies over both.
    BuildPausePanel(screen, object);
    if (shuffleTray != nullptr) {
        BuildShuffleExplainer(screen, grid, shuffleTray, object);
    }
    // Added last so that the covers lie over every panel built above.
    GameOverTemplate::BuildScreenCovers(screen, object);
    return object;
}

} // namespace

// Passes the builder itself without calling it, so nothing is created here; the tree is built when
// the template is instantiated. This has to run before the screen is first requested by that name.
void GameplayScreenTemplate::Register() {
    Engine::Resources::RegisterTemplate(DorixScreenManager::ScreenNames[DorixScreenManager::GAMEPLAY_SCREEN],
                                        BuildGameplayScreen);
}
