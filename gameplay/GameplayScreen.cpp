/*
 * Runs the board screen from opening to leaving: it offers a saved game back, drives the pause and
 * help panels, and takes a board without moves to a continue or to game over. OnCreated sets the
 * panels up and subscribes to the events, OnStarted begins or resumes play, and OnDestroyed must
 * undo each subscription. Out of moves leads through OutOfMoves to the try-again choice or to the
 * GameOver event, which HandleGameOver turns into the end panel. Level numbers below zero mark
 * games outside the adventure. Steps that wait for an ad or animation mostly hold a Ref to the
 * screen and check it before use.
 */
#include "gameplay/GameplayScreen.h"

#include "backend/Server.h"
#include "core/SaveDataManager.h"
#include "economy/LivesManager.h"
#include "economy/PopupNoLives.h"
#include "economy/RewardedVideos.h"
#include "economy/ShopScreen.h"
#include "engagement/PopupShareMoment.h"
#include "engagement/SeasonCompetition.h"
#include "engagement/SnapShot.h"
#include "engine/EndOfFrame.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/WaitSeconds.h"
#include "engine/anim/Animator.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "gameplay/Counter.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameOverDoubleCoinsWidget.h"
#include "gameplay/GameOverHalloweenDoubleDorixWidget.h"
#include "gameplay/GameOverWatchVideoWidget.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelTile.h"
#include "gameplay/PayForRotateWidget.h"
#include "gameplay/UndoButton.h"
#include "monetisation/AdEvents.h"
#include "monetisation/AdsManager.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/EveryplayManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettingsUtils.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/FullScreenLoading.h"
#include "shell/GeneralEvents.h"
#include "shell/PopupBase.h"
#include "shell/PopupNoConnection.h"
#include "shell/PopupYesNo.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"

using Core::Localisation::TextManager;

namespace {

// An empty reference is skipped, so a scene may leave out a panel and callers can switch it
// without a test of their own.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.Get()) {
        target->SetActive(active);
    }
}

// An empty reference counts as inactive, so the guards built on this treat an absent panel as a
// closed one.
bool IsActive(const Engine::Ref<Engine::GameObject>& object) {
    const Engine::GameObject* target = object.Get();
    return target != nullptr && target->IsActiveSelf();
}

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* label = text.Get()) {
        label->SetText(value);
    }
}

// Null while the recording manager is not initialised. Callers test the result and carry on
// without a recording.
EveryplayManager* Recorder() {
    return EveryplayManager::IsInitialized() ? EveryplayManager::Instance() : nullptr;
}

// Null both without a manager and before the manager has settings. Each caller therefore picks its
// own fallback for missing settings, such as no lives, or an undo that counts as paid with coins.
std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

// A set s_hasInternet hook decides alone. Otherwise the server must be initialised, present and
// without a network loss, so a server that has not started counts as offline.
bool HasInternet() {
    if (GameplayScreen::s_hasInternet) {
        return GameplayScreen::s_hasInternet();
    }
    return Tarvo::Server::IsInitialized() && Tarvo::Server::Instance() != nullptr &&
           !Tarvo::Server::Instance()->NetworkLoss();
}

} // namespace

// Null until a screen has run OnCreated, and again once the registered screen is destroyed, so
// callers must test it.
GameplayScreen* GameplayScreen::GetCurrent() {
    return s_current;
}

bool GameplayScreen::IsAnyMenuPopupActive() {
    const GameplayScreen* screen = GetCurrent();
    return screen != nullptr && screen->IsMenuPopupActive();
}

bool GameplayScreen::IsMenuPopupActive() const {
    return IsActive(m_pauseUI) || IsActive(m_gameOverUI) || IsActive(m_shuffleExplainer) ||
           Core::Utils::PopupBase::IsTherePopupActive();
}

GridCreator* GameplayScreen::GetGrid() const {
    return m_grid.Get();
}

DiceGroupTray* GameplayScreen::GetTray() const {
    return m_tray.Get();
}

ScoreBar* GameplayScreen::GetScoreBar() const {
    return m_scoreBar.Get();
}

// The order matters at the start: the table is reset before the restart handling writes to it and
// before the level number is read from the save manager. The event subscriptions come after the
// panels have their first state.
void GameplayScreen::OnCreated() {
    UI::Screen::OnCreated();
    s_current = this;
    // The adventure table belongs to one screen: a new screen starts from nothing.
    GamePlaySaveManager::ResetForNewGame();
    // Called directly because the Restart subscription is only made further down. It clears the
    // continue flag for the game about to start.
    HandleRestart();

    // This copy steers the rest of the screen and is only read again in StartNewLevel, so code
    // that changes the level has to go through there.
    m_levelNumber = GamePlaySaveManager::GetLevelNumber();
    const int L = m_levelNumber;
    SetActive(m_collectionButton, L < 0);
    SetActive(m_gameOverUI, false);
    SetActive(m_pauseUI, false);
    SetActive(m_helpUI, false);
    SetActive(m_outOfMovesUI, false);
    SetActive(m_helpButton, L == LevelManager::ENDLESS_MODE_LEVEL_NUMBER);

    m_competitionsServer = std::make_unique<CompetitionsServer>(this);
    if (const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance()) {
        const auto settings = manager->GetGameSettings();
        // The icon needs all three: bomb ads not blocked, settings present and adsIconOn set.
        // Missing settings hide it.
        SetActive(m_watchVideoIcon, !manager->ShouldBlockBombAds() && settings && settings->adsIconOn);
    }
    // Games with a negative number leave both life icons as the scene has them, since LivesEnabled
    // is false for them anyway.
    if (L >= 0) {
        SetActive(m_homeLife, LivesEnabled());
        SetActive(m_restartLife, LivesEnabled());
    }

    // True for any negative level number, not only for ENDLESS_MODE_LEVEL_NUMBER, so all such
    // games get the home wording and the adventure levels get the quit wording.
    const bool endless = L < 0;
    SetText(m_quitConfirmText, TextManager::Get(endless ? HOME_CONFIRM : QUIT_CONFIRM));
    for (const Engine::Ref<Engine::Text>& text : m_quitButtonText) {
        SetText(text, TextManager::Get(endless ? HOME : QUIT));
    }
    ShowPauseSubtext();

    // Each subscription from here on has its counterpart in OnDestroyed. Adding one here without
    // removing it there would leave the event calling a destroyed screen.
    GameplayEvents::GameOver.Subscribe<&GameplayScreen::HandleGameOver>(this);
    GameplayEvents::Restart.Subscribe<&GameplayScreen::HandleRestart>(this);
    GameplayEvents::NoMovesLeft.Subscribe<&GameplayScreen::HandleNoMovesLeft>(this);
    GameplayEvents::TurnComplete.Subscribe<&GameplayScreen::HandleTurnComplete>(this);
    GameplayEvents::ActivateBomb.Subscribe<&GameplayScreen::HandleActivateBomb>(this);
    GameplayEvents::TurnStarted.Subscribe<&GameplayScreen::HandleTurnStarted>(this);
    GameplayEvents::DicePickedUp.Subscribe<&GameplayScreen::HandleDicePickedUp>(this);
    GameplayEvents::DiceDroppedbackToTray.Subscribe<&GameplayScreen::HandleDiceDroppedbackToTray>(this);
    Core::Events::AdEvents::AdStartedShow.Subscribe<&GameplayScreen::HandleAdStartedShow>(this);
    GameplayEvents::ActivateCentreBomb.Subscribe<&GameplayScreen::HandleActivateCentreBomb>(this);
    Core::Events::GeneralEvents::SystemBackPressed.Subscribe<&GameplayScreen::HandleSystemBackPressed>(this);

    // The freeze flag is static and outlives a screen, so a value left by an earlier tutorial
    // would otherwise carry over to this board.
    if (!m_ftue || !FTUE::IsDue(L)) {
        // A board without the tutorial never waits for it (a tutorial screen sets it again).
        FTUE::s_freezeGameplay = false;
    }
    // The paid undo and the paid rotation charge through the coin account and the rewarded videos,
    // as the shuffle does.
    UndoButton::s_paidUndo = UndoButton::MarketPaidUndo();
    PayForRotateWidget::s_paidRotation = PayForRotateWidget::MarketPaidRotation();
    // The tray is taken from the grid, and the undo button needs the same grid before it can be
    // used. Without a grid both steps are skipped, and SetTrayEnabled does nothing while the tray
    // reference is empty.
    if (GridCreator* grid = m_grid.Get()) {
        m_tray = grid->GetTray();
        if (UndoButton* undo = m_undoButton.Get()) {
            undo->Initialize(grid);
        }
    }
}

