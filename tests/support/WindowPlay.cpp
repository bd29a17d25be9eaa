/*
 * Plays the game through the window: it carries pieces with the mouse, chooses moves with PlayBot
 * and reads the screens and pixels that result. PlayToTheEnd repeats PlayTurns, which waits for
 * legal placements, picks one and hands it to Drop; DropCovering ends in Drop as well. Drop
 * reports success only once IsIdle holds, so the next move starts from a settled state.
 */
#include "tests/support/WindowPlay.h"

#include "engine/Application.h"
#include "engine/Window.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "shell/ScreenManager.h"
#include "tests/support/PlayBot.h"

#include <algorithm>

namespace TestSupport {

using Engine::RectTransform;
using Engine::Vector2;
using GameplayTest::PlayBot;

bool WindowPlay::Drop(DiceGroup& piece, int row, int column) {
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    if (screen == nullptr) {
        return false;
    }
    const Vector2 start = RectTransform::Of(piece.GetGameObject())->GetPosition();
    // The piece is picked up and lifted 40 pixels, in 4 moves of 10, before the carry begins.
    if (!m_game.MoveTo(start) || !m_game.Press() || !m_game.MoveTo(start + Vector2{0.0f, 40.0f}, 4)) {
        return false;
    }
    m_game.RunFrames(12); // the piece grows to its size on the board
    // The target is asked for only now, with the piece already lifted and grown.
    if (!m_game.MoveTo(PlayBot::CarryTarget(*screen->GetGrid(), piece, row, column), 12) ||
        !m_game.Release()) {
        return false;
    }
    return m_game.RunUntil([] { return IsIdle(); }, PlayBot::MAX_TURN_FRAMES);
}

bool WindowPlay::DropCovering(DiceGroup& piece, std::vector<std::pair<int, int>> cells) {
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    if (screen == nullptr) {
        return false;
    }
    // Both lists are sorted before they are compared, so the order in which the caller names the
    // cells does not matter.
    std::sort(cells.begin(), cells.end());
    const GridCreator& grid = *screen->GetGrid();
    for (int row = 0; row < grid.GetGridHeight(); ++row) {
        for (int column = 0; column < grid.GetGridWidth(); ++column) {
            auto covered = PlayBot::CellsFor(grid, piece, row, column);
            std::sort(covered.begin(), covered.end());
            // The match must be exact; the first one found, row by row, is played.
            if (covered == cells) {
                return Drop(piece, row, column);
            }
        }
    }
    return false;
}

DiceGroup* WindowPlay::PieceInSlot(int slot) {
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    if (screen == nullptr) {
        return nullptr;
    }
    for (DiceGroup* piece : screen->GetTray()->GetDiceGroups()) {
        if (piece->GetTraySlotId() == slot) {
            return piece;
        }
    }
    return nullptr;
}

bool WindowPlay::PlayTurns(std::mt19937& random, int turns) {
    for (int turn = 0; turn < turns; ++turn) {
        GameplayScreen* screen = GameplayScreen::GetCurrent();
        if (screen == nullptr || GameOverShown()) {
            return false;
        }
        m_game.RunFrames(20); // the new pieces settle in the tray
        // A kind of special cell met for the first time is explained first; the player reads on.
        if (FTUE* ftue = screen->GetGameObject()->GetComponentInChildren<FTUE>(true)) {
            // The button is pressed once a frame, for at most 120 frames, so an explainer that
            // does not close cannot hang the turn.
            for (int frame = 0; frame < 120 && ftue->IsExplainerShowing(); ++frame) {
                ftue->OnButtonPress();
                m_game.RunFrames(1);
            }
        }
        // The tray opens again once the turn's score has counted up.
        std::vector<PlayBot::Placement> placements;
        // The condition refills placements on each frame, so they are current when the wait ends.
        // Game over ends it too, as a lost board would otherwise use up the whole frame limit.
        const bool open = m_game.RunUntil(
            [&] {
                placements = PlayBot::LegalPlacements(*screen->GetGrid(), *screen->GetTray());
                return !placements.empty() || GameOverShown();
            },
            PlayBot::MAX_TURN_FRAMES);
        // Open with no placements means that the game-over panel came.
        if (!open || placements.empty()) {
            return false;
        }
        const auto best = PlayBot::BestPlacement(*screen->GetGrid(), placements, random);
        if (!Drop(*best.piece, best.row, best.column)) {
            return false;
        }
    }
    return true;
}

bool WindowPlay::PlayToTheEnd(std::mt19937& random, int maxTurns) {
    for (int turn = 0; turn < maxTurns && !GameOverShown(); ++turn) {
        // A failed turn may be the one that ended the game, so it stops the loop but does not
        // decide the result; the wait below does.
        if (!PlayTurns(random, 1)) {
            break;
        }
    }
    return m_game.RunUntil([] { return GameOverShown(); }, 1200);
}

bool WindowPlay::GameOverShown() {
    GameplayScreen* screen = GameplayScreen::GetCurrent();
    return screen != nullptr && screen->m_gameOverUI && screen->m_gameOverUI->IsActiveInHierarchy();
}

bool WindowPlay::IsIdle() {
    return PlayBot::IsIdle();
}

ScreenID WindowPlay::TopScreen() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    UI::Screen* top = screens != nullptr ? screens->GetCurrentScreen() : nullptr;
    return top != nullptr ? top->GetScreenID() : ScreenID::NONE;
}

bool WindowPlay::WaitForScreen(ScreenID id) {
    // A match with any id but NONE shows that the manager exists, which the second test relies on.
    return m_game.RunUntil(
        [id] { return TopScreen() == id && !UI::ScreenManager::Instance()->IsTransitionInProgress(); });
}

bool WindowPlay::Shot(const std::filesystem::path& file) {
    Engine::Window* window = Engine::Application::GetWindow();
    Engine::Renderer* renderer = window != nullptr ? window->GetRenderer() : nullptr;
    if (renderer == nullptr) {
        return false;
    }
    const Engine::PixelBuffer pixels =
        renderer->ReadPixels({0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()),
                              static_cast<float>(Engine::Screen::Height())});
    // Taking an error_code keeps this call from throwing; the outcome is left to SavePNG.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return Engine::ImageFile::SavePNG(pixels, file.string());
}

} // namespace TestSupport
