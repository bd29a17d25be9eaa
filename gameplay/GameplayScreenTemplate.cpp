#include "gameplay/GameplayScreenTemplate.h"

#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ScoreBar.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/TemplateBuilding.h"
#include "shell/TextManager.h"

#include <string>

namespace {

using Core::Localisation::TextManager;
using Engine::ColorF;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

constexpr ColorF TABLE_GLOW = ColorF::FromRgba(0x30347AFF);
constexpr ColorF GOLD = ColorF::FromRgba(0xFFC93CFF);
constexpr ColorF BACKDROP = ColorF::FromRgba(0x0B0C24C8);

using namespace TemplateBuilding;

Engine::Text* AddText(RectTransform* rect, const std::string& text, int size, ColorF color,
                      Engine::FontFace face = Engine::FontFace::Regular) {
    auto* label = rect->GetGameObject()->AddComponent<Engine::Text>();
    label->SetFontSize(size);
    label->SetFontFace(face);
    label->SetColor(color);
    label->SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

struct ButtonParts {
    Engine::Button* button = nullptr;
    Engine::Text* label = nullptr;
};

ButtonParts MakeButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size,
                       Vector2 position, ColorF fill, ColorF ink, const std::string& text, int textSize) {
    RectTransform* rect = MakeRect(name, parent, anchor, size, position);
    AddImage(rect, fill, size.y / 2.0f)->SetShadow(SHADOW, {0.0f, -10.0f});
    ButtonParts parts;
    parts.button = rect->GetGameObject()->AddComponent<Engine::Button>();
    parts.label =
        AddText(MakeStretched("Label", rect->GetGameObject()), text, textSize, ink, Engine::FontFace::Bold);
    return parts;
}

// A button whose click calls a method of the screen while the screen lives.
void Bind(Engine::Button* button, GameplayScreen* screen, void (GameplayScreen::*method)()) {
    Engine::Ref<GameplayScreen> ref(screen);
    button->OnClick().AddListener([ref, method] {
        if (GameplayScreen* live = ref.Get()) {
            (live->*method)();
        }
    });
}

// The two bars of a pause sign, in a round button.
ButtonParts MakePauseButton(GameObject* parent) {
    ButtonParts parts = MakeButton("PauseButton", parent, {0.0f, 1.0f}, {130.0f, 130.0f}, {110.0f, -120.0f},
                                   TABLE_GLOW, WHITE, "", 40);
    for (float x : {-18.0f, 18.0f}) {
        AddImage(MakeRect("Bar", parts.button->GetGameObject(), Vector2::Half(), {22.0f, 60.0f}, {x, 0.0f}),
                 WHITE, 8.0f)
            ->SetRaycastTarget(false);
    }
    return parts;
}

// A crown of three points over a band, for the best score.
void MakeCrown(GameObject* parent, Vector2 anchor, Vector2 position, float size) {
    RectTransform* crown = MakeRect("Crown", parent, anchor, {size, size * 0.8f}, position);
    AddImage(
        MakeRect("Band", crown->GetGameObject(), {0.5f, 0.0f}, {size, size * 0.3f}, {0.0f, size * 0.15f}),
        GOLD, size * 0.08f)
        ->SetRaycastTarget(false);
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * size * 0.36f;
        AddImage(MakeRect("Point", crown->GetGameObject(), {0.5f, 0.0f}, {size * 0.24f, size * 0.24f},
                          {x, size * 0.45f + (i == 1 ? size * 0.1f : 0.0f)}),
                 GOLD, size * 0.12f)
            ->SetRaycastTarget(false);
    }
}

struct Panel {
    GameObject* root = nullptr;
    GameObject* card = nullptr;
};

Panel MakePanel(const std::string& name, GameObject* parent, Vector2 cardSize, const std::string& title) {
    Panel panel;
    RectTransform* root = MakeStretched(name, parent);
    panel.root = root->GetGameObject();
    // The backdrop takes every touch meant for the board below.
    AddImage(MakeStretched("Backdrop", panel.root), BACKDROP);
    RectTransform* card = MakeRect("Card", panel.root, Vector2::Half(), cardSize);
    AddImage(card, CARD, 56.0f)->SetShadow(SHADOW, {0.0f, -18.0f});
    panel.card = card->GetGameObject();
    AddText(MakeRect("Title", panel.card, {0.5f, 1.0f}, {cardSize.x - 80.0f, 120.0f}, {0.0f, -100.0f}), title,
            76, INK, Engine::FontFace::Bold);
    return panel;
}

