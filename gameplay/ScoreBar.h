#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Vector2.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace Engine

// The score of the game in progress on the gameplay screen: one point per cleared die, the turn's
// bonuses through a queue of animations, the stars of adventure levels, the score of every undo slot,
// and the record of the end of a game.
class ScoreBar : public Core::Utils::BaseBehaviour {
public:
    // Where a game ended.
    enum class GameoverLocation {
        GAME_OVER = 0,
        PAUSE_QUIT = 1,
        PAUSE_RETRY = 2,
        VIDEO_NO_THANKS = 3,
        CHALLENGE_COMPLETE = 4,
    };

    static constexpr int FIRST_STAR = 0;
    static constexpr int SECOND_STAR = 1;
    static constexpr int THIRD_STAR = 2;
    static constexpr int MAX_SCORE_SOUND_INDEX = 4;
    static constexpr const char* COINS_PER_POINTS_DESCRIPTION = "Coins per points";
    static constexpr const char* UNDO_COINS_DESCRIPTION = "Undo remove coins earned";
    static constexpr std::array<const char*, MAX_SCORE_SOUND_INDEX + 1> SCORE_SOUNDS = {
        "TenMadePhase5-1", "TenMadePhase5-2", "TenMadePhase5-3", "TenMadePhase5-4", "TenMadePhase5-5"};

    static constexpr const char* ANIM_BOARDCLEARED1 = "BoardCleared1";
    static constexpr const char* ANIM_COMBO = "Combo";
    static constexpr const char* ANIM_MULTILINE = "MultiLine";
    static constexpr const char* ANIM_GAMEOVERNEWHIGHSCORE2 = "GameOverNewHighScore2";
    static constexpr const char* ANIM_GAMEOVER2 = "GameOver2";
    static constexpr const char* ANIM_CHALLENGEFAILED = "ChallengeFailed";
    static constexpr const char* ANIM_CHALLENGECOMPLETE = "ChallengeComplete";
    static constexpr const char* ANIM_CHALLENGELIFELOST = "ChallengeLifeLost";
    static constexpr const char* ANIM_SCORESPLAT = "ScoreSplat";
    static constexpr const char* ANIM_SCORESCALE = "ScoreScale";
    static constexpr const char* ANIM_SCORESPLATFADE = "ScoreSplatFade";
    static constexpr const char* ANIM_CHALLENGESTAR = "ChallengeStar";
    static constexpr const char* ANIM_CHALLENGESTARSTARTSTATE = "ChallengeStarStartState";
    static constexpr const char* ANIM_TARGETSTARMESSAGEIN = "TargetStarMessageIN";
    static constexpr const char* SFX_GAMEOVER = "GameOver";
    static constexpr const char* SFX_NEWHIGHSCORE = "NewHighScore";
    static constexpr const char* SFX_YOUWIN = "YouWin";
    static constexpr const char* SFX_STARAWARDED1 = "StarAwarded1";
    static constexpr const char* SFX_LIFELOST = "LifeLost";
    // Without an animator state to wait for, the life-lost view holds the panel's buttons this long.
    static constexpr float LIFE_LOST_SHOW_SECONDS = 1.0f;
    static constexpr const char* COMBO_MULTIPLIER_KEY = "GameplayScreen.ComboMultiplier";
    static constexpr const char* MULTI_LINE_KEY = "GameplayScreen.MultiLine";
    static constexpr const char* COMBO_KEY = "GameplayScreen.Combo";
    static constexpr const char* BOARD_CLEARED_KEY = "GameplayScreen.BoardCleared";
    // Without an animator state to wait for, a bonus shows this long.
    static constexpr float BONUS_SHOW_SECONDS = 0.6f;

    // Where cleared dice fly: the score text on the screen, taken when the score bar starts.
    static Engine::Vector2 GetPosition() { return s_position; }
    // The bonus queue is playing; the turn and the pieces wait while it is.
    static bool IsAnimating() { return s_animating; }

    int Score() const { return m_score; }
    int CoinsEarned() const { return m_coinsEarned; }
    int GetDorix() const { return m_dorix; }
    int GetBestScore() const { return m_bestScore; }
    int GetCurrentStarsEarned() const { return m_starsEarned; }
    bool IsGameOver() const { return m_gameOver; }
    bool DidAchieveComboLastTurn() const { return m_tenComboThisTurn > 0; }
    bool DidAchieveMulitLineLastTurn() const { return m_multilinesMadeThisTurn > 0; }

    // A new level starts (and the score bar's own creation): the level's texts, and the game of the
    // current undo slot restored or a new one.
    void Reload();
    // Records the end of the game and shows its result; called by the gameplay screen.
    void HandleGameOver(bool triggerUI, GameoverLocation location);
    void SendGameOverAdEvents() const;
    void SendChallengeCompleteAdEvents() const;
    void SendGameOverAnalytics(GameoverLocation location) const;
    void AnimateTryAgainScreen();
    // Milliseconds played, over every play segment of this game and in the current one.
    int64_t GetCumulativeGameLength() const;
    int64_t GetCurrentGameLength() const;
    void ResetTimedAd();
    // The best stars of every adventure level below the highest unlocked one.
    int StarsCount() const;

