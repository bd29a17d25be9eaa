/*
 * Runs the score of a game: adds points, pays coins for them, fills the star bars, keeps undo
 * slots and settles the result at the end. Control comes mostly through gameplay events subscribed
 * at creation. A turn start resets the per-turn counts, tens feed them, and the combo step queues
 * bonuses that play one by one and send their points back as ordinary score events. Negative level
 * numbers run with a best score and crown, zero and up as challenges with stars. The animating
 * flag is static, so it outlives the object and must be cleared whenever the bonus queue is
 * dropped.
 */
#include "gameplay/ScoreBar.h"

#include "engagement/DorixRateAppManager.h"
#include "engagement/FacebookHelper.h"
#include "engagement/MenuObserver.h"

#include "backend/MutationHistoryManager.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/LivesManager.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelTile.h"
#include "gameplay/ScoreRules.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioManager.h"
#include "shell/DorixBootstrap.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/TextManager.h"

#include <algorithm>
#include <charconv>

using Core::Utils::HapticFeedbackManager;
using Core::Utils::SaveDataManager;

namespace {

constexpr const char* XMAS_COMPETITION_ACTIVE = SaveKeys::Competition::XMAS_COMPETITION_ACTIVE;
constexpr const char* XMAS_COMPETITION_PERSONAL_PROGRESS =
    SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS;

// Null both without a manager and when the manager returns no settings, so every caller tests the
// result before reading a field and falls back to its own default.
std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

// Missing or negative settings count as zero undos, so the slot loop in Restart still runs once,
// for slot 0.
int NumUndos() {
    const auto settings = Settings();
    return settings ? std::max(settings->numUndos, 0) : 0;
}

void PlaySound(const char* name) {
    // Only through the manager the boot made: a sound never creates one.
    if (!Core::Audio::AudioManager::IsInitialized()) {
        return;
    }
    if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
        audio->PlayOneShot(name, Core::Audio::AudioManager::CHANNEL_SFX, 1.0f);
    }
}

// The small setters below all accept an empty reference and then do nothing, so a template may
// leave out any label, object, animator or button without the callers having to check.
void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* label = text.Get()) {
        label->SetText(value);
    }
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.Get()) {
        target->SetActive(active);
    }
}

// A state the animator does not have is skipped, so callers can ask for an animation without
// knowing which template is loaded.
void Play(const Engine::Ref<Engine::Animator>& animator, const std::string& state) {
    Engine::Animator* target = animator.Get();
    if (target != nullptr && target->HasState(state)) {
        target->Play(state);
    }
}

// Key part for values kept once per level, such as the game time and the high score. Values that
// can be undone add the undo slot to the key through the two-argument SubKey.
std::string Level(int levelNumber) {
    return GamePlaySaveManager::SubKey(levelNumber);
}

// Gives null instead of creating the manager, so reward checks are simply left out while no theme
// manager exists.
ThemeManager* Themes() {
    return ThemeManager::IsInitialized() ? ThemeManager::Instance() : nullptr;
}

void SetInteractable(const Engine::Ref<Engine::Button>& button, bool interactable) {
    if (Engine::Button* target = button.Get()) {
        target->SetInteractable(interactable);
    }
}

// The position is the contract: StoreCounters builds its values and RestoreCounters reads them
// back in exactly this order. A key added or moved here must be moved in both, or one counter is
// saved under the name of another.
constexpr std::array<const char*, 7> COUNTER_KEYS = {
    SaveKeys::Plain::DORIX_MADE,    SaveKeys::Plain::UNDOS_USED, SaveKeys::Plain::SHUFFLES_USED,
    SaveKeys::Plain::BOMB_USED,     SaveKeys::Plain::N_COMBOS,   SaveKeys::Plain::N_MULTI_LINES,
    SaveKeys::Plain::N_BOARD_CLEARS};

} // namespace

void ScoreBar::SetScoreTarget(Engine::RectTransform* target) {
    m_scoreTarget = target;
}

void ScoreBar::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::NoMovesLeft.Subscribe<&ScoreBar::HandleNoMovesLeft>(this);
    GameplayEvents::TurnStarted.Subscribe<&ScoreBar::HandleTurnStart>(this);
    GameplayEvents::TenMade.Subscribe<&ScoreBar::HandleTenMade>(this);
    GameplayEvents::AddToScore.Subscribe<&ScoreBar::AddScore>(this);
    GameplayEvents::Restart.Subscribe<&ScoreBar::Restart>(this);
    GameplayEvents::Save.Subscribe<&ScoreBar::Save>(this);
    GameplayEvents::Undo.Subscribe<&ScoreBar::Undo>(this);
    GameplayEvents::TrayShuffled.Subscribe<&ScoreBar::HandleTrayShuffled>(this);
    GameplayEvents::ActivateBomb.Subscribe<&ScoreBar::HandleActivateBomb>(this);
    GameplayEvents::ActivateCentreBomb.Subscribe<&ScoreBar::HandleActivateCentreBomb>(this);
    GameplayEvents::StartProcessCombos.Subscribe<&ScoreBar::HandleStartProcessCombos>(this);
    // Measured before Reload, because in a challenge level Reload goes through Restart to
    // UpdateTargetBars, which needs these widths. A missing bar or parent still pushes a zero
    // size, so index i here stays the size for bar i.
    m_targetParentBarsSize.clear();
    for (const Engine::Ref<Engine::RectTransform>& bar : m_targetBars) {
        const Engine::RectTransform* rect = bar.Get();
        const Engine::RectTransform* parent = rect != nullptr ? rect->GetParentRect() : nullptr;
        m_targetParentBarsSize.push_back(parent != nullptr ? parent->GetSize() : Engine::Vector2::Zero());
    }
    Reload();
    if (Engine::Text* debug = m_debugDorixText.Get()) {
        debug->GetGameObject()->SetActive(false);
    }
}

// Publishes the position of the score in the static s_position. The explicit target comes first,
// then the score text, then this object's own rect, so there is a position even in a template
// without the first two.
void ScoreBar::OnStarted() {
    BaseBehaviour::OnStarted();
    Engine::RectTransform* target = m_scoreTarget.Get();
    if (target == nullptr && m_scoreText) {
        target = m_scoreText->GetRectTransform();
    }
    if (target == nullptr) {
        target = Engine::RectTransform::Of(GetGameObject());
    }
    s_position = target->GetPosition();
    m_levelNumber = GamePlaySaveManager::GetLevelNumber();
}