void BuildPausePanel(GameplayScreen* screen, GameObject* parent) {
    Panel panel =
        MakePanel("PausePanel", parent, {860.0f, 1180.0f}, TextManager::Get("GameplayScreen.Paused"));
    screen->m_pauseUI = panel.root;

    RectTransform* menu = MakeStretched("Menu", panel.card);
    screen->m_pauseMenu = menu->GetGameObject();
    const Vector2 top{0.5f, 1.0f};
    ButtonParts resume =
        MakeButton("ResumeButton", menu->GetGameObject(), top, {600.0f, 150.0f}, {0.0f, -300.0f}, POSITIVE,
                   WHITE, TextManager::Get("GameplayScreen.Resume"), 60);
    Bind(resume.button, screen, &GameplayScreen::OnResumePressed);
    ButtonParts restart =
        MakeButton("RestartButton", menu->GetGameObject(), top, {600.0f, 150.0f}, {0.0f, -490.0f}, ACTION,
                   WHITE, TextManager::Get("GameplayScreen.Restart"), 60);
    Bind(restart.button, screen, &GameplayScreen::OnPauseRestartSelected);
    ButtonParts home = MakeButton("HomeButton", menu->GetGameObject(), top, {600.0f, 150.0f}, {0.0f, -680.0f},
                                  NEUTRAL, INK, TextManager::Get("GameplayScreen.Home"), 60);
    Bind(home.button, screen, &GameplayScreen::OnPauseQuitSelected);
    screen->m_quitButtonText.emplace_back(home.label);

    ButtonParts sound = MakeButton("SoundToggle", menu->GetGameObject(), top, {600.0f, 130.0f},
                                   {0.0f, -860.0f}, TABLE_GLOW, WHITE, "", 50);
    RectTransform* on = MakeStretched("On", sound.button->GetGameObject());
    AddText(on, TextManager::Get("GameplayScreen.SoundOn"), 50, WHITE, Engine::FontFace::Bold);
    RectTransform* off = MakeStretched("Off", sound.button->GetGameObject());
    AddText(off, TextManager::Get("GameplayScreen.SoundOff"), 50, NEUTRAL, Engine::FontFace::Bold);
    screen->m_audioOnIcon = on->GetGameObject();
    screen->m_audioOffIcon = off->GetGameObject();
    Engine::Ref<GameplayScreen> ref(screen);
    sound.button->OnClick().AddListener([ref] {
        if (GameplayScreen* live = ref.Get()) {
            const Core::Audio::AudioManager* audio =
                Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr;
            live->ToggleSFX(!(audio == nullptr || audio->SFXEnabled()));
        }
    });

    RectTransform* subtext =
        MakeRect("Subtext", menu->GetGameObject(), {0.5f, 0.0f}, {760.0f, 80.0f}, {0.0f, 90.0f});
    AddText(subtext, TextManager::Get("GameplayScreen.PauseSubtext"), 40, SOFT_INK);
    screen->m_pauseSubtext = subtext->GetGameObject();

    // The confirmations share the card.
    RectTransform* restartConfirm = MakeStretched("RestartConfirmation", panel.card);
    AddText(MakeRect("Question", restartConfirm->GetGameObject(), Vector2::Half(), {740.0f, 300.0f},
                     {0.0f, 120.0f}),
            TextManager::Get("GameplayScreen.RestartConfirm"), 54, SOFT_INK);
    ButtonParts restartYes =
        MakeButton("YesButton", restartConfirm->GetGameObject(), {0.5f, 0.0f}, {340.0f, 150.0f},
                   {190.0f, 160.0f}, ACTION, WHITE, TextManager::Get("PopupYesNo.Yes"), 56);
    Bind(restartYes.button, screen, &GameplayScreen::OnPauseMenuRetryPressed);
    ButtonParts restartNo =
        MakeButton("NoButton", restartConfirm->GetGameObject(), {0.5f, 0.0f}, {340.0f, 150.0f},
                   {-190.0f, 160.0f}, NEUTRAL, INK, TextManager::Get("PopupYesNo.No"), 56);
    Bind(restartNo.button, screen, &GameplayScreen::OnRestartCancel);
    restartConfirm->GetGameObject()->SetActive(false);
    screen->m_restartConfirmation = restartConfirm->GetGameObject();

    RectTransform* quitConfirm = MakeStretched("QuitConfirmation", panel.card);
    Engine::Text* question = AddText(
        MakeRect("Question", quitConfirm->GetGameObject(), Vector2::Half(), {740.0f, 300.0f}, {0.0f, 120.0f}),
        TextManager::Get("GameplayScreen.QuitConfirm"), 54, SOFT_INK);
    screen->m_quitConfirmText = question;
    ButtonParts quitYes =
        MakeButton("YesButton", quitConfirm->GetGameObject(), {0.5f, 0.0f}, {340.0f, 150.0f},
                   {190.0f, 160.0f}, ACTION, WHITE, TextManager::Get("GameplayScreen.Quit"), 56);
    screen->m_quitButtonText.emplace_back(quitYes.label);
    Bind(quitYes.button, screen, &GameplayScreen::OnPauseMenuQuitPressed);
    ButtonParts quitNo = MakeButton("NoButton", quitConfirm->GetGameObject(), {0.5f, 0.0f}, {340.0f, 150.0f},
                                    {-190.0f, 160.0f}, NEUTRAL, INK, TextManager::Get("PopupYesNo.No"), 56);
    Bind(quitNo.button, screen, &GameplayScreen::OnQuitCancel);
    quitConfirm->GetGameObject()->SetActive(false);
    screen->m_quitConfirmation = quitConfirm->GetGameObject();

    panel.root->SetActive(false);
}

