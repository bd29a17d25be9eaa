/*
 * Boots the game, opens the endless mode and gives tests the means to set up a board, offer pieces
 * and play them by dragging. Listen connects the fixture's counters and lists to the gameplay
 * events, and Drop uses those counters to tell when a turn has ended. Each way of starting the
 * game disconnects first and connects again only after the opening frames, so the counters hold
 * what the test caused and not what the start did. Waiting is done by running frames up to a fixed
 * limit, so a stuck game fails a test instead of hanging it.
 */
#include "tests/gameplay/PlayFixture.h"

#include "core/SaveDataManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "tests/support/PlayBot.h"

namespace GameplayTest {

void PlayFixture::SetUp() {
    StartGame();
}

// The events would otherwise keep a pointer to a fixture that is about to be destroyed. The boot
// check covers a test that has already shut the game down.
void PlayFixture::TearDown() {
    StopListening();
    if (m_game.IsBooted()) {
        m_game.Shutdown();
    }
}

// StopListening has to name the same five handlers; one missing there would stay connected after
// the test.
void PlayFixture::Listen() {
    GameplayEvents::Save.Subscribe<&PlayFixture::OnSave>(this);
    GameplayEvents::AddToScore.Subscribe<&PlayFixture::OnPoints>(this);
    GameplayEvents::TurnComplete.Subscribe<&PlayFixture::OnTurnComplete>(this);
    GameplayEvents::NoMovesLeft.Subscribe<&PlayFixture::OnNoMovesLeft>(this);
    GameplayEvents::GameOver.Subscribe<&PlayFixture::OnGameOver>(this);
}

void PlayFixture::StopListening() {
    GameplayEvents::Save.Unsubscribe<&PlayFixture::OnSave>(this);
    GameplayEvents::AddToScore.Unsubscribe<&PlayFixture::OnPoints>(this);
    GameplayEvents::TurnComplete.Unsubscribe<&PlayFixture::OnTurnComplete>(this);
    GameplayEvents::NoMovesLeft.Unsubscribe<&PlayFixture::OnNoMovesLeft>(this);
    GameplayEvents::GameOver.Unsubscribe<&PlayFixture::OnGameOver>(this);
}

void PlayFixture::StartGame() {
    // On a second start the handlers may still be connected, and subscribing them again could
    // count each event twice.
    StopListening();
    m_game.Boot();
    // The seed is set after the boot, so random draws the boot makes do not shift the ones that
    // follow.
    Engine::Random::InitState(7);
    DorixGameSettingsManager::Instance()->GetGameSettings()->numUndos = 3;
    // Read before the next line sets it; afterwards a first run could no longer be told from a
    // later one.
    const bool firstRun = !LevelManager::GetFTUECompeleted();
    LevelManager::SetFTUECompeleted();
    LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    // A first run opened the game with the tutorial due; a later one the start screen.
    if (firstRun) {
        DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    } else {
        DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN);
    }
    m_game.RunFrames(40);
    Listen();
}

void PlayFixture::StartFirstRun() {
    StopListening();
    m_game.Boot();
    Engine::Random::InitState(7);
    m_game.RunFrames(40);
    Listen();
}

// The counters and event lists are not cleared, so a test that restarts should compare them with
// values taken beforehand.
void PlayFixture::Restart() {
    StopListening();
    m_game.Shutdown();
    StartGame();
}

GameplayScreen& PlayFixture::Screen() const {
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    // Throws instead of handing on a null reference; the test framework reports the exception as a
    // failure of the running test.
    if (screen == nullptr) {
        throw std::runtime_error("no gameplay screen");
    }
    return *screen;
}

GridCreator& PlayFixture::Grid() const {
    return *Screen().GetGrid();
}

DiceGroupTray& PlayFixture::Tray() const {
    return *Screen().GetTray();
}

ScoreBar& PlayFixture::Score() const {
    return *Screen().GetScoreBar();
}

GridPiece& PlayFixture::Cell(int row, int column) const {
    return *Grid().GetGridPiece(row, column);
}

// Cells outside the given rows keep their dice, so a full layout is needed to start from a known
// board.
void PlayFixture::Layout(const std::vector<std::string>& rows) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        for (int column = 0; column < static_cast<int>(rows[static_cast<std::size_t>(row)].size());
             ++column) {
            const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            GridPiece& cell = Cell(row, column);
            cell.DestroyDice();
            // '5' becomes a die of number 5 and '0' a die of number 0; any other character leaves
            // the cell empty.
            if (c >= '0' && c <= '6') {
                cell.LoadDice(DiceState{c - '0', 0, -1});
            }
        }
    }
    // The dice were put straight into the cells, so whatever depends on the board has to be told
    // that it changed.
    GameplayEvents::SendGridHasChangedEvent();
    m_game.RunFrames(2);
}

// The result is in slot order. Pointers from an earlier call should not be used again, since the
// tray is cleared first.
std::vector<DiceGroup*> PlayFixture::Offer(const std::vector<DiceGroup::State>& pieces) {
    Tray().ClearTray();
    std::vector<DiceGroup*> created;
    for (int slot = 0; slot < static_cast<int>(pieces.size()); ++slot) {
        created.push_back(Tray().CreateDiceGroup(slot, pieces[static_cast<std::size_t>(slot)]));
    }
    m_game.RunFrames(2);
    return created;
}

DiceGroup::State PlayFixture::Single(int number) {
    DiceGroup::State state;
    state.shape = static_cast<int>(DiceGroup::Shape::SINGLE);
    state.diceNumbers = std::vector<int>{number};
    return state;
}

DiceGroup::State PlayFixture::Double(int first, int second, int rotation) {
    DiceGroup::State state;
    state.shape = static_cast<int>(DiceGroup::Shape::DOUBLE);
    state.diceNumbers = std::vector<int>{first, second};
    state.rotation = rotation;
    state.coloringRotation = rotation;
    return state;
}

void PlayFixture::Drop(DiceGroup& piece, int row, int column) {
    // A turn ends with either of two events, so their sum is watched: with 4 counted before the
    // drop, the wait stops at 5 whichever one comes.
    const int before = m_turnsComplete + m_noMovesLeft;
    PlayBot::DragPiece(Grid(), piece, row, column);
    for (int frame = 0; frame < PlayBot::MAX_TURN_FRAMES && m_turnsComplete + m_noMovesLeft == before;
         ++frame) {
        m_game.RunFrames(1);
    }
    // A fatal assertion leaves only this method; the calling test carries on with its next line.
    ASSERT_GT(m_turnsComplete + m_noMovesLeft, before) << "the turn never ended";
}

// Reaching the limit is not reported here, so a caller that depends on the game being idle has to
// check it.
void PlayFixture::RunUntilIdle() {
    for (int frame = 0; frame < PlayBot::MAX_TURN_FRAMES && !PlayBot::IsIdle(); ++frame) {
        m_game.RunFrames(1);
    }
    m_game.RunFrames(2);
}

std::string PlayFixture::Stored(const char* key, const std::string& subKey) {
    // The marker text lets a test tell a missing key from one stored as empty text.
    return Core::Utils::SaveDataManager::GetString(key, subKey, "<none>");
}

int PlayFixture::StoredInt(const char* key, const std::string& subKey, int fallback) {
    return Core::Utils::SaveDataManager::GetInt(key, subKey, fallback);
}

} // namespace GameplayTest