// Unsubscribes before the base class tears the screen down, so no event reaches a half-destroyed
// object.
void GameplayScreen::OnDestroyed() {
    GameplayEvents::GameOver.Unsubscribe<&GameplayScreen::HandleGameOver>(this);
    GameplayEvents::Restart.Unsubscribe<&GameplayScreen::HandleRestart>(this);
    GameplayEvents::NoMovesLeft.Unsubscribe<&GameplayScreen::HandleNoMovesLeft>(this);
    GameplayEvents::TurnComplete.Unsubscribe<&GameplayScreen::HandleTurnComplete>(this);
    GameplayEvents::ActivateBomb.Unsubscribe<&GameplayScreen::HandleActivateBomb>(this);
    GameplayEvents::TurnStarted.Unsubscribe<&GameplayScreen::HandleTurnStarted>(this);
    GameplayEvents::DicePickedUp.Unsubscribe<&GameplayScreen::HandleDicePickedUp>(this);
    GameplayEvents::DiceDroppedbackToTray.Unsubscribe<&GameplayScreen::HandleDiceDroppedbackToTray>(this);
    Core::Events::AdEvents::AdStartedShow.Unsubscribe<&GameplayScreen::HandleAdStartedShow>(this);
    GameplayEvents::ActivateCentreBomb.Unsubscribe<&GameplayScreen::HandleActivateCentreBomb>(this);
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe<&GameplayScreen::HandleSystemBackPressed>(
        this);
    // A newer screen may already have registered itself in OnCreated. Clearing the pointer without
    // this test would make that live screen unreachable through GetCurrent.
    if (s_current == this) {
        s_current = nullptr;
    }
    UI::Screen::OnDestroyed();
}

// The tutorial gets its chance first. After that there are three ways on: a saved game brings up
// the question, no saved game sends a restart, and an unfinished tutorial or a return from the
// collection screen leaves the board as it stands.
void GameplayScreen::OnStarted() {
    UI::Screen::OnStarted();
    if (FTUE* ftue = m_ftue.Get()) {
        ftue->TryBeginFTUE();
    }
    // Before the tutorial is done no game is restored and no restart is sent: the tutorial has set
    // the board up.
    if (LevelManager::GetFTUECompeleted() && !s_navigatedToCollectionScreen) {
        if (HasSavedGame(m_levelNumber)) {
            // The pieces stay locked while the question is open. AnswerContinueQuestion unlocks
            // them before anything else, whichever answer comes.
            SetTrayEnabled(false);
            Engine::Ref<GameplayScreen> self(this);
            PopupYesNo* popup =
                Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [self](int answer) {
                    if (GameplayScreen* screen = self.Get()) {
                        screen->AnswerContinueQuestion(answer);
                    }
                });
            if (popup != nullptr) {
                popup->Init(TextManager::Get(CONTINUE_GAME_TITLE), TextManager::Get(CONTINUE_GAME_BODY),
                            TextManager::Get(RESUME), TextManager::Get(NEW_GAME));
            } else {
                // Without the question the saved game simply goes on.
                SetTrayEnabled(true);
            }
        } else {
            GameplayEvents::SendRestartEvent();
        }
    }
    // Cleared on every path, so one visit to the collection screen suppresses the question and the
    // restart for one start only.
    s_navigatedToCollectionScreen = false;
}

// Only negative level numbers can have a game to resume, and not before the tutorial is done. The
// flag is stored per level number through SubKey, and a missing entry reads as no saved game.
bool GameplayScreen::HasSavedGame(int levelNumber) {
    return levelNumber < 0 && LevelManager::GetFTUECompeleted() &&
           GamePlaySaveManager::GetBool(GamePlaySaveManager::TRAY_SAVED,
                                        GamePlaySaveManager::SubKey(levelNumber), false);
}

void GameplayScreen::ShowPauseSubtext() {
    // "Your game is saved." only while a relaunch would offer this game back.
    SetActive(m_pauseSubtext, HasSavedGame(m_levelNumber));
}

// Only NO starts a new game. Any other value keeps the saved one and is reported as "continue".
void GameplayScreen::AnswerContinueQuestion(int answer) {
    SetTrayEnabled(true);
    if (answer == PopupYesNo::NO) {
        GameplayEvents::SendRestartEvent();
    }
    Core::Analytics::Dispatcher::SendEvent("continued_game", "choice",
                                           JsonValue(answer == PopupYesNo::NO ? "start_again" : "continue"));
}

// The tray's own call takes the opposite sense, so the value is inverted: true here means the
// groups are not disabled.
void GameplayScreen::SetTrayEnabled(bool enabled) {
    if (DiceGroupTray* tray = m_tray.Get()) {
        tray->DisableAllGroups(!enabled);
    }
}

void GameplayScreen::PlaySound(std::string_view name) {
    PlayAudioClip(name);
}

// Reached from OnCreated, from the Restart event and directly from OnRetry, which then sends that
// event as well. A retry therefore runs this twice, and anything added here must bear being
// repeated.
void GameplayScreen::HandleRestart() {
    // A new game's pieces take input again after the out-of-moves lock.
    SetTrayEnabled(true);
    SetContinueTaken(false);
}

// Every level number other than the endless one reads the expert key, so the answer only has a
// meaning for negative levels. OutOfMoves tests the sign before it asks.
bool GameplayScreen::ContinueTaken() const {
    const int L = GamePlaySaveManager::GetLevelNumber();
    const char* key = L == LevelManager::ENDLESS_MODE_LEVEL_NUMBER
                          ? GamePlaySaveManager::VIDEO_OFFERED
                          : GamePlaySaveManager::EXPERT_VIDEO_OFFERED_KEY;
    return GamePlaySaveManager::GetInt(key, 0) == 1;
}

void GameplayScreen::SetContinueTaken(bool taken) {
    // Read from the save manager instead of m_levelNumber, because OnCreated gets here through
    // HandleRestart before that member has been set. Adventure levels match neither branch and
    // store nothing.
    const int L = GamePlaySaveManager::GetLevelNumber();
    if (L == LevelManager::EXPERT_MODE_LEVEL_NUMBER) {
        GamePlaySaveManager::SetInt(GamePlaySaveManager::EXPERT_VIDEO_OFFERED_KEY, taken ? 1 : 0);
    } else if (L == LevelManager::ENDLESS_MODE_LEVEL_NUMBER) {
        GamePlaySaveManager::SetInt(GamePlaySaveManager::VIDEO_OFFERED, taken ? 1 : 0);
    }
}

// Runs the step once the interstitial is over, or at once if none is shown. When this returns
// false the step has already run. When it returns true the step may have run or may still be
// waiting, so callers must cope with both.
bool GameplayScreen::RequestInterstitial(const std::string& location, std::function<void()> step) {
    // The manager calls the step itself when it shows nothing, except when it has no provider or an
    // interstitial is pending: the guard makes it run once either way.
    auto ran = std::make_shared<bool>(false);
    // Copies of this function object are handed out, and they all have to share one flag: a plain
    // bool captured by value would let each copy run the step once. The flag goes up before the
    // step is called, so a step that leads back here is ignored.
    auto once = [ran, step = std::move(step)] {
        if (*ran) {
            return;
        }
        *ran = true;
        if (step) {
            step();
        }
    };
    bool shown = false;
    // A set hook replaces the ads manager completely. With neither available, shown stays false
    // and the step runs below.
    if (s_ads.showInterstitial) {
        shown = s_ads.showInterstitial(location, once);
    } else if (Core::Ads::AdsManager::IsInitialized()) {
        if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
            shown = ads->TryToShowInterstitial(location, once);
        }
    }
    // Also covers a manager that returned false without calling the step. If it did call it, the
    // shared flag turns this call into nothing.
    if (!shown) {
        once();
    }
    return shown;
}