void BuildGameOverPanel(GameplayScreen* screen, ScoreBar* scoreBar, GameObject* parent) {
    Panel panel =
        MakePanel("GameOverPanel", parent, {860.0f, 1120.0f}, TextManager::Get("GameplayScreen.GameOver"));
    screen->m_gameOverUI = panel.root;
    const Vector2 top{0.5f, 1.0f};
    AddText(MakeRect("ScoreLabel", panel.card, top, {700.0f, 70.0f}, {0.0f, -220.0f}),
            TextManager::Get("GameplayScreen.Score"), 48, SOFT_INK);
    Engine::Text* score = AddText(MakeRect("Score", panel.card, top, {700.0f, 200.0f}, {0.0f, -335.0f}), "0",
                                  180, ACTION, Engine::FontFace::Bold);
    scoreBar->m_gameOverScoreText = score;

    RectTransform* best = MakeRect("HighScore", panel.card, top, {700.0f, 160.0f}, {0.0f, -580.0f});
    AddImage(best, NEUTRAL, 40.0f);
    MakeCrown(best->GetGameObject(), {0.0f, 0.5f}, {90.0f, -20.0f}, 80.0f);
    AddText(MakeRect("BestLabel", best->GetGameObject(), Vector2::Half(), {300.0f, 60.0f}, {-40.0f, 0.0f}),
            TextManager::Get("GameplayScreen.Best"), 46, SOFT_INK);
    Engine::Text* bestText =
        AddText(MakeRect("Best", best->GetGameObject(), {1.0f, 0.5f}, {240.0f, 100.0f}, {-150.0f, 0.0f}), "0",
                72, INK, Engine::FontFace::Bold);
    scoreBar->m_gameOverBestScoreText = bestText;
    RectTransform* newBest = MakeRect("NewBest", best->GetGameObject(), top, {300.0f, 70.0f}, {0.0f, 20.0f});
    AddImage(newBest, GOLD, 35.0f);
    AddText(MakeStretched("Label", newBest->GetGameObject()), TextManager::Get("GameplayScreen.NewBest"), 40,
            INK, Engine::FontFace::Bold);
    newBest->GetGameObject()->SetActive(false);
    scoreBar->m_newHighScoreUI = newBest->GetGameObject();
    screen->m_highscoreObject = best->GetGameObject();

    RectTransform* options = MakeStretched("Options", panel.card);
    screen->m_options = options->GetGameObject();
    RectTransform* restartGroup = MakeStretched("Restart", options->GetGameObject());
    ButtonParts retry =
        MakeButton("RetryButton", restartGroup->GetGameObject(), {0.5f, 0.0f}, {600.0f, 160.0f},
                   {0.0f, 330.0f}, POSITIVE, WHITE, TextManager::Get("GameplayScreen.Retry"), 64);
    Bind(retry.button, screen, &GameplayScreen::OnGameOverRetryPressed);
    scoreBar->m_restart = restartGroup->GetGameObject();
    scoreBar->m_restartButton = retry.button;
    RectTransform* nextGroup = MakeStretched("NextLevel", options->GetGameObject());
    ButtonParts next =
        MakeButton("NextLevelButton", nextGroup->GetGameObject(), {0.5f, 0.0f}, {600.0f, 160.0f},
                   {0.0f, 330.0f}, POSITIVE, WHITE, TextManager::Get("GameplayScreen.NextLevel"), 64);
    Bind(next.button, screen, &GameplayScreen::OnNextLevelPressed);
    nextGroup->GetGameObject()->SetActive(false);
    scoreBar->m_nextLevel = nextGroup->GetGameObject();
    ButtonParts home = MakeButton("HomeButton", options->GetGameObject(), {0.5f, 0.0f}, {600.0f, 140.0f},
                                  {0.0f, 140.0f}, NEUTRAL, INK, TextManager::Get("GameplayScreen.Home"), 56);
    Bind(home.button, screen, &GameplayScreen::OnGameOverHomePressed);
    scoreBar->m_homeButton = home.button;
    screen->m_quitButtonText.emplace_back(home.label);

    panel.root->SetActive(false);
}

