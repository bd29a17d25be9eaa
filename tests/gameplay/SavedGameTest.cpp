#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/GridSaveState.h"
#include "gameplay/LevelManager.h"
#include "shell/PopupBase.h"
#include "shell/PopupYesNo.h"
#include "shell/TextManager.h"
#include "tests/gameplay/PlayFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using GameplayTest::PlayFixture;

// Booted by the test itself, so that a child process can play in the same data folder first.
class SavedGame : public PlayFixture {
protected:
    void SetUp() override {}

    // What a player sees of the game: the board, the tray's pieces by slot, the score.
    std::string Snapshot() const {
        std::vector<std::optional<DiceState>> cells;
        for (int row = 0; row < Grid().GetGridHeight(); ++row) {
            for (int column = 0; column < Grid().GetGridWidth(); ++column) {
                cells.push_back(Grid().GetGridPiece(row, column)->GetDiceState());
            }
        }
        std::ostringstream text;
        text << GridSaveState::ToJson(cells) << "\n";
        for (DiceGroup* piece : Tray().GetDiceGroups()) {
            text << piece->GetTraySlotId() << " " << piece->GetState().ToJson() << "\n";
        }
        text << "score " << Score().Score() << "\n";
        return text.str();
    }

    // Two turns (the first clears a row for 4 points), then the process is killed outright.
    [[noreturn]] void PlayAndDie(int fd) {
        StartGame();
        Layout({"123..", ".....", "...4.", ".....", "2...."});
        Drop(*Offer({Single(4)})[0], 0, 3);
        Drop(*Offer({Double(1, 2)})[0], 3, 1);
        const std::string snapshot = Snapshot();
        if (m_turnsComplete != 2 || Score().Score() != 4 ||
            write(fd, snapshot.data(), snapshot.size()) != static_cast<ssize_t>(snapshot.size())) {
            _exit(3);
        }
        close(fd);
        kill(getpid(), SIGKILL);
        _exit(4);
    }

    std::string RunKilledChild() {
        std::array<int, 2> fds{};
        EXPECT_EQ(pipe(fds.data()), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            PlayAndDie(fds[1]);
        }
        close(fds[1]);
        std::string snapshot;
        char buffer[512];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
            snapshot.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        return snapshot;
    }

    PopupYesNo* Question() const {
        Engine::GameObject* popup = Screen().GetGameObject()->GetRoot()->FindChild("PopupYesNo");
        return popup != nullptr ? popup->GetComponent<PopupYesNo>() : nullptr;
    }
};

TEST_F(SavedGame, AKilledGameAsksToContinueAndResumesWithTheSameBoardTrayAndScore) {
    const std::string before = RunKilledChild();
    ASSERT_NE(before.find("score 4"), std::string::npos) << before;

    StartGame();
    ASSERT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 1);
    PopupYesNo* question = Question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->m_title->GetText(),
              Core::Localisation::TextManager::Get(GameplayScreen::CONTINUE_GAME_TITLE));
    // The board waits for the answer.
    for (DiceGroup* piece : Tray().GetDiceGroups()) {
        EXPECT_TRUE(piece->IsDisabled());
    }
    EXPECT_EQ(Snapshot(), before);

    question->PressedYes();
    m_game.RunFrames(30);
    EXPECT_EQ(Snapshot(), before);
    for (DiceGroup* piece : Tray().GetDiceGroups()) {
        EXPECT_FALSE(piece->IsDisabled());
    }
    EXPECT_EQ(Grid().GetCurrentUndo(), 2);
    // The restored game goes on: one more turn lands in the next slot.
    Drop(*Offer({Single(1)})[0], 4, 4);
    EXPECT_EQ(m_saves, (std::vector<int>{3}));
    EXPECT_EQ(Score().Score(), 4);
}

TEST_F(SavedGame, ANewGameAnswerStartsAgain) {
    StartGame();
    Layout({"12...", ".....", ".....", ".....", "....."});
    Drop(*Offer({Single(3)})[0], 0, 2);
    Restart();
    PopupYesNo* question = Question();
    ASSERT_NE(question, nullptr);
    question->PressedNo();
    m_game.RunFrames(30);
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(Tray().GetDiceGroups().size(), 3u);
    EXPECT_EQ(Grid().GetCurrentUndo(), 0);
    EXPECT_EQ(Stored("grid_state", "-11"), "");
    // Without a saved game the next start asks nothing.
    Restart();
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
}