void GameplayScreen::HandleTurnComplete() {
    // The turn is in its slot and the slot is current (the board stores both before it announces the
    // turn): a killed application resumes from here.
    if (Core::Utils::SaveDataManager* saves = Core::Utils::SaveDataManager::Instance()) {
        saves->Save(false);
    }
    // Runs after the save, so the finished turn is already stored when an ad or its popup takes
    // over the screen.
    TryTimedAdPopup();
    const auto settings = Settings();
    if (settings && settings->everyplaySettings && settings->everyplaySettings->enabled &&
        IsActiveAndEnabled()) {
        // Set before the routine starts, because StartRecording refuses to begin while it is set.
        // Otherwise a quick next turn could restart the recorder while CompleteRecording still
        // waits to stop it.
        m_processingCompletingVideo = true;
        StartRoutine(CompleteRecording());
    }
}

void GameplayScreen::HandleTurnStarted() {
    StartRecording();
}

// StartRecording hides the replay widget, so merely picking up dice leaves a visible one alone. It
// disappears when the turn really starts, through HandleTurnStarted, which has no such test.
void GameplayScreen::HandleDicePickedUp() {
    if (!IsActive(m_everyplayReplayWidget)) {
        StartRecording();
    }
}

// The piece went back without a turn, so the recording begun at pick-up is stopped. Its result is
// ignored and no replay is offered.
void GameplayScreen::HandleDiceDroppedbackToTray() {
    if (EveryplayManager* recorder = Recorder()) {
        recorder->StopRecording();
    }
}

// Does nothing while recording is switched off or the last turn's recording is still being
// finished. Past these tests the replay widget is hidden even when there is no recorder, since it
// belongs to an earlier turn.
void GameplayScreen::StartRecording() {
    const auto settings = Settings();
    if (!settings || !settings->everyplaySettings || !settings->everyplaySettings->enabled ||
        m_processingCompletingVideo) {
        return;
    }
    if (EveryplayManager* recorder = Recorder()) {
        recorder->StartRecording();
    }
    SetActive(m_everyplayReplayWidget, false);
}

// Lets the recorder run on for the configured extra time, or 0.2 seconds without settings, then
// stops it. The replay is only offered if something was recorded and the last turn made a combo or
// cleared several lines.
Engine::Routine GameplayScreen::CompleteRecording() {
    const auto settings = Settings();
    const float wait = settings && settings->everyplaySettings
                           ? settings->everyplaySettings->videoFinishAdditionalTime
                           : 0.2f;
    co_await Engine::WaitSeconds{wait};
    EveryplayManager* recorder = Recorder();
    const bool recorded = recorder != nullptr && recorder->StopRecording();
    const ScoreBar* scoreBar = m_scoreBar.Get();
    if (recorded && scoreBar != nullptr &&
        (scoreBar->DidAchieveComboLastTurn() || scoreBar->DidAchieveMulitLineLastTurn())) {
        // The name tells analytics what earned the replay. A combo alone gives "combo", several
        // lines alone give "multiline", and both together give "combo+multiline". The condition
        // above ensures at least one of them, so it does not end up empty here.
        m_analyticReplayMethodName = scoreBar->DidAchieveComboLastTurn() ? "combo" : "";
        if (scoreBar->DidAchieveMulitLineLastTurn()) {
            m_analyticReplayMethodName += m_analyticReplayMethodName.empty() ? "multiline" : "+multiline";
        }
        SetActive(m_everyplayReplayWidget, HasInternet());
    }
    // Reached whether or not a replay was offered. Leaving it set would keep StartRecording from
    // ever recording another turn.
    m_processingCompletingVideo = false;
}

void GameplayScreen::OnShowEveryplayRecording() {
    PlaySound(SFX_BUTTON_POSITIVE);
    if (EveryplayManager* recorder = Recorder()) {
        recorder->ShowRecording();
    }
    EveryplayManager::SendReplayPressedAnalyticEvent(m_analyticReplayMethodName);
}

void GameplayScreen::HandleEveryplayVideoCompletedUpload(int videoId) {
    EveryplayManager::SendUploadAnalyticEvent(m_analyticReplayMethodName, videoId);
}

// The choice between interstitial and rewarded video must stay the same as in ShowTimedAd, or
// readiness would be tested for one kind and the other one shown. Missing settings mean the
// rewarded video.
bool GameplayScreen::TimedAdReady() const {
    const auto settings = Settings();
    if (settings && settings->timedAdIsInterstitial) {
        Core::Ads::AdsManager* ads =
            Core::Ads::AdsManager::IsInitialized() ? Core::Ads::AdsManager::Instance() : nullptr;
        return ads != nullptr && ads->IsInterstitialReady();
    }
    return RewardedVideos::CanShow(TIMED_AD_LOCATION);
}

// Called after each completed turn. Connection, play time and turn count are tested first, then
// whether an ad is ready. Depending on the settings the ad then starts directly or a popup offers
// it.
void GameplayScreen::TryTimedAdPopup() {
    if (!HasInternet()) {
        return;
    }
    const ScoreBar* scoreBar = m_scoreBar.Get();
    if (scoreBar == nullptr ||
        !GameSettingsUtils::CanDisplayTimedAdPopup(
            scoreBar->GetCumulativeGameLength(), scoreBar->GetCurrentGameLength(),
            Engine::KeyValueStore::Current().GetInt(SaveKeys::Plain::TURNS_COMPLETED, 0))) {
        return;
    }
    const auto settings = Settings();
    const bool ready = TimedAdReady();
    // In direct mode the popup is not used at all: with no ad ready the turn simply goes on.
    // Analytics tells the two apart by the value, 0 for the direct ad and 1 for the popup.
    if (settings && settings->useDirectAdForTimedAdPopup) {
        if (ready) {
            ShowTimedAd();
            Core::Analytics::Dispatcher::SendEvent("ad_interrupt_shown", "doing_great_shown", JsonValue(0));
        }
        return;
    }
    if (IsActive(m_timedAdPopup) || !ready) {
        return;
    }
    SetActive(m_timedAdPopup, true);
    // Resets the score bar's ad state as soon as the popup opens, not only when an ad starts, so a
    // later turn measures afresh from here.
    if (ScoreBar* bar = m_scoreBar.Get()) {
        bar->ResetTimedAd();
    }
    PlayThen(m_timedAdAnimator, ANIM_POPUPIN, nullptr);
    // The board stays locked behind the popup until CloseTimedAdPopup unlocks it, so every way out
    // of the popup has to end there.
    SetTrayEnabled(false);
    Core::Analytics::Dispatcher::SendEvent("ad_interrupt_shown", "doing_great_shown", JsonValue(1));
}

void GameplayScreen::OnWatchAdInterruptPressed() {
    // One ad at a time: the popup waits for this one's answer.
    if (m_timedAdPending) {
        return;
    }
    PlaySound(SFX_BUTTON_POSITIVE);
    Core::Analytics::Dispatcher::SendEvent("ad_interrupt_watch_ad");
    ShowTimedAd();
}

void GameplayScreen::ShowTimedAd() {
    Engine::Ref<GameplayScreen> self(this);
    const auto settings = Settings();
    if (settings && settings->timedAdIsInterstitial) {
        // The step also runs when no interstitial is shown, so the popup closes and the tray is
        // unlocked either way.
        RequestInterstitial(TIMED_AD_INTERSTITIAL_LOCATION, [self] {
            if (GameplayScreen* screen = self.Get()) {
                screen->CloseTimedAdPopup();
            }
        });
        return;
    }
    // Set before the call, so that a callback arriving at once can clear it again. The other order
    // would leave the watch button dead.
    m_timedAdPending = true;
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            GameplayScreen* screen = self.Get();
            if (screen == nullptr) {
                return;
            }
            screen->m_timedAdPending = false;
            // Only a finished video counts as watched; any ending closes the popup, so a video that
            // keeps failing never leaves the board locked behind it.
            if (result == RewardedVideos::VideoResult::Finished) {
                Core::Analytics::Dispatcher::SendEvent("ad_video_continue");
            }
            // PlayThen goes straight to the closing step when the animator is missing or inactive,
            // so the popup's cleanup does not depend on the animation.
            screen->PlayThen(screen->m_timedAdAnimator, ANIM_POPUPOUT, [self] {
                if (GameplayScreen* live = self.Get()) {
                    live->CloseTimedAdPopup();
                }
            });
        },
        TIMED_AD_LOCATION);
}