void BuildScoreView(ScoreBar* scoreBar, GameObject* screenRoot) {
    GameObject* bar = scoreBar->GetGameObject();
    // The board panel brings the score text; the screen adds the best score and the bonuses.
    if (GameObject* scoreObject = bar->FindChild("Score")) {
        scoreBar->m_scoreText = scoreObject->GetComponent<Engine::Text>();
    }

    RectTransform* best = MakeRect("BestScore", bar, {0.5f, 1.0f}, {360.0f, 70.0f}, {0.0f, 30.0f});
    AddImage(best, TABLE_GLOW, 35.0f);
    MakeCrown(best->GetGameObject(), {0.0f, 0.5f}, {50.0f, -12.0f}, 44.0f);
    scoreBar->m_bestScoreText =
        AddText(MakeRect("Best", best->GetGameObject(), Vector2::Half(), {220.0f, 60.0f}, {20.0f, 0.0f}), "0",
                44, GOLD, Engine::FontFace::Bold);
    scoreBar->m_bestScoreUI = best->GetGameObject();

    // The turn's bonuses, over the board.
    RectTransform* bonus = MakeRect("Bonus", screenRoot, Vector2::Half(), {620.0f, 300.0f}, {-50.0f, 160.0f});
    Engine::Image* bonusCard = AddImage(bonus, ACTION, 60.0f);
    bonusCard->SetShadow(SHADOW, {0.0f, -14.0f});
    // Shown while play goes on: it never takes a touch.
    bonusCard->SetRaycastTarget(false);
    scoreBar->m_bonusLabel =
        AddText(MakeRect("Label", bonus->GetGameObject(), {0.5f, 1.0f}, {580.0f, 90.0f}, {0.0f, -70.0f}), "",
                56, WHITE, Engine::FontFace::Bold);
    scoreBar->m_bonusAmount =
        AddText(MakeRect("Amount", bonus->GetGameObject(), Vector2::Half(), {400.0f, 150.0f}, {0.0f, -40.0f}),
                "", 120, WHITE, Engine::FontFace::Bold);
    scoreBar->m_bonusMultiplier.emplace_back(AddText(
        MakeRect("Multiplier", bonus->GetGameObject(), {1.0f, 0.5f}, {160.0f, 100.0f}, {-100.0f, -40.0f}), "",
        60, GOLD, Engine::FontFace::Bold));
    bonus->GetGameObject()->SetActive(false);
    scoreBar->m_bonusObject = bonus->GetGameObject();
}

