#include "tools/dorix-shot/BoardShots.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/TextManager.h"

namespace {

// Shipped level 29 holds a blocker with a value, a re-roll cell, a warp, a burn cell and a shifter.
constexpr int LEVEL_INDEX = 28;

class SpecialCellsShot : public Core::Utils::BaseBehaviour {
protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        const auto folder = Engine::Paths::TemporaryCachePath() / "dorix-shot-board";
        Engine::Paths::EnsurePrivateFolder(folder);
        Engine::KeyValueStore::OpenCurrent(folder).DeleteAll();
        Core::Utils::AnimationClipLoader::Install();
        Platform::DeviceLocation::SetLanguageCode("en-GB");
        Core::Localisation::TextManager::Initialize();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        LevelManager::SetFTUECompeleted();
        LevelManager::Instance()->SetCurrentLevel(LEVEL_INDEX);
        Engine::Random::InitState(5);
        GameplayTemplates::Register();
        Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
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
        ++m_frame;
        // The explainers of the cells met for the first time are read and closed.
        if (FTUE* ftue = m_screen->GetComponentInChildren<FTUE>(true);
            ftue != nullptr && ftue->IsExplainerShowing()) {
            ftue->OnButtonPress();
        }
        if (m_frame == 20) {
            // Rows top first on the 6 x 6 board; the special cells keep their places.
            static constexpr const char* BOARD[] = {"3...5.", "1.....", ".4..2.",
                                                    "..6...", "5..1..", "2....3"};
            for (int row = 0; row < grid->GetGridHeight(); ++row) {
                for (int column = 0; column < grid->GetGridWidth(); ++column) {
                    GridPiece* cell = grid->GetGridPiece(row, column);
                    const char c = BOARD[row][column];
                    if (c != '.' && cell != nullptr && cell->IsEmpty() && cell->GetEffect() == nullptr) {
                        cell->LoadDice(DiceState{c - '0', (row + column) % 3, 0});
                    }
                }
            }
            GameplayEvents::SendGridHasChangedEvent();
        }
    }

private:
    Engine::Ref<Engine::GameObject> m_screen;
    int m_frame = 0;
};

} // namespace

void BoardShots::Register() {
    Engine::SceneManager::RegisterScene(SPECIAL_CELLS, [] {
        Engine::GameObject::Create("SpecialCellsShot")->AddComponent<SpecialCellsShot>();
    });
}
