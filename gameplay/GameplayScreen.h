#pragma once

#include "core/BucketKeyTable.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "gameplay/ScoreBar.h"
#include "settings/CompetitionsServer.h"
#include "shell/Screen.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {
class Animator;
class Button;
class GameObject;
class Sprite;
class Text;
} // namespace Engine
class DiceGroupTray;
class FTUE;
class GameOverDoubleCoinsWidget;
class GameOverHalloweenDoubleDorixWidget;
class GameOverWatchVideoWidget;
class GridCreator;
class UndoButton;

// The screen that hosts the board for one game: the endless mode (-1), the expert mode (-2) or an
// adventure level (0 and up). It owns no rules; it lays its panels over the board (pause, help,
// out of moves, game over), starts and restarts games and leaves to the other screens.
class GameplayScreen : public UI::Screen, public CompetitionsServer::IDelegate {
public:
    static constexpr const char* CONTINUE_GAME_TITLE = "GameplayScreen.ContinueGameTitle";
    static constexpr const char* CONTINUE_GAME_BODY = "GameplayScreen.ContinueGameBody";
    static constexpr const char* RESUME = "GameplayScreen.Resume";
    static constexpr const char* NEW_GAME = "GameplayScreen.NewGame";
    static constexpr const char* HOME_CONFIRM = "GameplayScreen.HomeConfirm";
    static constexpr const char* HOME = "GameplayScreen.Home";
    static constexpr const char* QUIT_CONFIRM = "GameplayScreen.QuitConfirm";
    static constexpr const char* QUIT = "GameplayScreen.Quit";

    static constexpr const char* ANIM_POPUPIN = "PopUpIn";
    static constexpr const char* ANIM_POPUPOUT = "PopUpOut";
    static constexpr const char* ANIM_QUITCONFIRMATION = "QuitConfirmation";
    static constexpr const char* ANIM_RESTARTCONFIRMATION = "RestartConfirmation";
    static constexpr const char* ANIM_QUITCANCEL = "QuitCancel";
    static constexpr const char* ANIM_RESTARTCANCEL = "RestartCancel";
    static constexpr const char* ANIM_HELPIN = "HelpIn";
    static constexpr const char* ANIM_HELPOUT = "HelpOut";
    static constexpr const char* ANIM_AUDIOOFF2ON = "AudioOff2On";
    static constexpr const char* ANIM_AUDIOON2OFF = "AudioOn2Off";
    static constexpr const char* ANIM_TIMERTEXTANIM = "TimerTextAnim";
    static constexpr const char* SFX_BUTTON_POSITIVE = "ButtonPositive";
    static constexpr const char* SFX_BUTTON_NEGATIVE = "ButtonNegative";
    static constexpr const char* ANIM_TARGET_SCORE_IN = "TargetScoreMessageIN";
    static constexpr const char* SFX_CHALLENGE_START = "ChallengeStartWithWoosh";
    static constexpr const char* TARGET_SCORE = "GameplayScreen.TargetScore";
    static constexpr const char* CONTINUE_VIDEO_LOCATION = "game_over_continue";
    static constexpr const char* TIMED_AD_LOCATION = "timed_ad";
    static constexpr const char* TIMED_AD_INTERSTITIAL_LOCATION = "timed_popup_interstitial_location";
    static constexpr const char* ANIM_UNDOPOPUPIN = "UndoPopUpIn";
    static constexpr const char* ANIM_UNDOPOPUPOUT = "UndoPopUpOut";
    static constexpr const char* DEFAULT_INTERSTITIAL = "DefaultInterstitial";
    // Waits of the continue: before it acts, and before the centre bomb shows (the board's).
    static constexpr float CONTINUE_DELAY_SECONDS = 0.2f;

    // What the screen needs of the advertising manager. Empty until the manager is wired: no
    // interstitial shows and every step runs at once.
    struct AdHooks {
        // Shows an interstitial at the location; true when one shows. The step runs when it closes;
        // the manager may also call it itself when it shows nothing.
        std::function<bool(const std::string& location, std::function<void()> step)> showInterstitial;
    };
    static inline AdHooks s_ads;
    // Whether the internet is reachable; without it the request client's view (no network loss).
    static inline std::function<bool()> s_hasInternet;

    // The game-over panel's cross promotions. Empty until the promotion widgets exist: no slot shows.
    struct PromotionHooks {
        // A promotion may show at the featured location.
        std::function<bool()> canShowFeature;
        // Creates the featured (true) or ambient (false) promotion in the container, initialised with
        // its analytics location ("game_over_feature" or "game_over"); null when there is none.
        std::function<Engine::GameObject*(Engine::GameObject* container, bool featured)> create;
    };
    static inline PromotionHooks s_promotions;
    static constexpr const char* PROMOTION_FEATURE_LOCATION = "game_over_feature";
    static constexpr const char* PROMOTION_AMBIENT_LOCATION = "game_over";
    // Asks for an interstitial whose step runs exactly once: when it closes, or at once when none
    // shows. True when one shows.
    static bool RequestInterstitial(const std::string& location, std::function<void()> step);
    // Key-value store: the audio master switch, 1 on.
    static constexpr const char* AUDIO_KEY = SaveKeys::Plain::AUDIO;