// Mirrors the subscriptions of OnCreated one for one. A handler added there needs its line here,
// or the event would keep calling into a destroyed object.
void ScoreBar::OnDestroyed() {
    GameplayEvents::NoMovesLeft.Unsubscribe<&ScoreBar::HandleNoMovesLeft>(this);
    GameplayEvents::TurnStarted.Unsubscribe<&ScoreBar::HandleTurnStart>(this);
    GameplayEvents::TenMade.Unsubscribe<&ScoreBar::HandleTenMade>(this);
    GameplayEvents::AddToScore.Unsubscribe<&ScoreBar::AddScore>(this);
    GameplayEvents::Restart.Unsubscribe<&ScoreBar::Restart>(this);
    GameplayEvents::Save.Unsubscribe<&ScoreBar::Save>(this);
    GameplayEvents::Undo.Unsubscribe<&ScoreBar::Undo>(this);
    GameplayEvents::TrayShuffled.Unsubscribe<&ScoreBar::HandleTrayShuffled>(this);
    GameplayEvents::ActivateBomb.Unsubscribe<&ScoreBar::HandleActivateBomb>(this);
    GameplayEvents::ActivateCentreBomb.Unsubscribe<&ScoreBar::HandleActivateCentreBomb>(this);
    GameplayEvents::StartProcessCombos.Unsubscribe<&ScoreBar::HandleStartProcessCombos>(this);
    // The game time is written here only when the screen closes while the app goes on running; the
    // turn count is written in both cases.
    if (!DorixBootstrap::IsAppQuitting()) {
        StoreGameTime();
    }
    StoreTurnsCompleted();
    // A queue cut short by the screen closing must not hold the next board's turns.
    m_animsToPlay.clear();
    s_animating = false;
    BaseBehaviour::OnDestroyed();
}

// Pausing banks the time and the turns, resuming reads them back and starts a new session. The
// time spent in the background therefore belongs to neither part of the sum in
// GetCumulativeGameLength.
void ScoreBar::OnAppPause(bool paused) {
    BaseBehaviour::OnAppPause(paused);
    if (paused) {
        StoreGameTime();
        StoreTurnsCompleted();
        return;
    }
    m_turnsCompleted =
        Engine::KeyValueStore::Current().GetInt(SaveKeys::Plain::TURNS_COMPLETED, m_turnsCompleted);
    const std::string stored =
        GamePlaySaveManager::GetString(GamePlaySaveManager::GAME_TIME, Level(m_levelNumber), "0");
    int64_t previous = 0;
    const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), previous);
    // The whole text has to be one number that fits: "12000" gives 12000, while an empty text,
    // "12x" or an overflow gives 0 and the count starts afresh.
    m_previousGameTime = ec == std::errc() && end == stored.data() + stored.size() ? previous : 0;
    m_currentSessionStarted = Engine::Time::EpochMillis();
}

// Written at pauses and on leaving rather than per turn: every store write reaches the disk, and
// the rotate tutorial can wait for the next game to see the count.
void ScoreBar::StoreTurnsCompleted() {
    Engine::KeyValueStore::Current().SetInt(SaveKeys::Plain::TURNS_COMPLETED, m_turnsCompleted);
}

void ScoreBar::StoreCounters() {
    const std::array<int, COUNTER_KEYS.size()> counters = {m_dorixMade,        m_undosUsed, m_shufflesUsed,
                                                           m_bombUsed ? 1 : 0, m_nCombos,   m_nMultiLines,
                                                           m_nBoardClears};
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    // Every write reaches the disk, and most turns change none of these.
    for (std::size_t i = 0; i < counters.size(); ++i) {
        // Until the first store or restore the saved values are unknown, so all seven keys are
        // written. After that a change to the combo count alone writes one key.
        if (!m_countersKnown || counters[i] != m_storedCounters[i]) {
            store.SetInt(COUNTER_KEYS[i], counters[i]);
        }
    }
    m_storedCounters = counters;
    m_countersKnown = true;
}

// Fills the counters from the store and remembers them as already stored, so the next
// StoreCounters writes only what has changed since. The turn count is read here too but sits
// outside the array, because it is saved at other moments.
void ScoreBar::RestoreCounters() {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    std::array<int, COUNTER_KEYS.size()> counters{};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        counters[i] = store.GetInt(COUNTER_KEYS[i], 0);
    }
    m_dorixMade = counters[0];
    m_undosUsed = counters[1];
    m_shufflesUsed = counters[2];
    // Stored as 1 or 0; any other number reads as no bomb used.
    m_bombUsed = counters[3] == 1;
    m_nCombos = counters[4];
    m_nMultiLines = counters[5];
    m_nBoardClears = counters[6];
    m_turnsCompleted = store.GetInt(SaveKeys::Plain::TURNS_COMPLETED, 0);
    m_storedCounters = counters;
    m_countersKnown = true;
}

void ScoreBar::StoreGameTime() {
    GamePlaySaveManager::SetString(GamePlaySaveManager::GAME_TIME, Level(m_levelNumber),
                                   std::to_string(GetCumulativeGameLength()));
}

// Milliseconds banked by earlier sessions plus those of the running one: 90000 banked and a
// session begun 5000 ago give 95000. After StoreGameTime has saved this sum, the session start
// must be set anew together with the banked part, as OnAppPause does, or the same stretch is
// counted twice.
int64_t ScoreBar::GetCumulativeGameLength() const {
    return m_previousGameTime + Engine::Time::EpochMillis() - m_currentSessionStarted;
}

int64_t ScoreBar::GetCurrentGameLength() const {
    return Engine::Time::EpochMillis() - m_currentSessionStarted;
}

// Starts the two popup measures again, each only if its own setting is on. For the time, the
// banked part, the stored text and the session start are reset together; leaving one out would
// bring the old time back at the next sum or resume.
void ScoreBar::ResetTimedAd() {
    const auto settings = Settings();
    if (settings && settings->useDicePlacedForTimedAdPopup) {
        m_turnsCompleted = 0;
        StoreTurnsCompleted();
    }
    if (settings && settings->useGameTimeForTimedAdPopup) {
        m_previousGameTime = 0;
        GamePlaySaveManager::SetString(GamePlaySaveManager::GAME_TIME, Level(m_levelNumber), "0");
        m_currentSessionStarted = Engine::Time::EpochMillis();
    }
}