// Also the end of a direct ad, where no popup was opened. Hiding the popup and unlocking the tray
// then change nothing that was set before.
void GameplayScreen::CloseTimedAdPopup() {
    SetActive(m_timedAdPopup, false);
    SetTrayEnabled(true);
    // Stores the level's game time as the text "0", so the stored time starts over after an ad
    // break.
    GamePlaySaveManager::SetString(GamePlaySaveManager::GAME_TIME, GamePlaySaveManager::SubKey(m_levelNumber),
                                   "0");
}

void GameplayScreen::HandleAdStartedShow() {
    // Remembered so that OnAppPause can tell a return from an ad from a return by the player.
    m_interstitialPlaying = true;
    if (ScoreBar* scoreBar = m_scoreBar.Get()) {
        scoreBar->ResetTimedAd();
    }
}

// An ad sets the flag, the application goes to the background, and on return the flag keeps the
// pause panel shut and is then cleared. The next return without an ad opens the panel, provided no
// pause or game over panel is up and the tutorial is done.
void GameplayScreen::OnAppPause(bool paused) {
    UI::Screen::OnAppPause(paused);
    if (paused) {
        return;
    }
    // Back in the foreground: the pause panel opens unless an ad was what took the player away. The
    // desktop has no foreground to come back to, so only a phone build asks for it.
    if (s_pauseOnForeground && !m_interstitialPlaying && !IsActive(m_pauseUI) && !IsActive(m_gameOverUI) &&
        LevelManager::GetFTUECompeleted()) {
        OnPausedPressed();
    }
    m_interstitialPlaying = false;
}

// Either bomb animation counts. The pause, help, undo and collection buttons ignore presses
// meanwhile, so the board is not left or changed halfway through a clear.
bool GameplayScreen::IsBombBusy() const {
    return Counter::IsBombAnimating() || GridCreator::IsCentreBombAnimating();
}

// Without an audio manager sound counts as on, which is also the default for the stored setting in
// ToggleSFX.
bool GameplayScreen::IsSfxOn() const {
    const Core::Audio::AudioManager* audio =
        Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr;
    return audio == nullptr || audio->SFXEnabled();
}

// Plays the state and runs the follow-up when it ends. If the animator is missing, inactive or
// lacks the state, or the screen cannot run routines, the follow-up runs immediately, so closing a
// panel does not hang on its animation. A null follow-up is allowed.
void GameplayScreen::PlayThen(const Engine::Ref<Engine::Animator>& animator, std::string_view state,
                              std::function<void()> then) {
    Engine::Animator* target = animator.Get();
    if (target != nullptr && target->HasState(state) && target->IsActiveAndEnabled() &&
        IsActiveAndEnabled()) {
        target->Play(state);
        StartRoutine(WaitForState(animator, std::string(state), std::move(then)));
        return;
    }
    if (then) {
        then();
    }
}

// The arguments are taken by value because the routine goes on after its caller has returned, when
// references to the caller's objects would dangle.
Engine::Routine GameplayScreen::WaitForState(Engine::Ref<Engine::Animator> animator, std::string state,
                                             std::function<void()> then) {
    // One frame passes before the first test, so the state just requested can become current.
    // Without it the loop could find another state and end at once.
    co_await Engine::NextFrame{};
    // Finishing the state is one way out. The loop also ends when the animator is destroyed,
    // disabled or moved to another state, so an interrupted animation still gets its follow-up.
    while (animator && animator->IsActiveAndEnabled() && animator->IsInState(state) &&
           !animator->IsCurrentStateComplete()) {
        co_await Engine::NextFrame{};
    }
    if (then) {
        then();
    }
}

void GameplayScreen::OnCollectionScreenPressed() {
    if (IsBombBusy()) {
        return;
    }
    PlaySound(SFX_BUTTON_POSITIVE);
    // The cast gives null if the shop could not be opened or is another type, and then the flag
    // stays down. When it is set, the next OnStarted neither asks about the saved game nor
    // restarts it.
    if (auto* shop = dynamic_cast<ShopScreen*>(
            DorixScreenManager::ReplaceScreen(DorixScreenManager::SHOP_SCREEN, false))) {
        shop->SetReplaceOnBackClicked();
        s_navigatedToCollectionScreen = true;
    }
}

// A second press while the panel is open is ignored. The sub-panels are all put back to the plain
// menu, because an earlier visit may have been left with a confirmation showing.
void GameplayScreen::OnPausedPressed() {
    if (IsBombBusy() || IsActive(m_pauseUI)) {
        return;
    }
    SetActive(m_pauseUI, true);
    SetActive(m_pauseMenu, true);
    SetActive(m_quitConfirmation, false);
    SetActive(m_restartConfirmation, false);
    SetActive(m_undoConfirmation, false);
    ShowPauseSubtext();
    if (IsActiveAndEnabled()) {
        StartRoutine(SyncSoundToggle());
    }
    PlayThen(m_pauseAnimator, ANIM_POPUPIN, nullptr);
    PlaySound(SFX_BUTTON_POSITIVE);
    Core::Analytics::Dispatcher::SendEvent("pause_pressed");
}

// Waits a frame so that the panel just activated is ready to play the toggle. Passing the current
// state means ToggleSFX sees no change: the icons are matched, but no setting is stored and no
// event is sent.
Engine::Routine GameplayScreen::SyncSoundToggle() {
    co_await Engine::NextFrame{};
    ToggleSFX(IsSfxOn());
}

// Help is tested before pause, since it can lie on top of it. With both open the first press
// closes only the help and the second one the pause menu.
void GameplayScreen::OnResumePressed() {
    PlaySound(SFX_BUTTON_NEGATIVE);
    Engine::Ref<GameplayScreen> self(this);
    if (IsActive(m_helpUI)) {
        SetTrayEnabled(true);
        EnableBannerAds(true);
        PlayThen(m_helpAnimator, ANIM_HELPOUT, [self] {
            if (GameplayScreen* screen = self.Get()) {
                SetActive(screen->m_helpUI, false);
            }
        });
    } else if (IsActive(m_pauseUI)) {
        PlayThen(m_pauseAnimator, ANIM_POPUPOUT, [self] {
            if (GameplayScreen* screen = self.Get()) {
                SetActive(screen->m_pauseUI, false);
            }
        });
    }
}

void GameplayScreen::EnableBannerAds(bool enable) {
    if (Core::Ads::AdsManager::IsInitialized()) {
        if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
            ads->EnableBannerAds(enable);
        }
    }
}

// Locks the tray and switches banner ads off while help covers the board. OnResumePressed reverses
// both, so the two methods have to change together.
void GameplayScreen::ShowHelp() {
    if (IsBombBusy()) {
        return;
    }
    SetActive(m_helpUI, true);
    SetTrayEnabled(false);
    PlayThen(m_helpAnimator, ANIM_HELPIN, nullptr);
    PlaySound(SFX_BUTTON_POSITIVE);
    Core::Analytics::Dispatcher::SendEvent("pause_menu_help_pressed");
    EnableBannerAds(false);
}

void GameplayScreen::ToggleSFX(bool isOn) {
    if (Engine::Animator* toggle = m_audioToggleAnim.Get(); toggle != nullptr) {
        const char* state = isOn ? ANIM_AUDIOOFF2ON : ANIM_AUDIOON2OFF;
        if (toggle->HasState(state)) {
            toggle->Play(state);
        }
    }
    SetActive(m_audioOnIcon, isOn);
    SetActive(m_audioOffIcon, !isOn);
    Core::Audio::AudioManager* audio =
        Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr;
    // Compared with the manager's state before it is changed below. After those calls the two
    // would be equal, and the choice would be neither stored nor reported.
    if (isOn != IsSfxOn()) {
        Engine::KeyValueStore::Current().SetInt(AUDIO_KEY, isOn ? 1 : 0);
        Core::Analytics::Dispatcher::SendEvent("pause_menu_sound", "enabled", JsonValue(isOn));
    }
    if (audio != nullptr) {
        // The overall switch follows the stored key, with 1 as its default, and not the argument.
        // When nothing changed above, it simply applies the value stored earlier.
        audio->SetAudioEnable(Engine::KeyValueStore::Current().GetInt(AUDIO_KEY, 1) == 1, false);
        audio->SetSFXEnable(isOn, true);
        audio->SetMusicEnable(isOn, true);
    }
}

