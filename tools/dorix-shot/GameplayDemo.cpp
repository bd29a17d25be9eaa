/*
 * Builds an endless game board from its template and plays it by frame count up to a piece held in
 * the air. A static initialiser registers the scene, and building the scene only makes the driver
 * object. Its OnCreated opens the save store, wakes the managers, picks the level and creates the
 * board. OnFrame then lays out dice and tray, presses the pointer on a piece and moves it over the
 * following frames, with both ends of the drag kept in fields in between.
 */
#include "tools/dorix-shot/GameplayDemo.h"

#include "core/DorixSaveManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/input/Pointer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettingsManager.h"

#include <tuple>
#include <vector>

namespace {

// Sets the game up outside the scene build (managers cannot be made inside one), then plays the
// first moments of a game: a board with dice on it, a score, and a piece picked up and carried.
class GameplayDemoDriver : public Core::Utils::BaseBehaviour {
protected:
    void OnCreated() override {
        BaseBehaviour::OnCreated();
        // The demo's save store lives in its own private cache folder, never in the player's data.
        const auto folder = Engine::Paths::TemporaryCachePath() / "dorix-shot-gameplay";
        // The folder comes first, then the store in it, and only then the managers, so that the
        // store is already open when they are first asked for.
        Engine::Paths::EnsurePrivateFolder(folder);
        Engine::KeyValueStore::OpenCurrent(folder);
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
        // A fixed seed makes the draws from this generator repeat from run to run, so two pictures
        // can be compared.
        Engine::Random::InitState(2024);
        GameplayTemplates::Register();

        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        m_panel = Engine::Resources::Instantiate(GameplayTemplates::GAME_BOARD, canvas->GetGameObject());
    }

    void OnFrame() override {
        BaseBehaviour::OnFrame();
        Engine::GameObject* panel = m_panel.Get();
        // Without a panel the frame is not counted either, so no step of the script is skipped
        // unseen.
        if (panel == nullptr) {
            return;
        }
        GridCreator* grid = panel->GetComponentInChildren<GridCreator>();
        DiceGroupTray* tray = panel->GetComponentInChildren<DiceGroupTray>();
        // The first counted frame is 1, which leaves the new board one frame to itself before the
        // dice are loaded at 2.
        ++m_frame;
        if (m_frame == 2) {
            // {row, column, number, shape, colouring rotation}
            const std::vector<std::tuple<int, int, int, int, int>> dice = {
                {0, 0, 3, 0, -1}, {0, 2, 5, 2, 1}, {1, 1, 6, 1, 0},  {1, 2, 2, 1, 0},
                {1, 4, 4, 2, 3},  {2, 0, 1, 2, 0}, {2, 3, 3, 0, -1}, {3, 1, 2, 2, 2},
                {3, 2, 0, 2, 2},  {3, 3, 5, 1, 1}, {3, 4, 5, 0, -1}, {4, 0, 4, 2, 1},
            };
            // The entry {0, 2, 5, 2, 1} puts a 5 with shape 2 and rotation 1 at row 0, column 2.
            // Cells that are not listed are left as they are.
            for (const auto& [row, column, number, shape, rotation] : dice) {
                grid->GetGridPiece(row, column)->LoadDice(DiceState{number, shape, rotation});
            }
            tray->ClearTray();
            tray->CreateDiceGroup(0, State(2, {2, 4, 1}, 1));
            tray->CreateDiceGroup(1, State(1, {3, 6}, 0));
            tray->CreateDiceGroup(2, State(0, {5}, -1));
            // The dice were loaded straight into the cells and not played, so the change is
            // announced by hand once the whole board is in place.
            GameplayEvents::SendGridHasChangedEvent();
            GameplayEvents::SendAddToScoreEvent(46);
        } else if (m_frame == 4) {
            // Taking the front needs at least one group in the tray; frame 2 has created three.
            DiceGroup* piece = tray->GetDiceGroups().front();
            m_from = Engine::RectTransform::Of(piece->GetGameObject())->GetPosition();
            const Engine::Vector2 cell =
                Engine::RectTransform::Of(grid->GetGridPiece(4, 3)->GetGameObject())->GetPosition();
            // The piece ends beside and above the cell, not on it: a cell at (300, 900) gives a
            // target of (340, 640).
            m_to = cell + Engine::Vector2{40.0f, -260.0f};
            Engine::Pointer::InjectDown(m_from);
        } else if (m_frame > 4 && m_frame <= 10) {
            // Runs from 1/6 at frame 5 to 1 at frame 10, which is exactly the target. No release
            // follows, so the piece stays held.
            const float t = static_cast<float>(m_frame - 4) / 6.0f;
            Engine::Pointer::InjectMove(Engine::Vector2::Lerp(m_from, m_to, t));
        }
    }

private:
    // In the calls above, shape 0 goes with one number, shape 1 with two and shape 2 with three;
    // the single die gets rotation -1.
    static DiceGroup::State State(int shape, std::vector<int> numbers, int rotation) {
        DiceGroup::State state;
        state.shape = shape;
        state.diceNumbers = std::move(numbers);
        state.rotation = rotation;
        return state;
    }

    Engine::Ref<Engine::GameObject> m_panel;
    int m_frame = 0;
    // Both ends are set at frame 4 and read from frame 5 on.
    Engine::Vector2 m_from;
    Engine::Vector2 m_to;
};

// The tool's own main knows nothing of the game's screens; the demo joins it here.
[[maybe_unused]] const bool s_registered = (GameplayDemo::Register(), true);

} // namespace

// Called during static initialisation, so it only hands over a name and a function; the driver
// itself is made when the scene is built.
void GameplayDemo::Register() {
    Engine::SceneManager::RegisterScene(SCENE_NAME, [] {
        Engine::GameObject::Create("GameplayDemoDriver")->AddComponent<GameplayDemoDriver>();
    });
}