    // The gameplay screen in the scene, or null.
    static GameplayScreen* GetCurrent();
    // A panel or a popup covers the board: the dragged piece ignores input while this holds.
    bool IsMenuPopupActive() const;
    // The same for whatever gameplay screen is up; false without one.
    static bool IsAnyMenuPopupActive();

    // Bound to the template's buttons.
    void OnPausedPressed();
    // Leaves for the dice-skin collection, which comes back to this game.
    void OnCollectionScreenPressed();
    void OnResumePressed();
    void ShowHelp();
    void ToggleSFX(bool isOn);
    void ToggleSFXSound(bool isOn);
    void OnPauseQuitSelected();
    void OnPauseMenuQuitPressed();
    void OnPauseRestartSelected();
    void OnPauseMenuRetryPressed();
    void OnQuitCancel();
    void OnRestartCancel();
    void OnGameOverRetryPressed();
    void OnGameOverHomePressed();
    void OnNextLevelPressed();
    void OnUndoPressed();
    void OnUndoConfirm();
    void OnUndoCancel();
    void OnWatchAdInterruptPressed();
    void OnShowEveryplayRecording();
    // No event reaches it: the recorder never uploads.
    void HandleEveryplayVideoCompletedUpload(int videoId);
    // A phone build opens the pause panel when the game comes back to the foreground.
    static inline bool s_pauseOnForeground = false;
    // The try-again choice after out of moves: the one continue per game, or the end of it.
    void OnContinuePressed();
    void OnNoThanksPressed();
    // A continue is waiting for its delay or its video.
    bool IsContinuePending() const { return m_continuePending; }
    // The try-again choice is up.
    bool IsTryAgainShown() const;

    ScoreBar::GameoverLocation GetGameOverLocation() const { return m_gameOverLocation; }
    // The board as it was when the moves ran out (or at a later game over); none before.
    const std::shared_ptr<Engine::Sprite>& GetSnapshot() const { return m_textureSnap; }

    // The competitions facade's answers: a score that arrived shows the doubling offer.
    void GetCompetitionSuccess(std::shared_ptr<DorixServerObjects::Competition>) override {}
    void GetCompetitionFail() override {}
    void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler>) override {}
    void GetCompetitionsFail() override {}
    void SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition> competition) override;
    void SendCompetitionScoreFail() override {}
    GridCreator* GetGrid() const;
    DiceGroupTray* GetTray() const;
    ScoreBar* GetScoreBar() const;

    // A game of that level is saved and offered back on the next start.
    static bool HasSavedGame(int levelNumber);

    // Set when the player leaves for the collection; consumed by the next gameplay screen's start.
    static inline bool s_navigatedToCollectionScreen = false;

    // Set in the template.
    Engine::Ref<Engine::GameObject> m_pauseUI;
    Engine::Ref<Engine::Animator> m_pauseAnimator;
    Engine::Ref<Engine::GameObject> m_pauseMenu;
    Engine::Ref<Engine::GameObject> m_quitConfirmation;
    Engine::Ref<Engine::GameObject> m_restartConfirmation;
    Engine::Ref<Engine::GameObject> m_helpUI;
    Engine::Ref<Engine::Animator> m_helpAnimator;
    Engine::Ref<Engine::GameObject> m_helpButton;
    Engine::Ref<Engine::Button> m_pauseButton;
    Engine::Ref<Engine::GameObject> m_gameOverUI;
    Engine::Ref<Engine::GameObject> m_options;
    Engine::Ref<Engine::GameObject> m_highscoreObject;
    Engine::Ref<Engine::GameObject> m_noMovesLeftOptions;
    // The panel's "Game over", which the try-again choice replaces with its own heading.
    Engine::Ref<Engine::GameObject> m_gameOverTitle;
    Engine::Ref<GameOverWatchVideoWidget> m_gameOverWatchVideo;
    Engine::Ref<Engine::GameObject> m_watchVideoIcon;
    Engine::Ref<GameOverDoubleCoinsWidget> m_gameOverDoubleCoins;
    Engine::Ref<GameOverHalloweenDoubleDorixWidget> m_gameOverDoubleDorixHalloween;
    // The first-undo question, on the pause panel's card.
    Engine::Ref<Engine::GameObject> m_undoConfirmation;
    // The first-shuffle explainer (the tray opens and closes it).
    Engine::Ref<Engine::GameObject> m_shuffleExplainer;
    Engine::Ref<Engine::GameObject> m_timedAdPopup;
    Engine::Ref<Engine::Animator> m_timedAdAnimator;
    Engine::Ref<Engine::GameObject> m_everyplayReplayWidget;
    Engine::Ref<Engine::GameObject> m_shareMomentContainer;
    Engine::Ref<Engine::GameObject> m_crossPromotionContainer;
    Engine::Ref<Engine::GameObject> m_crossPromoFeatureContainer;
    // Covers the screen while the interstitial of the way home plays.
    Engine::Ref<Engine::GameObject> m_hideAllLayout;
    // The adventure target-score banner.
    Engine::Ref<Engine::GameObject> m_challengeBanner;
    Engine::Ref<Engine::Animator> m_challengeAnimator;
    Engine::Ref<Engine::Text> m_challengeBannerText;
    Engine::Ref<Engine::GameObject> m_homeLife;
    Engine::Ref<Engine::GameObject> m_restartLife;
    Engine::Ref<Engine::GameObject> m_outOfMovesUI;
    Engine::Ref<Engine::Animator> m_outOfMovesAnimator;
    Engine::Ref<Engine::GameObject> m_collectionButton;
    std::vector<Engine::Ref<Engine::Text>> m_quitButtonText;
    Engine::Ref<Engine::Text> m_quitConfirmText;
    Engine::Ref<Engine::GameObject> m_pauseSubtext;
    Engine::Ref<Engine::Animator> m_audioToggleAnim;
    Engine::Ref<Engine::GameObject> m_audioOnIcon;
    Engine::Ref<Engine::GameObject> m_audioOffIcon;
    Engine::Ref<GridCreator> m_grid;
    Engine::Ref<ScoreBar> m_scoreBar;
    Engine::Ref<FTUE> m_ftue;
    Engine::Ref<UndoButton> m_undoButton;

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;