GameObject* BuildGameplayScreen() {
    RectTransform* root = MakeStretched("GameplayScreen", nullptr);
    GameObject* object = root->GetGameObject();
    AddImage(root, TABLE_TOP);
    AddImage(MakeRect("Glow", object, {0.5f, 0.55f}, {1400.0f, 1400.0f}), TABLE_GLOW, 700.0f)
        ->SetRaycastTarget(false);
    auto* screen = object->AddComponent<GameplayScreen>();
    screen->m_screenID = ScreenID::GAMEPLAY_SCREEN;

    GameObject* board = Engine::Resources::Instantiate(GameplayTemplates::GAME_BOARD, object);
    GridCreator* grid = board != nullptr ? board->GetComponentInChildren<GridCreator>(true) : nullptr;
    ScoreBar* scoreBar = board != nullptr ? board->GetComponentInChildren<ScoreBar>(true) : nullptr;
    screen->m_grid = grid;
    screen->m_scoreBar = scoreBar;

    ButtonParts pause = MakePauseButton(object);
    Bind(pause.button, screen, &GameplayScreen::OnPausedPressed);
    screen->m_pauseButton = pause.button;
    if (grid != nullptr) {
        grid->SetButtons(pause.button, nullptr, nullptr);
    }

    RectTransform* outOfMoves =
        MakeRect("OutOfMoves", object, Vector2::Half(), {760.0f, 180.0f}, {-50.0f, 160.0f});
    AddImage(outOfMoves, INK, 90.0f)->SetShadow(SHADOW, {0.0f, -14.0f});
    AddText(MakeStretched("Label", outOfMoves->GetGameObject()),
            TextManager::Get("GameplayScreen.NoMovesLeft"), 64, WHITE, Engine::FontFace::Bold);
    outOfMoves->GetGameObject()->SetActive(false);
    screen->m_outOfMovesUI = outOfMoves->GetGameObject();

    if (scoreBar != nullptr) {
        BuildScoreView(scoreBar, object);
        BuildGameOverPanel(screen, scoreBar, object);
    }
    BuildPausePanel(screen, object);
    return object;
}

// The game-over panel as a player meets it, over a board near its end, for the screenshot tool
// ("dorix-shot --scene Shots/GameOver"), whose own main knows nothing of the game's screens. Its
// save store lives in a private cache folder of its own, emptied first, never in the player's data.
class GameOverPreview : public Core::Utils::BaseBehaviour {
protected:
    void OnCreated() override {
        BaseBehaviour::OnCreated();
        const auto folder = Engine::Paths::TemporaryCachePath() / "dorix-shot-gameover";
        Engine::Paths::EnsurePrivateFolder(folder);
        Engine::KeyValueStore::OpenCurrent(folder).DeleteAll();
        TextManager::Initialize();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
        Engine::Random::InitState(11);
        GameplayTemplates::Register();
        RectTransform* canvas = RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        m_screen = Engine::Resources::Instantiate(
            DorixScreenManager::ScreenNames[DorixScreenManager::GAMEPLAY_SCREEN], canvas->GetGameObject());
    }

    void OnFrame() override {
        BaseBehaviour::OnFrame();
        GameplayScreen* screen = m_screen ? m_screen->GetComponent<GameplayScreen>() : nullptr;
        GridCreator* grid = screen != nullptr ? screen->GetGrid() : nullptr;
        if (grid == nullptr) {
            return;
        }
        if (++m_frame == 2) {
            // Rows top first; '.' an empty cell. No line makes ten and nothing else fits the tray.
            static constexpr const char* BOARD[] = {"46..2", "13353", "642.3", ".5.3.", "66.54"};
            static constexpr int SHAPES[] = {0, 1, 2, 1, 0};
            for (int row = 0; row < 5; ++row) {
                for (int column = 0; column < 5; ++column) {
                    const char c = BOARD[row][column];
                    if (c != '.' && grid->GetGridPiece(row, column) != nullptr) {
                        grid->GetGridPiece(row, column)
                            ->LoadDice(DiceState{c - '0', SHAPES[(row + column) % 5], 0});
                    }
                }
            }
            GameplayEvents::SendGridHasChangedEvent();
            GameplayEvents::SendAddToScoreEvent(137);
        } else if (m_frame == 4) {
            GameplayEvents::SendNoMovesLeftEvent();
        }
    }

private:
    Engine::Ref<GameObject> m_screen;
    int m_frame = 0;
};

[[maybe_unused]] const bool s_previewRegistered =
    (Engine::SceneManager::RegisterScene(
         GameplayScreenTemplate::GAME_OVER_PREVIEW_SCENE,
         [] { GameObject::Create("GameOverPreview")->AddComponent<GameOverPreview>(); }),
     true);

} // namespace

void GameplayScreenTemplate::Register() {
    Engine::Resources::RegisterTemplate(DorixScreenManager::ScreenNames[DorixScreenManager::GAMEPLAY_SCREEN],
                                        BuildGameplayScreen);
}