// Returns a copy, empty when there is no manager, no current level or no thresholds. Callers must
// check the size before indexing.
std::vector<int32_t> ScoreBar::Thresholds() const {
    const LevelManager* levels = LevelManager::Instance();
    const auto level = levels != nullptr ? levels->GetCurrentLevel() : nullptr;
    return level && level->starThresholds ? *level->starThresholds : std::vector<int32_t>{};
}

// A first threshold of zero or less counts as no targets, the same test UpdateTargetBars and
// AddScore make before they award anything.
bool ScoreBar::HasTargets() const {
    const std::vector<int32_t> thresholds = Thresholds();
    return !thresholds.empty() && thresholds[FIRST_STAR] > 0;
}

// The one place that pushes the score outward: both labels and the optional listener get the same
// value, so code that changes m_score calls this afterwards.
void ScoreBar::ShowScore() {
    SetText(m_scoreText, std::to_string(m_score));
    SetText(m_debugDorixText, std::to_string(m_dorix));
    if (m_onScoreChanged) {
        m_onScoreChanged(m_score);
    }
}

// Brings the bar in line with the current level. Negative levels continue the saved game once the
// first-time tutorial is complete; every other case starts from zero through Restart. The labels
// are written last, when the values are final.
void ScoreBar::Reload() {
    s_animating = false;
    m_animsToPlay.clear();
    const std::vector<int32_t> thresholds = Thresholds();
    // Stops at the shorter of the two lists, so a level with fewer thresholds than labels leaves
    // the remaining labels as they are.
    for (std::size_t i = 0; i < m_starRequirements.size() && i < thresholds.size(); ++i) {
        SetText(m_starRequirements[i], std::to_string(thresholds[i]));
    }

    m_levelNumber = GamePlaySaveManager::GetLevelNumber();
    const int L = m_levelNumber;
    SetActive(m_crown, L < 0);
    SetActive(m_bestScoreUI, L < 0);
    SetActive(m_collectionButton, L < 0);
    SetActive(m_challengeStars, L >= 0);
    SetActive(m_lifeLostUI, false);
    SetActive(m_homeLifeMarker, false);
    SetActive(m_restartLifeMarker, false);
    if (Engine::Button* home = m_homeButton.Get()) {
        home->SetInteractable(true);
    }
    if (Engine::Button* restart = m_restartButton.Get()) {
        restart->SetInteractable(true);
    }
    m_challengeComplete = false;

    // Both outlive a level: the gameplay save keeps an adventure level's values for that level only,
    // so they are read from and written to the stored bucket in every mode.
    m_gamesPlayed = SaveDataManager::GetInt(GamePlaySaveManager::GAMES_PLAYED, 0);
    // Tells which undo slot holds the latest state; score, tens and coins are all read from that
    // slot below, so the three belong to the same moment.
    const int undoLevel = GamePlaySaveManager::GetInt(GamePlaySaveManager::CURRENT_UNDO, Level(L), 0);
    m_bestScore = SaveDataManager::GetInt(GamePlaySaveManager::HIGHSCORE, Level(L), 0);

    if (L < 0 && LevelManager::GetFTUECompeleted()) {
        const std::string slot = GamePlaySaveManager::SubKey(L, undoLevel);
        m_score = GamePlaySaveManager::GetInt(GamePlaySaveManager::TEMP_SCORE, slot, 0);
        m_dorix = GamePlaySaveManager::GetInt(GamePlaySaveManager::TEMP_DORIX, slot, 0);
        m_coinsEarned = GamePlaySaveManager::GetInt(GamePlaySaveManager::COINS_EARNED, slot, 0);
        m_gameOver = false;
        RestoreCounters();
    } else {
        Restart();
    }

    // Goes to the analytics as the start of the game. Unlike the session start it is not moved by
    // a pause or by ResetTimedAd.
    m_timeStampStarted = Engine::Time::EpochMillis();
    // Read after the branch above, since Restart may just have set the stored time to "0" through
    // ResetTimedAd.
    const std::string stored = GamePlaySaveManager::GetString(GamePlaySaveManager::GAME_TIME, Level(L), "0");
    int64_t previous = 0;
    const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), previous);
    m_previousGameTime = ec == std::errc() && end == stored.data() + stored.size() ? previous : 0;
    m_currentSessionStarted = Engine::Time::EpochMillis();

    ShowScore();
    SetText(m_bestScoreText, std::to_string(m_bestScore));

    // With targets the best score label shows the first star's threshold instead, so this has to
    // come after the best score was written to it.
    if (HasTargets()) {
        SetText(m_challengeTarget, std::to_string(thresholds[FIRST_STAR]));
        SetText(m_bestScoreText, std::to_string(thresholds[FIRST_STAR]));
        Play(m_ChallengeIntroAnimator, ANIM_TARGETSTARMESSAGEIN);
    }
}

// Zeroes the game in memory and in the save. The level number is read again first, because the
// slots cleared below are keyed by it.
void ScoreBar::Restart() {
    m_levelNumber = GamePlaySaveManager::GetLevelNumber();
    const int L = m_levelNumber;
    const int numUndos = NumUndos();
    // Inclusive on purpose: slot 0 is the current state and each undo adds one more, so three
    // undos mean slots 0 to 3. Stopping one short would leave an old score to be undone into.
    for (int i = 0; i <= numUndos; ++i) {
        const std::string slot = GamePlaySaveManager::SubKey(L, i);
        GamePlaySaveManager::SetInt(GamePlaySaveManager::TEMP_SCORE, slot, 0);
        GamePlaySaveManager::SetInt(GamePlaySaveManager::TEMP_DORIX, slot, 0);
    }
    m_score = 0;
    m_dorix = 0;
    m_coinsEarned = 0;
    m_dorixMade = 0;
    m_undosUsed = 0;
    m_shufflesUsed = 0;
    m_nMultiLines = 0;
    m_nCombos = 0;
    m_nBoardClears = 0;
    m_turnsCompleted = 0;
    m_bombUsed = false;
    m_challengeComplete = false;
    m_gameOver = false;
    m_starsEarned = 0;
    m_animsToPlay.clear();
    s_animating = false;
    StoreCounters();
    ShowScore();
    ResetTimedAd();
    if (L >= 0) {
        Play(m_challengeStarsAnimator, ANIM_CHALLENGESTARSTARTSTATE);
        // A delta of zero only resizes the bars. No threshold lies between the old and the new
        // score, so no star is won or lost.
        UpdateTargetBars(0);
    }
    // Writes the fresh state to slot 0, including the coins, which the loop above does not touch.
    Save(0);
}