    // The score text: where dice fly, and what shows the score.
    void SetScoreTarget(Engine::RectTransform* target);
    // Shows the score wherever the screen wants it.
    void SetScoreChanged(std::function<void(int)> onChanged) { m_onScoreChanged = std::move(onChanged); }

    // Set in the template; any may be missing.
    Engine::Ref<Engine::Text> m_scoreText;
    Engine::Ref<Engine::Text> m_bestScoreText;
    Engine::Ref<Engine::Text> m_gameOverScoreText;
    Engine::Ref<Engine::Text> m_gameOverBestScoreText;
    // Shown on the game-over panel when the game beat the best score.
    Engine::Ref<Engine::GameObject> m_newHighScoreUI;
    Engine::Ref<Engine::Text> m_challengeTarget;
    Engine::Ref<Engine::Text> m_bonusAmount;
    // Names the bonus being shown.
    Engine::Ref<Engine::Text> m_bonusLabel;
    // The multiplier text and its two shadows.
    std::vector<Engine::Ref<Engine::Text>> m_bonusMultiplier;
    Engine::Ref<Engine::Animator> m_gameOverAnimator;
    Engine::Ref<Engine::Animator> m_splatAnimator;
    Engine::Ref<Engine::Animator> m_ChallengeIntroAnimator;
    Engine::Ref<Engine::Animator> m_challengeStarsAnimator;
    Engine::Ref<Engine::Animator> m_bonusAnimator;
    Engine::Ref<Engine::GameObject> m_bonusObject;
    Engine::Ref<Engine::GameObject> m_crown;
    Engine::Ref<Engine::GameObject> m_challengeStars;
    Engine::Ref<Engine::GameObject> m_bestScoreUI;
    Engine::Ref<Engine::GameObject> m_collectionButton;
    Engine::Ref<Engine::GameObject> m_lifeLostUI;
    Engine::Ref<Engine::Text> m_livesBeforeText;
    Engine::Ref<Engine::Text> m_livesAfterText;
    Engine::Ref<Engine::GameObject> m_restart;
    Engine::Ref<Engine::GameObject> m_nextLevel;
    Engine::Ref<Engine::GameObject> m_homeLifeMarker;
    Engine::Ref<Engine::GameObject> m_restartLifeMarker;
    Engine::Ref<Engine::Text> m_debugDorixText;
    Engine::Ref<Engine::Button> m_homeButton;
    Engine::Ref<Engine::Button> m_restartButton;
    std::vector<Engine::Ref<Engine::GameObject>> m_stars;
    std::vector<Engine::Ref<Engine::Text>> m_starRequirements;
    std::vector<Engine::Ref<Engine::RectTransform>> m_targetBars;

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    enum class Bonus { MULTI_LINE, COMBO, EMPTY_BOARD };

    void Restart();
    void Save(int undoLevel);
    void Undo(int undoLevel);
    // A coin change in the ledger.
    static void RecordCoins(int amount, const char* description);
    void AddScore(int points);
    void UpdateTargetBars(int delta);
    void HandleTurnStart();
    void HandleTenMade();
    void HandleStartProcessCombos();
    void HandleNoMovesLeft();
    void HandleTrayShuffled(bool coins, int cost, int dice);
    void HandleActivateBomb();
    void HandleActivateCentreBomb();
    void PlayNextAnim();
    Engine::Routine PlayBonus(Bonus bonus);
    Engine::Routine FadeSplat(int pointsSeen);
    void ShowScore();
    void StoreGameTime();
    void StoreTurnsCompleted();
    // The per-game counters that changed since they were last stored.
    void StoreCounters();
    void RestoreCounters();
    void LoseLife(bool triggerUI);
    Engine::Routine ShowLifeLost();
    // The current level's star thresholds; empty when it has none.
    std::vector<int32_t> Thresholds() const;
    bool HasTargets() const;

    static inline Engine::Vector2 s_position;
    static inline bool s_animating = false;

    Engine::Ref<Engine::RectTransform> m_scoreTarget;
    std::function<void(int)> m_onScoreChanged;
    std::deque<Bonus> m_animsToPlay;
    std::vector<Engine::Vector2> m_targetParentBarsSize;
    double m_lastCombo = 0.0;
    int64_t m_timeStampStarted = 0;
    int64_t m_currentSessionStarted = 0;
    int m_scoreThisTurn = 0;
    int m_multilinesMadeThisTurn = -1;
    int m_tenComboThisTurn = -1;
    int m_dorix = 0;
    int m_coinsEarned = 0;
    int m_score = 0;
    int m_bestScore = 0;
    int m_undosUsed = 0;
    int m_shufflesUsed = 0;
    int m_dorixMade = 0;
    int m_gamesPlayed = 0;
    bool m_newSplat = false;
    // Points seen by the splat, so a fade waits for the last of a run.
    int m_splatPoints = 0;
    bool m_challengeComplete = false;
    bool m_gameOver = false;
    bool m_bombUsed = false;
    int64_t m_previousGameTime = 0;
    int m_starsEarned = 0;
    int m_nMultiLines = 0;
    int m_nCombos = 0;
    int m_nBoardClears = 0;
    int m_turnsCompleted = 0;
    int m_levelNumber = -1;
    // The counters as the key-value store holds them, so a turn writes only what changed.
    std::array<int, 7> m_storedCounters{};
    bool m_countersKnown = false;
};