private:
    void HandleRestart();
    void HandleTurnComplete();
    void HandleNoMovesLeft();
    void HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location);
    void HandleActivateBomb();
    void HandleTurnStarted();
    void HandleDicePickedUp();
    void HandleDiceDroppedbackToTray();
    void HandleAdStartedShow();
    void StartRecording();
    Engine::Routine CompleteRecording();
    void TryTimedAdPopup();
    bool TimedAdReady() const;
    void ShowTimedAd();
    void CloseTimedAdPopup();
    void CloseUndoConfirmation();
    static void EnableBannerAds(bool enable);
    void HandleActivateCentreBomb();
    void ShowTryAgain();
    Engine::Routine Continue();
    void HandleContinueVideo(int result);
    void StartBombSequence();
    void ShowDoubleCoinsOffer();
    void ShowShareMomentOrFeature(ScoreBar::GameoverLocation location);
    void ShowShareMoment();
    Engine::Routine SnapshotThenShare(bool share);
    void ShowAmbientPromotion();
    void SendCompetitionScore();
    void HideCrossPromotion();
    void StartNewLevel();
    void DisplayNoLivesPopup();
    // Lives count for this level: an adventure level with the lives settings on.
    bool LivesEnabled() const;
    int LivesLeft() const;
    void SendAdventureEndAnalytics(const std::string& action, bool win);
    // The full-screen spinner while an interstitial shows, closed by the interstitial's step.
    void RequestInterstitialWithSpinner();
    // The continue of this game was taken ("video_offered" or its expert twin).
    bool ContinueTaken() const;
    void SetContinueTaken(bool taken);
    void HandleSystemBackPressed();
    void OnQuit();
    void OnRetry();
    // level_number, level_id, stars, cause, high_stars, in this order.
    void SendAventureFinishAnalytic(const std::string& eventName, const std::string& cause);
    void AnswerContinueQuestion(int answer);
    void ShowPauseSubtext();
    Engine::Routine OutOfMoves();
    Engine::Routine SyncSoundToggle();
    // Plays the state when the animator has it and calls then when it is over (at once without it).
    void PlayThen(const Engine::Ref<Engine::Animator>& animator, std::string_view state,
                  std::function<void()> then);
    Engine::Routine WaitForState(Engine::Ref<Engine::Animator> animator, std::string state,
                                 std::function<void()> then);
    bool IsBombBusy() const;
    bool IsSfxOn() const;
    void SetTrayEnabled(bool enabled);
    void PlaySound(std::string_view name);
    int LevelNumber() const { return m_levelNumber; }

    // The screen being played; only one is up at a time.
    static inline GameplayScreen* s_current = nullptr;

    Engine::Ref<DiceGroupTray> m_tray;
    ScoreBar::GameoverLocation m_gameOverLocation = ScoreBar::GameoverLocation::GAME_OVER;
    bool m_buttonPressed = false;
    // A screen change is under way: a second press of a button that starts one is ignored.
    bool m_leaving = false;
    bool m_outOfMovesRunning = false;
    bool m_continuePending = false;
    bool m_nextLevelPending = false;
    bool m_homePending = false;
    bool m_timedAdPending = false;
    bool m_interstitialPlaying = false;
    bool m_processingCompletingVideo = false;
    std::string m_analyticReplayMethodName;
    std::shared_ptr<Engine::Sprite> m_textureSnap;
    Engine::Ref<Engine::GameObject> m_shareMomentGO;
    Engine::Ref<Engine::GameObject> m_crossPromotionObject;
    Engine::Ref<Engine::GameObject> m_crossPromotionFeatureObject;
    std::unique_ptr<CompetitionsServer> m_competitionsServer;
    // The count sent with the last competition score, shown by the doubling offer when it arrives.
    int m_competitionDorix = 0;
    int m_levelNumber = -1;
};