// Stores what Undo needs to go back: score, tens and coins paid, all under one slot key. Values
// added here must also be read in Undo and Reload.
void ScoreBar::Save(int undoLevel) {
    const std::string slot = GamePlaySaveManager::SubKey(m_levelNumber, undoLevel);
    GamePlaySaveManager::SetInt(GamePlaySaveManager::TEMP_SCORE, slot, m_score);
    GamePlaySaveManager::SetInt(GamePlaySaveManager::TEMP_DORIX, slot, m_dorix);
    GamePlaySaveManager::SetInt(GamePlaySaveManager::COINS_EARNED, slot, m_coinsEarned);
}

// Goes back to the state saved in the given slot. The usage counters are left as they are, apart
// from the undo itself being counted, so they describe what the player did rather than what
// remains on the board.
void ScoreBar::Undo(int undoLevel) {
    const int oldScore = m_score;
    const std::string slot = GamePlaySaveManager::SubKey(m_levelNumber, undoLevel);
    m_score = GamePlaySaveManager::GetInt(GamePlaySaveManager::TEMP_SCORE, slot, 0);
    m_dorix = GamePlaySaveManager::GetInt(GamePlaySaveManager::TEMP_DORIX, slot, 0);
    ShowScore();
    // The coins of the undone points are taken back.
    const int coinsEarned = GamePlaySaveManager::GetInt(GamePlaySaveManager::COINS_EARNED, slot, 0);
    // With 12 coins paid so far and 10 in the slot, -2 is recorded. An equal or higher slot value
    // records nothing.
    if (m_coinsEarned > coinsEarned) {
        RecordCoins(coinsEarned - m_coinsEarned, UNDO_COINS_DESCRIPTION);
    }
    m_coinsEarned = coinsEarned;
    ++m_undosUsed;
    StoreCounters();
    // The delta is negative when points were taken away, which is what makes UpdateTargetBars show
    // a lost star.
    UpdateTargetBars(m_score - oldScore);
}

void ScoreBar::RecordCoins(int amount, const char* description) {
    CoinAccount::Record(amount, description);
}

// The entry for all points, placed dice and bonuses alike. Once the game is over points are
// dropped, until a bomb or a restart clears the flag.
void ScoreBar::AddScore(int points) {
    if (m_gameOver) {
        return;
    }
    m_score += points;
    m_scoreThisTurn += points;

    const auto settings = Settings();
    const float pointsPerCoin = settings && settings->coinShop ? settings->coinShop->pointsPerCoin : 0.0f;
    if (pointsPerCoin > 0.0f) {
        // Coins are worked out from the whole score and only the difference is paid. If the score
        // is now worth 12 and 10 were paid, 2 are recorded; converting each small gain by itself
        // could lose its fraction every time.
        const int coins = ScoreRules::CoinsForScore(m_score, pointsPerCoin);
        if (coins - m_coinsEarned > 0) {
            RecordCoins(coins - m_coinsEarned, COINS_PER_POINTS_DESCRIPTION);
        }
        m_coinsEarned = coins;
    }

    // The sound climbs with the points of the turn: 1 point plays entry 0, 2 points entry 1, and
    // anything above the maximum index stays on the last entry. The upper check comes first so the
    // index below cannot run past the table.
    if (m_scoreThisTurn > MAX_SCORE_SOUND_INDEX) {
        PlaySound(SCORE_SOUNDS[MAX_SCORE_SOUND_INDEX]);
        HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.Trigger(true);
    } else if (m_scoreThisTurn > 0) {
        PlaySound(SCORE_SOUNDS[static_cast<std::size_t>(m_scoreThisTurn - 1)]);
        HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.Trigger(m_scoreThisTurn != MAX_SCORE_SOUND_INDEX);
    }

    ShowScore();
    // Raised before the fade routine starts, so the number handed over stands for this very gain
    // and a later one makes it outdated.
    ++m_splatPoints;
    if (m_newSplat) {
        Play(m_splatAnimator, ANIM_SCORESCALE);
        if (IsActiveAndEnabled()) {
            StartRoutine(FadeSplat(m_splatPoints));
        }
    } else {
        Play(m_splatAnimator, ANIM_SCORESPLAT);
    }
    m_newSplat = true;

    if (ThemeManager* themes = Themes()) {
        themes->CheckPointsReward(m_score);
    }

    const std::vector<int32_t> thresholds = Thresholds();
    // The first star makes the challenge count as won but play goes on for more stars. Once it is
    // won, reaching the third threshold ends the game from here; a level without a positive third
    // threshold is not ended this way.
    if (m_challengeComplete) {
        if (thresholds.size() > THIRD_STAR && thresholds[THIRD_STAR] > 0 &&
            m_score >= thresholds[THIRD_STAR]) {
            GameplayEvents::SendGameOverEvent(true, GameoverLocation::CHALLENGE_COMPLETE);
            SendChallengeCompleteAdEvents();
        }
    } else if (!thresholds.empty() && thresholds[FIRST_STAR] > 0 && m_score >= thresholds[FIRST_STAR]) {
        m_challengeComplete = true;
    }
    UpdateTargetBars(points);
}

// Level numbers count from zero and the event names from one, so level 4 is the fifth challenge.
// Other levels send nothing.
void ScoreBar::SendChallengeCompleteAdEvents() const {
    constexpr std::pair<int, const char*> LEVELS[] = {{4, "complete_challange_5"},
                                                      {9, "complete_challange_10"},
                                                      {14, "complete_challange_15"},
                                                      {19, "complete_challange_20"}};
    for (const auto& [level, event] : LEVELS) {
        if (m_levelNumber == level) {
            Core::Analytics::Dispatcher::SendAdEvent(event);
        }
    }
}