void GameplayScreen::ToggleSFXSound(bool isOn) {
    if (Core::Audio::AudioManager* audio =
            Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr) {
        // Effects are switched on first so that the click is heard even when the player is turning
        // sound off. The requested state is applied right after it.
        audio->SetSFXEnable(true, false);
        PlaySound(isOn ? SFX_BUTTON_POSITIVE : SFX_BUTTON_NEGATIVE);
        audio->SetSFXEnable(isOn, true);
    }
}

void GameplayScreen::OnPauseQuitSelected() {
    PlaySound(SFX_BUTTON_POSITIVE);
    // A negative level quits without a question, while an adventure level first shows the
    // confirmation panel.
    if (m_levelNumber < 0) {
        OnPauseMenuQuitPressed();
        return;
    }
    SetActive(m_pauseMenu, false);
    SetActive(m_quitConfirmation, true);
    PlayThen(m_pauseAnimator, ANIM_QUITCONFIRMATION, nullptr);
}

void GameplayScreen::OnQuitCancel() {
    PlaySound(SFX_BUTTON_NEGATIVE);
    SetActive(m_quitConfirmation, false);
    SetActive(m_pauseMenu, true);
    PlayThen(m_pauseAnimator, ANIM_QUITCANCEL, nullptr);
}

void GameplayScreen::OnPauseMenuQuitPressed() {
    if (m_leaving) {
        return;
    }
    PlaySound(SFX_BUTTON_POSITIVE);
    // An adventure level ends as a lost game here. Passing false makes HandleGameOver skip
    // sharing, promotions, the competition score and the coin offer. The event goes out before
    // OnQuit, while this screen still handles it.
    if (m_levelNumber >= 0) {
        SendAventureFinishAnalytic("adventure_home", "pause");
        GameplayEvents::SendGameOverEvent(false, ScoreBar::GameoverLocation::PAUSE_QUIT);
    }
    Core::Analytics::Dispatcher::SendEvent("pause_menu_quit_pressed");
    OnQuit();
}

void GameplayScreen::OnPauseRestartSelected() {
    PlaySound(SFX_BUTTON_POSITIVE);
    // A restart takes the last life: the player is asked to get one more first.
    if (LivesEnabled() && LivesLeft() == 1) {
        DisplayNoLivesPopup();
        return;
    }
    SetActive(m_pauseSubtext, false);
    SetActive(m_pauseMenu, false);
    SetActive(m_restartConfirmation, true);
    PlayThen(m_pauseAnimator, ANIM_RESTARTCONFIRMATION, nullptr);
}

void GameplayScreen::OnRestartCancel() {
    PlaySound(SFX_BUTTON_NEGATIVE);
    SetActive(m_restartConfirmation, false);
    SetActive(m_pauseMenu, true);
    // Asks again whether a saved game exists instead of just showing the line, as the restart
    // question had hidden it.
    ShowPauseSubtext();
    PlayThen(m_pauseAnimator, ANIM_RESTARTCANCEL, nullptr);
}

void GameplayScreen::OnPauseMenuRetryPressed() {
    PlaySound(SFX_BUTTON_POSITIVE);
    if (m_levelNumber >= 0) {
        SendAventureFinishAnalytic("adventure_retry", "pause");
    }
    Core::Analytics::Dispatcher::SendEvent("pause_menu_restart_pressed", "challenge",
                                           JsonValue(m_levelNumber));
    // Must come before OnRetry: HandleGameOver turns the game over panel on even when its first
    // argument is false, and OnRetry turns it off again. The other way round the panel would cover
    // the new game.
    GameplayEvents::SendGameOverEvent(false, ScoreBar::GameoverLocation::PAUSE_RETRY);
    OnRetry();
}

// Stars are 0 for negative levels and without a score bar. The level record may be missing, in
// which case a null pointer is passed on for the best star count.
void GameplayScreen::SendAventureFinishAnalytic(const std::string& eventName, const std::string& cause) {
    const int L = m_levelNumber;
    const ScoreBar* scoreBar = m_scoreBar.Get();
    const int stars = L < 0 || scoreBar == nullptr ? 0 : scoreBar->GetCurrentStarsEarned();
    std::shared_ptr<DorixServerObjects::LevelSettings> level;
    if (LevelManager* levels = LevelManager::Instance()) {
        level = levels->GetCurrentLevel();
    }
    Core::Analytics::Dispatcher::SendEvent(eventName,
                                           {{"level_number", L},
                                            {"level_id", std::to_string(L)},
                                            {"stars", stars},
                                            {"cause", cause},
                                            {"high_stars", LevelTile::GetNumberStars(L, level.get())}});
}

// Clears everything the finished game left on the screen and only then sends the Restart event, so
// its handlers start with the end panels already off. Used from the pause menu, the game over
// panel and the no-lives popup.
void GameplayScreen::OnRetry() {
    if (GameOverDoubleCoinsWidget* widget = m_gameOverDoubleCoins.Get()) {
        widget->GetGameObject()->SetActive(false);
    }
    if (GameOverHalloweenDoubleDorixWidget* widget = m_gameOverDoubleDorixHalloween.Get()) {
        widget->GetGameObject()->SetActive(false);
    }
    // Zero marks that no competition answer is awaited, so a reply for the old game is dropped by
    // SendCompetitionScoreSuccess. Clearing m_buttonPressed below lets the no-thanks button work
    // again in the next game.
    m_competitionDorix = 0;
    m_buttonPressed = false;
    SetActive(m_gameOverUI, false);
    SetActive(m_restartConfirmation, false);
    SetActive(m_quitConfirmation, false);
    Engine::Ref<GameplayScreen> self(this);
    PlayThen(m_pauseAnimator, ANIM_POPUPOUT, [self] {
        if (GameplayScreen* screen = self.Get()) {
            SetActive(screen->m_pauseUI, false);
        }
    });
    HandleRestart();
    if (Engine::GameObject* share = m_shareMomentGO.Get()) {
        Engine::Object::Destroy(share);
    }
    m_shareMomentGO = nullptr;
    GameplayEvents::SendRestartEvent();
}

bool GameplayScreen::LivesEnabled() const {
    // No settings read yet: no lives record, and lives count for nothing.
    const auto settings = Settings();
    return m_levelNumber >= 0 && settings && settings->livesSettings && settings->livesSettings->enabled;
}

// A missing lives manager counts as zero lives, so with lives enabled the game over panel shows
// the no-lives popup instead of retrying.
int GameplayScreen::LivesLeft() const {
    const LivesManager* lives = LivesManager::Instance();
    return lives != nullptr ? lives->GetNumLives() : 0;
}

// When the popup closes, the restart follows by itself only if there are now at least two lives.
// Going from 1 to 2 restarts, while going from 0 to 1 leaves the screen as it was, and the player
// has to press again.
void GameplayScreen::DisplayNoLivesPopup() {
    Core::Analytics::Dispatcher::SendEvent("out_of_lives_popup", "location", JsonValue("gameplay_screen"));
    Engine::Ref<GameplayScreen> self(this);
    Core::Utils::PopupBase::ShowPopup<PopupNoLives>(PopupNoLives::TEMPLATE_PATH, [self](int) {
        GameplayScreen* screen = self.Get();
        if (screen == nullptr || screen->LivesLeft() <= 1) {
            return;
        }
        if (screen->m_levelNumber >= 0) {
            screen->SendAventureFinishAnalytic("adventure_retry", "pause");
        }
        Core::Analytics::Dispatcher::SendEvent("pause_menu_restart_pressed", "challenge",
                                               JsonValue(screen->m_levelNumber));
        screen->OnRetry();
    });
}