// Until the tutorial is done a game is not restored, and then nothing of it may be: a relaunch starts
// the tutorial again with its preset tray, whatever the old game left in the tray's slots and spare.
TEST_F(SavedGame, BeforeTheTutorialARelaunchStartsAWholeNewGame) {
    StartFirstRun();
    ASSERT_FALSE(LevelManager::GetFTUECompeleted());
    const std::string leftOver = Double(6, 6).ToJson();
    const std::string spare = GamePlaySaveManager::SubKey(0, -1, DiceGroupTray::SPARE_TRAY);
    Core::Utils::SaveDataManager::SetString(GamePlaySaveManager::TRAY_STATE, spare, leftOver);
    Core::Utils::SaveDataManager::SetString(GamePlaySaveManager::TRAY_STATE,
                                            GamePlaySaveManager::SubKey(1, -1, 0), leftOver);
    Core::Utils::SaveDataManager::SetString(GamePlaySaveManager::GRID_STATE,
                                            GamePlaySaveManager::SubKey(-1, 0), "[[4,0,-1]]");
    // Nothing of this game comes back, so the pause panel does not say that it is saved.
    Screen().OnPausedPressed();
    m_game.RunFrames(2);
    EXPECT_FALSE(Screen().m_pauseSubtext->IsActiveSelf());

    m_game.Shutdown();
    StartFirstRun();
    EXPECT_EQ(GridPiece::GetNumDiceOnGrid(), 0);
    EXPECT_EQ(Score().Score(), 0);
    EXPECT_EQ(Core::Utils::PopupBase::NumPopupsActive(), 0);
    ASSERT_EQ(Tray().GetDiceGroups().size(), 3u);
    for (DiceGroup* piece : Tray().GetDiceGroups()) {
        EXPECT_NE(piece->GetState().ToJson(), leftOver);
    }
    EXPECT_EQ(Stored(GamePlaySaveManager::TRAY_STATE, spare), "");
}

// A tray state left in the store is not a saved tray: only a tray marked as saved comes back, even
// before the tutorial is done (an expert game then deals anew).
TEST_F(SavedGame, ATrayNeverMarkedAsSavedIsNotLoaded) {
    StartFirstRun();
    GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE, GamePlaySaveManager::SubKey(0, -1, 0),
                                   Double(6, 6).ToJson());
    GamePlaySaveManager::SetBool(GamePlaySaveManager::TRAY_SAVED, GamePlaySaveManager::SubKey(-1), false);
    Tray().ClearTray();
    EXPECT_FALSE(Tray().LoadTray(0));
    EXPECT_TRUE(Tray().GetDiceGroups().empty());
    GamePlaySaveManager::SetBool(GamePlaySaveManager::TRAY_SAVED, GamePlaySaveManager::SubKey(-1), true);
    EXPECT_TRUE(Tray().LoadTray(0));
}

// After the tutorial a game in progress is saved, and the pause panel says so only while it is.
TEST_F(SavedGame, ThePausePanelSaysTheGameIsSavedOnlyWhenARelaunchWouldRestoreIt) {
    StartGame();
    Screen().OnPausedPressed();
    m_game.RunFrames(2);
    EXPECT_FALSE(Screen().m_pauseSubtext->IsActiveSelf()) << "a new game before its first turn";
    Screen().OnResumePressed();
    m_game.RunFrames(30);

    Layout({"12...", ".....", ".....", ".....", "....."});
    Drop(*Offer({Single(3), Single(1)})[0], 0, 2);
    Screen().OnPausedPressed();
    m_game.RunFrames(2);
    EXPECT_TRUE(Screen().m_pauseSubtext->IsActiveSelf());
    Screen().OnResumePressed();
    m_game.RunFrames(30);

    Restart();
    ASSERT_NE(Question(), nullptr) << "the saved game is offered";
}

} // namespace