void ScoreBar::SendGameOverAdEvents() const {
    // Nested: each one only when the one before it went.
    constexpr std::pair<int, const char*> SCORES[] = {
        {100, "score_100_or_more"},   {200, "score_200_or_more"},  {300, "score_300_or_more"},
        {500, "score_500_or_more"},   {750, "score_750_or_more"},  {1000, "score_1000_or_more"},
        {1500, "score_1500_or_more"}, {2000, "score_2000_or_more"}};
    for (const auto& [above, event] : SCORES) {
        // The list must stay in rising order, as the first miss ends the loop: a score of 250
        // sends the events for 100 and 200 and stops at 300.
        if (m_score <= above) {
            break;
        }
        Core::Analytics::Dispatcher::SendAdEvent(event);
    }
    constexpr std::pair<int, const char*> GAMES[] = {{5, "played_5_games"},   {10, "played_10_games"},
                                                     {25, "played_25_games"}, {50, "played_50_games"},
                                                     {75, "played_75_games"}, {100, "played_100_games"}};
    for (const auto& [games, event] : GAMES) {
        // An exact match, so each event goes out at one game count and not at every later game. It
        // relies on HandleGameOver having raised the count already.
        if (m_gamesPlayed == games) {
            Core::Analytics::Dispatcher::SendAdEvent(event);
        }
    }
}

// Reports the finished game from the live counters, so it has to run before HandleGameOver sets
// them to zero.
void ScoreBar::SendGameOverAnalytics(GameoverLocation location) const {
    const char* where = nullptr;
    switch (location) {
    case GameoverLocation::GAME_OVER:
        where = "game_over";
        break;
    case GameoverLocation::PAUSE_QUIT:
        where = "pause_quit";
        break;
    case GameoverLocation::PAUSE_RETRY:
        where = "pause_retry";
        break;
    case GameoverLocation::VIDEO_NO_THANKS:
        where = "continue_no_thanks";
        break;
    case GameoverLocation::CHALLENGE_COMPLETE:
        // A completed challenge sends neither of the two events below, and where is not needed.
        return;
    }
    const int L = m_levelNumber;
    std::string bombMethod;
    // Stays empty when no bomb was used. Otherwise it is "free" if the setting grants free bombs
    // and ads are off, and "video" in every other case, missing settings included.
    if (m_bombUsed) {
        const auto settings = Settings();
        const bool free =
            settings && settings->noAdsGivesFreeBomb && !Tarvo::SettingsHooks::Current().AdsEnabled();
        bombMethod = free ? "free" : "video";
    }
    std::string diceId;
    if (ThemeManager* themes = ThemeManager::IsInitialized() ? ThemeManager::Instance() : nullptr) {
        if (const auto skin = themes->GetCurrentDiceSkinOrDefault()) {
            diceId = skin->name;
        }
    }
    std::string levelId;
    if (LevelManager* levels = LevelManager::Instance()) {
        if (const auto level = levels->GetCurrentLevel(); level && level->objectID) {
            levelId = *level->objectID;
        }
    }
    Core::Analytics::Dispatcher::SendEvent(
        "dorix_game_over_stats",
        {{"score", m_score},
         {"dorix_made", m_dorixMade},
         {"undos_used", m_undosUsed},
         {"shuffles_used", m_shufflesUsed},
         {"bomb_used", m_bombUsed},
         {"bomb_used_method", bombMethod},
         {"level_number", L},
         {"location", where},
         {"combos_done", m_nCombos},
         {"multiline_done", m_nMultiLines},
         {"clears_done", m_nBoardClears},
         {"coin_amount", m_coinsEarned},
         {"rotates_used", GamePlaySaveManager::GetInt(GamePlaySaveManager::NUM_ROTATES_USED, Level(L), 0)},
         {"dice_id", diceId}});
    Core::Analytics::Dispatcher::SendEvent("game_over", {{"level_id", levelId},
                                                         {"level_number", L},
                                                         {"time_started", m_timeStampStarted},
                                                         {"reason", where},
                                                         {"score", m_score}});
}

// Fades the score splash once no more points come. Each gain can start its own copy of this
// routine; pointsSeen lets a copy recognise that a newer gain has arrived, and then it leaves the
// fade to that one.
Engine::Routine ScoreBar::FadeSplat(int pointsSeen) {
    Engine::Animator* splat = m_splatAnimator.Get();
    if (splat != nullptr && splat->IsInState(ANIM_SCORESCALE)) {
        // The reference is tested again on every pass because the animator may be destroyed while
        // the routine is suspended.
        while (m_splatAnimator && m_splatAnimator->IsInState(ANIM_SCORESCALE) &&
               !m_splatAnimator->IsCurrentStateComplete()) {
            co_await Engine::NextFrame{};
        }
    }
    m_newSplat = false;
    co_await Engine::WaitSeconds{0.1};
    if (m_splatPoints == pointsSeen) {
        Play(m_splatAnimator, ANIM_SCORESPLATFADE);
    }
}

// Redraws the bars and works out which stars were won or lost. Nothing is remembered between
// calls: the old score is m_score minus delta, so delta must be exactly the change just made to
// m_score.
void ScoreBar::UpdateTargetBars(int delta) {
    const std::vector<int32_t> thresholds = Thresholds();
    if (thresholds.empty() || thresholds[FIRST_STAR] <= 0) {
        return;
    }
    int prev = 0;
    bool lossShown = false;
    // One bar per star; a template without bars still counts its stars.
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        const int threshold = thresholds[i];
        if (Engine::RectTransform* bar = i < m_targetBars.size() ? m_targetBars[i].Get() : nullptr) {
            const float fill = ScoreRules::TargetBarFill(m_score, prev, threshold);
            const float width = i < m_targetParentBarsSize.size() ? m_targetParentBarsSize[i].x : 0.0f;
            // The size delta is the missing part of the parent's width, as a negative number: a
            // fill of 0.25 in a parent 200 wide gives -150, and a full bar gives 0.
            bar->SetSizeDelta({-(1.0f - fill) * width, 0.0f});
        }
        // Won when the threshold lies between the old and the new score. With a threshold of 200,
        // a score of 210 and a delta of 30, the old score was 180, so the star is awarded now; the
        // next gain starts at 210 and does not award it again.
        if (m_score >= threshold && m_score - delta < threshold) {
            PlaySound(SFX_STARAWARDED1);
            Play(m_challengeStarsAnimator, ANIM_CHALLENGESTAR + std::to_string(i + 1));
            // A star reached, undone and reached again is one star.
            m_starsEarned = std::max(m_starsEarned, static_cast<int>(i) + 1);
        }
        // The reverse crossing, after an undo. The loop runs from the lowest star, so the first
        // loss found decides what stays lit: losing index 2 plays the state of star 2, losing
        // index 0 the empty start state. Later losses in the same call must not replace it, hence
        // lossShown.
        if (m_score - delta >= threshold && m_score < threshold && !lossShown) {
            Play(m_challengeStarsAnimator,
                 i == 0 ? std::string(ANIM_CHALLENGESTARSTARTSTATE) : ANIM_CHALLENGESTAR + std::to_string(i));
            lossShown = true;
        }
        prev = threshold;
    }
}