void GameplayScreen::SendAdventureEndAnalytics(const std::string& action, bool win) {
    Core::Analytics::Dispatcher::SendEvent(win ? "adventure_complete_next" : "adventure_failed_next",
                                           {{"action", action}, {"level_number", m_levelNumber}});
}

void GameplayScreen::RequestInterstitialWithSpinner() {
    struct State {
        bool done = false;
        bool spinning = false;
    };
    // Shared with the callback because that can run long after this method has returned.
    auto state = std::make_shared<State>();
    const bool shown = RequestInterstitial(DEFAULT_INTERSTITIAL, [state] {
        state->done = true;
        if (state->spinning) {
            state->spinning = false;
            if (UI::FullScreenLoading* loading = UI::FullScreenLoading::Instance()) {
                loading->RequestReceived();
            }
        }
    });
    // The spinner is only needed while the step is still to come. If it already ran during the
    // request, done is true and no RequestSent is made, since no RequestReceived would follow to
    // balance it. Otherwise the callback sees spinning and closes it.
    if (shown && !state->done) {
        if (UI::FullScreenLoading* loading = UI::FullScreenLoading::Instance()) {
            state->spinning = true;
            loading->RequestSent();
        }
    }
}

void GameplayScreen::OnQuit() {
    if (m_leaving) {
        return;
    }
    // Not reset anywhere in this class's code here, so once leaving has begun, further quit and
    // home presses are ignored.
    m_leaving = true;
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    if (m_levelNumber >= 0) {
        DorixScreenManager::ReplaceScreen(DorixScreenManager::CHALLENGER_SCREEN);
    } else if (screens == nullptr || screens->GetScreenStackCount() < 2) {
        DorixScreenManager::ReplaceScreen(DorixScreenManager::START_SCREEN);
    } else {
        screens->PopScreen();
    }
}

void GameplayScreen::OnUndoPressed() {
    if (IsBombBusy()) {
        return;
    }
    PlaySound(SFX_BUTTON_POSITIVE);
    const auto settings = Settings();
    const bool coins = !settings || settings->undoUsesCoins;
    // The stored value is 1 until OnUndoConfirm writes 0. Cancelling leaves it untouched, so the
    // question comes back at the next undo.
    const bool asked = Core::Utils::SaveDataManager::GetInt(SaveKeys::GamePlay::FIRST_UNDO, 1) != 1;
    const bool tutorial = !LevelManager::GetFTUECompeleted() && m_levelNumber < 0;
    // Any one of these skips the question: undo paid with coins, which is also assumed without
    // settings, the question confirmed before, ads bought off, or the tutorial still running.
    if (coins || asked || Tarvo::SettingsHooks::Current().HasPurchasedNoAds() || tutorial) {
        if (UndoButton* undo = m_undoButton.Get()) {
            undo->TryUndo();
        }
        return;
    }
    // The first undo paid with a video asks first.
    SetActive(m_pauseUI, true);
    SetActive(m_pauseMenu, false);
    SetActive(m_quitConfirmation, false);
    SetActive(m_restartConfirmation, false);
    SetActive(m_undoConfirmation, true);
    PlayThen(m_pauseAnimator, ANIM_UNDOPOPUPIN, nullptr);
}

void GameplayScreen::OnUndoConfirm() {
    PlaySound(SFX_BUTTON_POSITIVE);
    Core::Utils::SaveDataManager::SetInt(SaveKeys::GamePlay::FIRST_UNDO, 0);
    if (UndoButton* undo = m_undoButton.Get()) {
        undo->TryUndo();
    }
    CloseUndoConfirmation();
}

void GameplayScreen::OnUndoCancel() {
    PlaySound(SFX_BUTTON_NEGATIVE);
    CloseUndoConfirmation();
}

// Both objects are hidden only after the animation, as the pause panel was opened merely to carry
// the question.
void GameplayScreen::CloseUndoConfirmation() {
    Engine::Ref<GameplayScreen> self(this);
    PlayThen(m_pauseAnimator, ANIM_UNDOPOPUPOUT, [self] {
        if (GameplayScreen* screen = self.Get()) {
            SetActive(screen->m_undoConfirmation, false);
            SetActive(screen->m_pauseUI, false);
        }
    });
}

// The topmost layer answers first: the explainer, then help or pause. The pause menu only opens
// when the tutorial is done and no end panel, popup or timed ad covers the board.
void GameplayScreen::HandleSystemBackPressed() {
    if (IsActive(m_shuffleExplainer)) {
        // Back answers the explainer as its cancel button does.
        if (GridCreator* grid = m_grid.Get()) {
            grid->FirstShuffleCancel();
        }
    } else if (IsActive(m_pauseUI) || IsActive(m_helpUI)) {
        OnResumePressed();
    } else if (LevelManager::GetFTUECompeleted() && !IsActive(m_gameOverUI) &&
               !Core::Utils::PopupBase::IsTherePopupActive() && !IsActive(m_timedAdPopup)) {
        OnPausedPressed();
    }
}

void GameplayScreen::HandleNoMovesLeft() {
    if (IsActiveAndEnabled()) {
        // Takes the picture now and shares nothing yet. If the player later declines the video,
        // ShowShareMomentOrFeature uses this stored picture without taking another.
        StartRoutine(SnapshotThenShare(false));
    }
    SetActive(m_options, false);
    SetActive(m_highscoreObject, false);
    SetActive(m_outOfMovesUI, true);
    SetTrayEnabled(false);
    // A repeated event while the routine runs starts no second one, which would end the game
    // twice. If the screen is inactive and cannot run routines, the game ends here at once,
    // without banner or continue offer.
    if (IsActiveAndEnabled() && !m_outOfMovesRunning) {
        StartRoutine(OutOfMoves());
    } else if (!m_outOfMovesRunning) {
        SetActive(m_outOfMovesUI, false);
        GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    }
}

Engine::Routine GameplayScreen::OutOfMoves() {
    m_outOfMovesRunning = true;
    // Never inside the no-moves broadcast itself: every handler of it runs before the game ends.
    co_await Engine::NextFrame{};
    const auto* settingsManager = DorixGameSettingsManager::Instance();
    const auto settings = settingsManager != nullptr ? settingsManager->GetGameSettings() : nullptr;
    Engine::Animator* banner = m_outOfMovesAnimator.Get();
    if (settings && settings->outOfMovesIsDisplayed && banner != nullptr &&
        banner->HasState(ANIM_TIMERTEXTANIM)) {
        banner->Play(ANIM_TIMERTEXTANIM);
        co_await Engine::NextFrame{};
        // The reference is checked again on every frame, because the banner may be destroyed or
        // switched off while this waits. Any of those ends the wait, so the game still moves on.
        while (m_outOfMovesAnimator && m_outOfMovesAnimator->IsActiveAndEnabled() &&
               m_outOfMovesAnimator->IsInState(ANIM_TIMERTEXTANIM) &&
               !m_outOfMovesAnimator->IsCurrentStateComplete()) {
            co_await Engine::NextFrame{};
        }
    }
    SetActive(m_outOfMovesUI, false);
    // Cleared before the outcome is chosen. After a continue the board can run out of moves again,
    // and HandleNoMovesLeft must be able to start this routine afresh.
    m_outOfMovesRunning = false;
    // One continue per endless or expert game, and only with a video to pay for it.
    if (m_levelNumber < 0 && !ContinueTaken() && RewardedVideos::CanShow(CONTINUE_VIDEO_LOCATION)) {
        ShowTryAgain();
        co_return;
    }
    // The interstitial comes before the end panel. The event is sent from the step, which also
    // runs when no ad is shown, so the game ends either way.
    RequestInterstitial(GameSettingsUtils::BEFORE_GAME_OVER_POPUP, [] {
        GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
    });
}

// Uses the game over panel with other parts switched on: the continue options in place of the
// title, menu and high score. HandleGameOver swaps them back if the game really ends.
void GameplayScreen::ShowTryAgain() {
    SetActive(m_gameOverTitle, false);
    SetActive(m_outOfMovesUI, false);
    SetActive(m_options, false);
    SetActive(m_highscoreObject, false);
    SetActive(m_noMovesLeftOptions, true);
    SetActive(m_gameOverUI, true);
    if (ScoreBar* scoreBar = m_scoreBar.Get()) {
        scoreBar->AnimateTryAgainScreen();
    }
}

