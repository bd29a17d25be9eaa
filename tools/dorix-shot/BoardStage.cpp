/*
 * Prepares the gameplay screen for a picture and then plays a scene's script on it. OnStarted sets
 * the language, wakes the managers, applies the scene's fields and opens the screen; OnFrame waits
 * for the grid and the tray and then calls Stage with a running frame number. Scenes call Lay from
 * Stage to put dice on the finished board.
 */
#include "tools/dorix-shot/BoardStage.h"

#include "core/AnimationClipLoader.h"
#include "core/DorixSaveManager.h"
#include "economy/LivesManager.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/TextManager.h"

#include <cstring>

void BoardStage::Lay(GridCreator& grid, std::initializer_list<const char*> rows) {
    // Dice of a board come from pieces of every shape; the shape only tints the die.
    static constexpr int SHAPES[] = {0, 1, 2, 1, 0};
    int row = 0;
    for (const char* cells : rows) {
        const int width = static_cast<int>(std::strlen(cells));
        for (int column = 0; column < width; ++column) {
            GridPiece* cell = grid.GetGridPiece(row, column);
            const char c = cells[column];
            if (c >= '0' && c <= '9' && cell != nullptr && cell->IsEmpty() && cell->GetEffect() == nullptr) {
                // The shape follows the diagonal: row 1, column 2 takes SHAPES[3], which is 1.
                cell->LoadDice(DiceState{c - '0', SHAPES[(row + column) % 5], 0});
            }
        }
        ++row;
    }
    // Sent once, after all rows, so listeners see the complete board.
    GameplayEvents::SendGridHasChangedEvent();
}

void BoardStage::OnStarted() {
    BaseBehaviour::OnStarted();
    Core::Utils::AnimationClipLoader::Install();
    Platform::DeviceLocation::SetLanguageCode(m_languageTag);
    Core::Localisation::TextManager::Initialize();
    DorixSaveManager::Instance();
    DorixGameSettingsManager::Instance();
    LivesManager::Instance();
    LevelManager::Instance()->SetCurrentLevel(m_level);
    if (m_tutorialDone) {
        LevelManager::SetFTUECompeleted();
    }
    // Seeded before the screen is built, so random draws made while building it repeat from run to
    // run. Draws made in m_prepare would shift them.
    Engine::Random::InitState(m_seed);
    if (m_highScore > 0) {
        // Stored under the endless mode's key whatever m_level is, and before the screen exists to
        // read it.
        GamePlaySaveManager::SetInt(GamePlaySaveManager::HIGHSCORE,
                                    GamePlaySaveManager::SubKey(LevelManager::ENDLESS_MODE_LEVEL_NUMBER),
                                    m_highScore);
    }
    if (m_prepare) {
        m_prepare();
    }
    // Comes before Instantiate, which asks for the screen by name.
    GameplayTemplates::Register();
    Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
    canvas->GetGameObject()->AddComponent<Engine::Canvas>();
    m_screen = Engine::Resources::Instantiate(
        DorixScreenManager::ScreenNames[DorixScreenManager::GAMEPLAY_SCREEN], canvas->GetGameObject());
}

void BoardStage::OnFrame() {
    BaseBehaviour::OnFrame();
    GameplayScreen* screen = m_screen ? m_screen->GetComponent<GameplayScreen>() : nullptr;
    GridCreator* grid = screen != nullptr ? screen->GetGrid() : nullptr;
    // These frames are not counted, so a script's frame numbers do not depend on how long the
    // screen takes to build.
    if (grid == nullptr || screen->GetTray() == nullptr) {
        return;
    }
    Stage(*screen, *grid, ++m_frame);
}