// The counts begin at -1 and a bonus needs a value above 0, so neither -1 nor 0 earns one.
void ScoreBar::HandleTurnStart() {
    m_scoreThisTurn = 0;
    m_multilinesMadeThisTurn = -1;
    m_tenComboThisTurn = -1;
    m_lastCombo = 0.0;
}

void ScoreBar::HandleTenMade() {
    // Competition progress goes straight to the stored bucket and is not part of an undo slot.
    if (SaveDataManager::GetBool(XMAS_COMPETITION_ACTIVE, false)) {
        SaveDataManager::SetInt(XMAS_COMPETITION_PERSONAL_PROGRESS,
                                SaveDataManager::GetInt(XMAS_COMPETITION_PERSONAL_PROGRESS, 0) + 1);
    }
    // Two counts with different lives: m_dorix is saved per slot and goes back with an undo,
    // m_dorixMade keeps counting for the statistics.
    ++m_dorix;
    ++m_dorixMade;
    HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.Trigger();
    HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.Trigger();
    ScoreRules::CountTenMade(Engine::Time::TimeSinceStart(), m_lastCombo, m_tenComboThisTurn,
                             m_multilinesMadeThisTurn);
}

// Closes the scoring of a turn: turns the counts into queued bonuses, counts the turn and starts
// the queue. The counters are stored before the first bonus plays, so they are saved even if the
// screen closes during the animations.
void ScoreBar::HandleStartProcessCombos() {
    // The multi-line bonus has to be queued before the combo, because the combo amount is worked
    // out from the turn's points when its own turn comes and is meant to include it.
    if (m_multilinesMadeThisTurn > 0) {
        m_animsToPlay.push_back(Bonus::MULTI_LINE);
        m_nMultiLines += m_multilinesMadeThisTurn;
    }
    if (m_tenComboThisTurn > 0) {
        m_animsToPlay.push_back(Bonus::COMBO);
        m_nCombos += m_tenComboThisTurn;
    }
    // Only negative levels pay for an empty board.
    if (GridPiece::GetNumDiceOnGrid() == 0 && m_levelNumber < 0) {
        m_animsToPlay.push_back(Bonus::EMPTY_BOARD);
        ++m_nBoardClears;
    }
    ++m_turnsCompleted;
    DorixRateAppManager::TryShowNativeXDicePlaced(m_turnsCompleted);
    StoreCounters();
    PlayNextAnim();
}

// Takes one bonus off the queue. PlayBonus calls back here when it is done, so bonuses never
// overlap, and the empty queue is what hides the object and clears the animating flag.
void ScoreBar::PlayNextAnim() {
    if (m_animsToPlay.empty()) {
        SetActive(m_bonusObject, false);
        s_animating = false;
        return;
    }
    s_animating = true;
    SetActive(m_bonusObject, true);
    const Bonus bonus = m_animsToPlay.front();
    m_animsToPlay.pop_front();
    if (IsActiveAndEnabled()) {
        StartRoutine(PlayBonus(bonus));
        return;
    }
    // Nothing can be shown: the points are not lost for it.
    switch (bonus) {
    case Bonus::MULTI_LINE:
        GameplayEvents::SendAddToScoreEvent(ScoreRules::MULTI_LINE_BONUS);
        break;
    case Bonus::COMBO:
        GameplayEvents::SendAddToScoreEvent(
            ScoreRules::ComboBonus(m_scoreThisTurn, m_multilinesMadeThisTurn, m_tenComboThisTurn));
        break;
    case Bonus::EMPTY_BOARD:
        GameplayEvents::SendAddToScoreEvent(ScoreRules::EMPTY_BOARD_BONUS);
        break;
    }
    PlayNextAnim();
}

// Shows one bonus, then sends its points, then moves the queue on. The points go out before
// PlayNextAnim because a combo next in line reads the turn's score.
Engine::Routine ScoreBar::PlayBonus(Bonus bonus) {
    int amount = 0;
    const char* state = ANIM_MULTILINE;
    const char* label = MULTI_LINE_KEY;
    switch (bonus) {
    case Bonus::MULTI_LINE:
        amount = ScoreRules::MULTI_LINE_BONUS;
        break;
    case Bonus::COMBO: {
        state = ANIM_COMBO;
        label = COMBO_KEY;
        // Fixed now, after the multi-line bonus has joined the turn's points.
        amount = ScoreRules::ComboBonus(m_scoreThisTurn, m_multilinesMadeThisTurn, m_tenComboThisTurn);
        std::string multiplier = Core::Localisation::TextManager::Get(COMBO_MULTIPLIER_KEY);
        const std::string times = std::to_string(m_tenComboThisTurn + 1);
        // The translated text may hold a "{0}" for the number; a combo count of 2 fills in 3. A
        // text without it is replaced as a whole by "x3".
        if (const auto at = multiplier.find("{0}"); at != std::string::npos) {
            multiplier.replace(at, 3, times);
        } else {
            multiplier = "x" + times;
        }
        for (const Engine::Ref<Engine::Text>& text : m_bonusMultiplier) {
            SetText(text, multiplier);
        }
        break;
    }
    case Bonus::EMPTY_BOARD:
        state = ANIM_BOARDCLEARED1;
        label = BOARD_CLEARED_KEY;
        amount = ScoreRules::EMPTY_BOARD_BONUS;
        break;
    }
    SetText(m_bonusLabel, Core::Localisation::TextManager::Get(label));
    // Runs for every bonus, since the labels are shared and a multiplier left from an earlier
    // combo would otherwise stay visible.
    for (const Engine::Ref<Engine::Text>& text : m_bonusMultiplier) {
        if (Engine::Text* multiplier = text.Get()) {
            multiplier->GetGameObject()->SetActive(bonus == Bonus::COMBO);
        }
    }
    SetText(m_bonusAmount, "+" + std::to_string(amount));
    Engine::Animator* animator = m_bonusAnimator.Get();
    if (animator != nullptr && animator->HasState(state) && animator->IsActiveAndEnabled()) {
        animator->Play(state);
        // Gives the animator a frame to enter the new state; tested at once, IsInState could still
        // report the old one and end the wait before anything was shown.
        co_await Engine::NextFrame{};
        // Ends also when the animator is destroyed, disabled or moved to another state, so the
        // points below are not held up by an animation that cannot finish.
        while (m_bonusAnimator && m_bonusAnimator->IsActiveAndEnabled() &&
               m_bonusAnimator->IsInState(state) && !m_bonusAnimator->IsCurrentStateComplete()) {
            co_await Engine::NextFrame{};
        }
    } else {
        co_await Engine::WaitSeconds{BONUS_SHOW_SECONDS};
    }
    GameplayEvents::SendAddToScoreEvent(amount);
    PlayNextAnim();
}