// The game over panel alone is not enough, since it also shows the final result. The continue
// options inside it tell the two apart.
bool GameplayScreen::IsTryAgainShown() const {
    return IsActive(m_gameOverUI) && IsActive(m_noMovesLeftOptions);
}

void GameplayScreen::OnContinuePressed() {
    // A second press while the first waits for its delay or its video would show a second video.
    if (m_continuePending) {
        return;
    }
    // Stopped first so that the countdown cannot run out during the delay or the video that
    // follows.
    if (GameOverWatchVideoWidget* countdown = m_gameOverWatchVideo.Get()) {
        countdown->StopCountdown();
    }
    PlaySound(SFX_BUTTON_POSITIVE);
    m_continuePending = true;
    // Without a running routine nothing would clear the pending flag later, so it is dropped at
    // once and the button stays usable.
    if (IsActiveAndEnabled()) {
        StartRoutine(Continue());
    } else {
        m_continuePending = false;
    }
}

Engine::Routine GameplayScreen::Continue() {
    co_await Engine::WaitSeconds{CONTINUE_DELAY_SECONDS};
    // Marked as used before the video is shown, so a video that fails does not earn a second
    // offer. OutOfMoves is what reads it, not OnContinuePressed, which is why the button still
    // works after the no-connection popup.
    SetContinueTaken(true);
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    // With bomb ads blocked the continue is granted without a video or a connection. The same
    // cleanup follows as after a watched video.
    if (manager != nullptr && manager->ShouldBlockBombAds()) {
        m_continuePending = false;
        SetActive(m_noMovesLeftOptions, false);
        SetActive(m_gameOverUI, false);
        SetTrayEnabled(true);
        StartBombSequence();
        co_return;
    }
    if (!HasInternet()) {
        // The choice stays and the button can be pressed again.
        m_continuePending = false;
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        co_return;
    }
    // Hidden while the video plays. An unfinished video sends the GameOver event, and
    // HandleGameOver brings the panel back with the final result.
    SetActive(m_gameOverUI, false);
    Engine::Ref<GameplayScreen> self(this);
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (GameplayScreen* screen = self.Get()) {
                screen->HandleContinueVideo(static_cast<int>(result));
            }
        },
        CONTINUE_VIDEO_LOCATION);
}

void GameplayScreen::HandleContinueVideo(int result) {
    // Cleared for every result, so the next continue offer is not blocked by this one.
    m_continuePending = false;
    if (static_cast<RewardedVideos::VideoResult>(result) != RewardedVideos::VideoResult::Finished) {
        // Only a video watched to the end pays for the bomb; any other ending ends the game.
        GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::GAME_OVER);
        return;
    }
    Core::Analytics::Dispatcher::SendEvent("ad_video_continue");
    SetActive(m_noMovesLeftOptions, false);
    SetTrayEnabled(true);
    StartBombSequence();
}

// The centre bomb needs its setting. Without settings the bomb that clears a chosen row or column
// is used.
void GameplayScreen::StartBombSequence() {
    const auto settings = Settings();
    if (settings && settings->centreBombContinue) {
        GameplayEvents::SendActivateCentreBombEvent();
    } else {
        GameplayEvents::SendActivateBombEvent();
    }
}

void GameplayScreen::HandleActivateBomb() {
    // The player picks the row or column total to clear.
    SetTrayEnabled(true);
}

void GameplayScreen::HandleActivateCentreBomb() {
    // The board shows its centre bomb a quarter of a second later and clears the middle itself.
    SetTrayEnabled(true);
}

void GameplayScreen::OnNoThanksPressed() {
    // The first flag stops a second press from ending the game twice and is released by OnRetry.
    // The second one blocks the button while a continue is under way, as otherwise the game could
    // end and still receive its bomb.
    if (m_buttonPressed || m_continuePending) {
        return;
    }
    m_buttonPressed = true;
    PlaySound(SFX_BUTTON_POSITIVE);
    GameplayEvents::SendGameOverEvent(true, ScoreBar::GameoverLocation::VIDEO_NO_THANKS);
    Core::Analytics::Dispatcher::SendEvent(GameOverWatchVideoWidget::NO_THANKS_EVENT);
}

void GameplayScreen::ShowDoubleCoinsOffer() {
    GameOverDoubleCoinsWidget* widget = m_gameOverDoubleCoins.Get();
    if (widget == nullptr) {
        return;
    }
    // Hidden first, because an offer from the previous game would otherwise stay visible when this
    // one does not qualify.
    widget->GetGameObject()->SetActive(false);
    const ScoreBar* scoreBar = m_scoreBar.Get();
    const int coins = scoreBar != nullptr ? scoreBar->CoinsEarned() : 0;
    float multiplier = 2.0f;
    if (GameOverDoubleCoinsWidget::CanShowDoubleCoins(coins, multiplier)) {
        widget->GetGameObject()->SetActive(true);
        widget->Configure(coins, multiplier);
    }
}

// The first argument is true when a game really ends and false when the pause menu quits or
// restarts. False only skips the sharing, promotion, competition and coin steps. The panel is
// switched to its final layout in both cases.
void GameplayScreen::HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location) {
    m_gameOverLocation = location;
    if (GameOverWatchVideoWidget* countdown = m_gameOverWatchVideo.Get()) {
        countdown->StopCountdown();
    }
    if (triggerUI) {
        ShowShareMomentOrFeature(location);
        ShowAmbientPromotion();
        SendCompetitionScore();
        ShowDoubleCoinsOffer();
    }
    SetActive(m_noMovesLeftOptions, false);
    SetActive(m_gameOverTitle, true);
    SetActive(m_highscoreObject, m_levelNumber < 0);
    SetActive(m_options, true);
    SetActive(m_gameOverUI, true);
    SetActive(m_outOfMovesUI, false);
    if (ScoreBar* scoreBar = m_scoreBar.Get()) {
        scoreBar->HandleGameOver(triggerUI, location);
    }
}

Engine::Routine GameplayScreen::SnapshotThenShare(bool share) {
    // The board as drawn in this frame.
    co_await Engine::EndOfFrame{};
    if (GridCreator* grid = m_grid.Get()) {
        UI::SnapShot::TakeCanvasSnapshot(
            Engine::RectTransform::Of(grid->GetGameObject()), [this](Engine::PixelBuffer picture) {
                // An empty picture clears the stored one, so the share moment does not show the
                // board of an earlier game.
                m_textureSnap = picture.Width() > 0 && picture.Height() > 0
                                    ? Engine::Sprite::FromPixels(std::move(picture))
                                    : nullptr;
            });
    }
    if (share) {
        ShowShareMoment();
    }
}

void GameplayScreen::ShowShareMomentOrFeature(ScoreBar::GameoverLocation location) {
    // Only negative levels share. A declined video uses the picture taken when the moves ran out,
    // a plain game over takes a new one at the end of the frame, and the pause menu's endings
    // share nothing.
    if (m_levelNumber < 0) {
        if (location == ScoreBar::GameoverLocation::VIDEO_NO_THANKS) {
            ShowShareMoment();
        } else if (location == ScoreBar::GameoverLocation::GAME_OVER && IsActiveAndEnabled()) {
            StartRoutine(SnapshotThenShare(true));
        }
    }
    Engine::GameObject* container = m_crossPromoFeatureContainer.Get();
    // Each hook is tested before it is called, because either may be unset. Then the share moment
    // keeps its place.
    if (container != nullptr && s_promotions.canShowFeature && s_promotions.create &&
        s_promotions.canShowFeature()) {
        if (Engine::GameObject* feature = s_promotions.create(container, true)) {
            m_crossPromotionFeatureObject = feature;
            // The featured promotion takes the share moment's place while it shows.
            SetActive(m_shareMomentContainer, false);
        }
    }
}

void GameplayScreen::ShowShareMoment() {
    Engine::GameObject* container = m_shareMomentContainer.Get();
    // A build without the share moment's template skips it.
    if (container == nullptr || !Engine::Resources::HasTemplate(Dorix::PopupShareMoment::TEMPLATE_PATH)) {
        return;
    }
    // The previous popup is destroyed first, so the container holds one at a time even when no
    // retry came in between.
    if (Engine::GameObject* previous = m_shareMomentGO.Get()) {
        Engine::Object::Destroy(previous);
    }
    const ScoreBar* scoreBar = m_scoreBar.Get();
    Dorix::PopupShareMoment* popup = Dorix::PopupShareMoment::ShowPopup(
        m_textureSnap, scoreBar != nullptr ? scoreBar->Score() : 0, container);
    m_shareMomentGO = popup != nullptr ? popup->GetGameObject() : nullptr;
}

// The ambient promotion is created once and afterwards only shown again, since HideCrossPromotion
// hides it without destroying it.
void GameplayScreen::ShowAmbientPromotion() {
    if (Engine::GameObject* ambient = m_crossPromotionObject.Get()) {
        ambient->SetActive(true);
        return;
    }
    Engine::GameObject* container = m_crossPromotionContainer.Get();
    if (container != nullptr && s_promotions.create) {
        m_crossPromotionObject = s_promotions.create(container, false);
    }
}

// Unlike the ambient promotion, the feature is destroyed, so the next game over decides anew
// whether to create one. The share container comes back because the feature had hidden it.
void GameplayScreen::HideCrossPromotion() {
    SetActive(m_crossPromotionObject, false);
    if (Engine::GameObject* feature = m_crossPromotionFeatureObject.Get()) {
        Engine::Object::Destroy(feature);
    }
    m_crossPromotionFeatureObject = nullptr;
    SetActive(m_shareMomentContainer, true);
}

void GameplayScreen::SendCompetitionScore() {
    const ScoreBar* scoreBar = m_scoreBar.Get();
    const int dorix = scoreBar != nullptr ? scoreBar->GetDorix() : 0;
    // Stays zero if there is no competition to score for. With a target it is set before the score
    // is sent, so that even an immediate reply finds it.
    m_competitionDorix = 0;
    const auto target = SeasonCompetition::GameOverScoreTarget(dorix);
    if (!target || !m_competitionsServer) {
        return;
    }
    m_competitionDorix = dorix;
    m_competitionsServer->SendCompetitionDorixScore({target->competitionId, target->teamId, dorix});
    // Only prepares the widget. It becomes visible once the server has accepted the score, in
    // SendCompetitionScoreSuccess.
    if (GameOverHalloweenDoubleDorixWidget* widget = m_gameOverDoubleDorixHalloween.Get()) {
        widget->Configure(dorix);
    }
}

void GameplayScreen::SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition>) {
    // A score that arrives after a retry belongs to a game that is gone.
    if (m_competitionDorix <= 0 || !IsActive(m_gameOverUI)) {
        return;
    }
    if (GameOverHalloweenDoubleDorixWidget* widget = m_gameOverDoubleDorixHalloween.Get()) {
        widget->GetGameObject()->SetActive(true);
    }
}

void GameplayScreen::OnGameOverRetryPressed() {
    PlaySound(SFX_BUTTON_POSITIVE);
    const int L = m_levelNumber;
    // The pause menu already stops at one life, because restarting there gives up a running game.
    // Here the game is over, so only zero lives stop the retry.
    if (LivesEnabled() && LivesLeft() == 0) {
        DisplayNoLivesPopup();
        return;
    }
    if (L < 0) {
        Core::Analytics::Dispatcher::SendEvent("game_over_retry_pressed");
    } else {
        SendAventureFinishAnalytic("adventure_retry", "game_over");
        const LevelManager* levels = LevelManager::Instance();
        SendAdventureEndAnalytics("retry", levels != nullptr && levels->GetJustCompletedLevel() == L);
    }
    // The new game is set up first and the interstitial asked for last, so the fresh board is
    // ready behind the ad and does not depend on its outcome.
    OnRetry();
    Dorix::PopupShareMoment::HidePopup();
    HideCrossPromotion();
    RequestInterstitialWithSpinner();
}

void GameplayScreen::OnGameOverHomePressed() {
    // A second press while the interstitial plays would ask for another one.
    if (m_leaving || m_homePending) {
        return;
    }
    m_homePending = true;
    const int L = m_levelNumber;
    if (L < 0) {
        SetContinueTaken(false);
    } else {
        SendAventureFinishAnalytic("adventure_home", "game_over");
    }
    Core::Analytics::Dispatcher::SendEvent("pause_menu_quit_pressed");
    if (L >= 0) {
        // The adventure board is reset before leaving.
        GameplayEvents::SendRestartEvent();
    }
    PlaySound(SFX_BUTTON_POSITIVE);
    Engine::Ref<GameplayScreen> self(this);
    // Leaving is the interstitial's follow-up step. Without an ad OnQuit has already run by the
    // time the condition is known.
    if (RequestInterstitial(DEFAULT_INTERSTITIAL, [self] {
            if (GameplayScreen* screen = self.Get()) {
                screen->OnQuit();
            }
        })) {
        // With an ad shown the step may still have run already. Only if the screen is really still
        // waiting is the layout covered.
        if (!m_leaving) {
            SetActive(m_hideAllLayout, true);
        }
    }
    if (L < 0) {
        Core::Analytics::Dispatcher::SendEvent("game_over_home_pressed");
    } else {
        const LevelManager* levels = LevelManager::Instance();
        SendAdventureEndAnalytics("home", levels != nullptr && levels->GetJustCompletedLevel() == L);
    }
}

void GameplayScreen::OnNextLevelPressed() {
    // A second press while the interstitial plays would skip a level.
    if (m_nextLevelPending) {
        return;
    }
    if (LivesEnabled() && LivesLeft() == 0) {
        DisplayNoLivesPopup();
        return;
    }
    PlaySound(SFX_BUTTON_POSITIVE);
    // The level is advanced before the ad, while m_levelNumber keeps the old number until
    // StartNewLevel reads it again.
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->SetNextLevel();
    }
    GridPiece::ResetDiceOnGrid();
    // Set before the request, because the step can run during it and StartNewLevel clears the
    // flag. Setting it afterwards would block the button for good.
    m_nextLevelPending = true;
    Engine::Ref<GameplayScreen> self(this);
    RequestInterstitial(DEFAULT_INTERSTITIAL, [self] {
        if (GameplayScreen* screen = self.Get()) {
            screen->StartNewLevel();
        }
    });
    HideCrossPromotion();
}

void GameplayScreen::StartNewLevel() {
    m_nextLevelPending = false;
    m_levelNumber = GamePlaySaveManager::GetLevelNumber();
    SetActive(m_challengeBanner, true);
    if (Engine::Text* banner = m_challengeBannerText.Get()) {
        const LevelManager* levels = LevelManager::Instance();
        const auto level = levels != nullptr ? levels->GetCurrentLevel() : nullptr;
        // The first star threshold is the target: with thresholds 100, 200 and 300 the banner asks
        // for 100. A missing level or an empty list gives 0.
        const int target = level && level->starThresholds && !level->starThresholds->empty()
                               ? level->starThresholds->front()
                               : 0;
        std::string text = TextManager::Get(TARGET_SCORE);
        // Only the first placeholder is replaced, and 3 is its length in characters. With a target
        // of 100, "Reach {0}" becomes "Reach 100". A text without a placeholder is shown
        // unchanged.
        if (const auto at = text.find("{0}"); at != std::string::npos) {
            text.replace(at, 3, std::to_string(target));
        }
        banner->SetText(text);
    }
    PlaySound(SFX_CHALLENGE_START);
    Engine::Ref<GameplayScreen> self(this);
    PlayThen(m_challengeAnimator, ANIM_TARGET_SCORE_IN, [self] {
        if (GameplayScreen* screen = self.Get()) {
            SetActive(screen->m_challengeBanner, false);
        }
    });
    // The new grid is built before the Restart event, so the event's handlers meet the new level's
    // board and not the old one. The score bar is reloaded after both.
    if (GridCreator* grid = m_grid.Get()) {
        grid->GenerateGrid();
    }
    GameplayEvents::SendRestartEvent();
    SetActive(m_gameOverUI, false);
    if (ScoreBar* scoreBar = m_scoreBar.Get()) {
        scoreBar->Reload();
    }
    SendAdventureEndAnalytics("next_level", true);
}