void ScoreBar::HandleNoMovesLeft() {
    PlaySound(SFX_GAMEOVER);
}

void ScoreBar::HandleTrayShuffled(bool coins, int cost, int dice) {
    ++m_shufflesUsed;
    StoreCounters();
    Core::Analytics::Dispatcher::SendEvent(
        "shuffle_used",
        {{"count", m_shufflesUsed}, {"cost", cost}, {"method", coins ? "coins" : "video"}, {"dice", dice}});
}

// Play goes on after a bomb, so the game-over flag is cleared; otherwise AddScore would drop the
// points that follow.
void ScoreBar::HandleActivateBomb() {
    m_gameOver = false;
    m_bombUsed = true;
    StoreCounters();
}

// Also puts the combo counts back to their start values, so tens made before the bomb do not add
// to a bonus after it. The points of the turn are kept.
void ScoreBar::HandleActivateCentreBomb() {
    HandleActivateBomb();
    m_multilinesMadeThisTurn = -1;
    m_tenComboThisTurn = -1;
}

void ScoreBar::AnimateTryAgainScreen() {
    SetText(m_gameOverScoreText, std::to_string(m_score));
    Play(m_gameOverAnimator, ANIM_GAMEOVER2);
}

// Adds up the stars of the unlocked challenges. The unlocked number is capped by the list: 12
// unlocked with 10 challenges reads indices 0 to 9.
int ScoreBar::StarsCount() const {
    const LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        return 0;
    }
    const auto challenges = levels->GetChallenges();
    const int unlocked =
        std::min(LevelManager::GetCurrentUnlockedLevel(), static_cast<int>(challenges.size()));
    int stars = 0;
    for (int i = 0; i < unlocked; ++i) {
        stars += LevelTile::GetNumberStars(i, challenges[static_cast<std::size_t>(i)].get());
    }
    return stars;
}

// Settles a finished game. The order matters: best score and level result first, then the
// analytics from the live counters, then the counters go to zero, and the full save comes last.
// triggerUI decides on the end screen's animations, while the results are recorded either way.
void ScoreBar::HandleGameOver(bool triggerUI, GameoverLocation location) {
    const int L = m_levelNumber;
    m_gameOver = true;
    SetText(m_gameOverScoreText, std::to_string(m_score));
    // Compared before m_bestScore is raised below; afterwards the two would be equal and the mark
    // would not show.
    SetActive(m_newHighScoreUI, L < 0 && m_bestScore < m_score);
    ++m_gamesPlayed;
    SaveDataManager::SetInt(GamePlaySaveManager::GAMES_PLAYED, m_gamesPlayed);
    SendGameOverAdEvents();
    // The coins of this game go to the back end now rather than with a later change.
    if (Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance()) {
        ledger->RequestSendToServer(false);
    }

    if (L < 0 && m_bestScore < m_score) {
        m_bestScore = m_score;
        SetText(m_bestScoreText, std::to_string(m_bestScore));
        SaveDataManager::SetInt(GamePlaySaveManager::HIGHSCORE, Level(L), m_bestScore);
        HapticFeedbackManager::NOTIFICATION_HAPTIC.Trigger(
            HapticFeedbackManager::HapticNotifier::Type::SUCCESS);
        PlaySound(SFX_NEWHIGHSCORE);
        if (triggerUI) {
            PlaySound(SFX_GAMEOVER);
            Play(m_gameOverAnimator, ANIM_GAMEOVERNEWHIGHSCORE2);
        }
        // This branch runs for negative levels only, so the count can be kept through the gameplay
        // save.
        const int beaten = GamePlaySaveManager::GetInt(GamePlaySaveManager::TIMES_BEATEN_HIGHSCORE, 0) + 1;
        GamePlaySaveManager::SetInt(GamePlaySaveManager::TIMES_BEATEN_HIGHSCORE, beaten);
        if (L == LevelManager::ENDLESS_MODE_LEVEL_NUMBER && Core::Facebook::FacebookHelper::IsLoggedIn()) {
            Core::Facebook::FacebookHelper::PostLeaderboardScore(m_score);
        }
        if (MenuObserver* observer = MenuObserver::IfExists()) {
            observer->FireTrigger(MenuObserver::Triggers::TIMES_HIGHSCORE_BEATEN, static_cast<float>(beaten));
        }
        SetActive(m_nextLevel, false);
        SetActive(m_restart, true);
    } else if (L < 0) {
        if (triggerUI) {
            PlaySound(SFX_GAMEOVER);
            Play(m_gameOverAnimator, ANIM_GAMEOVER2);
        }
        SetActive(m_nextLevel, false);
        SetActive(m_restart, true);
    } else {
        // A challenge keeps the better of the two scores whether it was won or not.
        m_bestScore = std::max(m_score, m_bestScore);
        SaveDataManager::SetInt(GamePlaySaveManager::HIGHSCORE, Level(L), m_bestScore);
        const std::vector<int32_t> thresholds = Thresholds();
        if (m_challengeComplete) {
            const int stars = ScoreRules::StarsFor(m_score, thresholds);
            for (std::size_t i = 0; i < m_stars.size(); ++i) {
                // Each star object is switched both ways, so one left lit by an earlier, better
                // game goes out. A star without a threshold stays dark.
                SetActive(m_stars[i], i < thresholds.size() && m_score >= thresholds[i]);
            }
            const auto settings = Settings();
            const bool homeOnly = settings && settings->homeOnlyThreeStars;
            const bool allStars = stars >= LevelTile::MAX_STARS;
            // With all stars there is nothing left to gain by a retry, so the next level takes its
            // place, unless the setting leaves home as the only way on.
            SetActive(m_restart, !allStars);
            SetActive(m_nextLevel, allStars && !homeOnly);
            if (LevelManager* levels = LevelManager::Instance()) {
                levels->SetCurrentLevelComplete(stars, m_bestScore);
            }
            if (triggerUI) {
                PlaySound(SFX_YOUWIN);
                Play(m_gameOverAnimator, ANIM_CHALLENGECOMPLETE);
            }
            HapticFeedbackManager::NOTIFICATION_HAPTIC.Trigger(
                HapticFeedbackManager::HapticNotifier::Type::SUCCESS);
            // Kept in the stored bucket itself: inside a level the gameplay save holds its values in
            // memory for that level only, so the count would never pass one.
            const int beaten = SaveDataManager::GetInt(GamePlaySaveManager::CHALLENGES_BEATEN, 0) + 1;
            SaveDataManager::SetInt(GamePlaySaveManager::CHALLENGES_BEATEN, beaten);
            if (MenuObserver* observer = MenuObserver::IfExists()) {
                observer->FireTrigger(MenuObserver::Triggers::COMPLETED_CHALLENGE,
                                      static_cast<float>(beaten));
            }
        } else {
            SetActive(m_nextLevel, false);
            SetActive(m_restart, true);
            SetText(m_gameOverScoreText, std::to_string(m_score));
            if (LevelManager* levels = LevelManager::Instance()) {
                levels->ResetJustCompleted();
            }
            PlaySound(SFX_GAMEOVER);
            LoseLife(triggerUI);
        }
    }

    SetText(m_gameOverBestScoreText, std::to_string(m_bestScore));
    // Must stay above the resets: the event reads these counters, and moved below them it would
    // report zeros.
    SendGameOverAnalytics(location);

    m_dorixMade = 0;
    m_undosUsed = 0;
    m_shufflesUsed = 0;
    m_bombUsed = false;
    m_nBoardClears = 0;
    m_turnsCompleted = 0;
    m_nMultiLines = 0;
    m_nCombos = 0;
    Save(0);
    StoreCounters();
    StoreTurnsCompleted();

    if (ThemeManager* themes = Themes()) {
        // Counted after the level result has been handed over, so the reward check comes after
        // this game's stars were reported.
        themes->CheckStarReward(StarsCount());
    }
    if (SaveDataManager* saves = SaveDataManager::Instance()) {
        saves->Save(true);
    }
    DorixRateAppManager::TryShowNativeXGames();
}

// Takes a life for a failed challenge. With lives disabled or no manager only the failure
// animation is left. The life is deducted even without the interface; triggerUI governs just what
// is shown.
void ScoreBar::LoseLife(bool triggerUI) {
    const auto lives = LivesManager::GetLivesSettings();
    LivesManager* manager = lives && lives->enabled ? LivesManager::Instance() : nullptr;
    if (manager == nullptr) {
        if (triggerUI) {
            Play(m_gameOverAnimator, ANIM_CHALLENGEFAILED);
        }
        return;
    }
    // The number is written before and after the deduction so the animation can show the change: 3
    // then 2, or 0 and 0 when none was left.
    SetText(m_livesBeforeText, std::to_string(manager->GetNumLives()));
    // The count has no floor of its own: a player with no life left has none to lose.
    if (manager->GetNumLives() > 0) {
        manager->DeductLife();
    }
    SetText(m_livesAfterText, std::to_string(manager->GetNumLives()));
    if (!triggerUI) {
        return;
    }
    // Both buttons are locked while the loss is shown. Each way out from here has to unlock them
    // again: ShowLifeLost does so at its end, the branch for an inactive object at once.
    SetInteractable(m_homeButton, false);
    SetInteractable(m_restartButton, false);
    Play(m_gameOverAnimator, ANIM_CHALLENGEFAILED);
    if (IsActiveAndEnabled()) {
        StartRoutine(ShowLifeLost());
    } else {
        SetActive(m_lifeLostUI, true);
        SetInteractable(m_homeButton, true);
        SetInteractable(m_restartButton, true);
    }
}

Engine::Routine ScoreBar::ShowLifeLost() {
    SetActive(m_lifeLostUI, true);
    PlaySound(SFX_LIFELOST);
    Engine::Animator* animator = m_gameOverAnimator.Get();
    if (animator != nullptr && animator->HasState(ANIM_CHALLENGELIFELOST) && animator->IsActiveAndEnabled()) {
        animator->Play(ANIM_CHALLENGELIFELOST);
        co_await Engine::NextFrame{};
        while (m_gameOverAnimator && m_gameOverAnimator->IsActiveAndEnabled() &&
               m_gameOverAnimator->IsInState(ANIM_CHALLENGELIFELOST) &&
               !m_gameOverAnimator->IsCurrentStateComplete()) {
            co_await Engine::NextFrame{};
        }
    } else {
        // Without a playable animation the loss stays up for a fixed time, so the buttons do not
        // come back before it could be seen.
        co_await Engine::WaitSeconds{LIFE_LOST_SHOW_SECONDS};
    }
    SetInteractable(m_homeButton, true);
    SetInteractable(m_restartButton, true);
}

void ScoreBar::OnAppQuit() {
    BaseBehaviour::OnAppQuit();
    // A game left unfinished owes a life at the next start; one already over has paid for itself.
    if (m_levelNumber >= 0 && !m_gameOver) {
        SaveDataManager::SetInt(SaveKeys::Start::DEDUCT_LIFE_ON_BOOT, 1);
        SaveDataManager::SaveBucketData();
    }
}
