#include "tools/dorix-shot/GameplayShots.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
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
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/FTUE.h"
#include "gameplay/GamePlaySaveManager.h"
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

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sets the game up once the scene is built (managers cannot be made inside its build), opens the gameplay
// screen under a canvas of its own, then stages its moments frame by frame. The save store lives in
// a private cache folder of the tool's, emptied first, never in the player's data.
class GameplayShot : public Core::Utils::BaseBehaviour {
public:
    enum class Moment { PLAYING, GAME_OVER, TUTORIAL, EXPLAINER, LARGE_BOARD, SHUFFLE_REEL, FIRST_SHUFFLE };
    Moment m_moment = Moment::PLAYING;
    std::string m_languageTag = "en-GB";
    // Runs once the managers exist, before the screen is built (a skin or a board look to wear).
    std::function<void()> m_prepare;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        const auto folder = Engine::Paths::TemporaryCachePath() / "dorix-shot-gameplay";
        Engine::Paths::EnsurePrivateFolder(folder);
        Engine::KeyValueStore::OpenCurrent(folder).DeleteAll();
        Core::Utils::AnimationClipLoader::Install();
        Platform::DeviceLocation::SetLanguageCode(m_languageTag);
        Core::Localisation::TextManager::Initialize();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        LevelManager::Instance()->SetCurrentLevel(m_moment == Moment::LARGE_BOARD
                                                      ? GameplayShots::LARGE_BOARD_LEVEL
                                                      : LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
        Engine::Random::InitState(11);
        if (m_moment != Moment::TUTORIAL) {
            // Only a first game teaches.
            LevelManager::SetFTUECompeleted();
        }
        if (m_moment == Moment::PLAYING || m_moment == Moment::SHUFFLE_REEL ||
            m_moment == Moment::FIRST_SHUFFLE) {
            // A player with some games behind them.
            GamePlaySaveManager::SetInt(GamePlaySaveManager::HIGHSCORE,
                                        GamePlaySaveManager::SubKey(LevelManager::ENDLESS_MODE_LEVEL_NUMBER),
                                        212);
        }
        if (m_moment == Moment::LARGE_BOARD) {
            // A player who has met the level's special cells: the board, not their explainer.
            for (const char* effect : {"blocker", "number_blocker", "re_roll", "shifter", "death", "warp"}) {
                Core::Utils::SaveDataManager::SetInt(FTUE::SEEN_KEY, effect, 1);
            }
        }
        if (m_moment == Moment::FIRST_SHUFFLE) {
            // Shuffles paid with a video, none taken yet.
            if (const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
                settings && settings->shuffleSettings) {
                settings->shuffleSettings->usesCoins = false;
            }
        }
        if (m_prepare) {
            m_prepare();
        }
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
        DiceGroupTray* tray = screen != nullptr ? screen->GetTray() : nullptr;
        if (grid == nullptr || tray == nullptr) {
            return;
        }
        ++m_frame;
        if (m_moment == Moment::PLAYING) {
            StagePlaying(*grid, *tray);
        } else if (m_moment == Moment::SHUFFLE_REEL) {
            StageShuffle(*grid, *tray);
        } else if (m_moment == Moment::FIRST_SHUFFLE && m_frame == 2) {
            Lay(*grid, {"3.5..", ".62.4", "1..3.", ".2055", "4...."});
            GameplayEvents::SendAddToScoreEvent(46);
            if (auto* shuffle = dynamic_cast<DiceGroupTrayShuffle*>(tray)) {
                shuffle->OnShufflePressed();
            }
        } else if (m_moment == Moment::GAME_OVER) {
            StageGameOver(*grid);
        } else if (m_moment == Moment::EXPLAINER && m_frame == 2) {
            // A tap on a shifter cell, the way a player asks what it does.
            Lay(*grid, {"3....", ".6...", "..2..", ".....", "4...."});
            GameplayEvents::SendEffectPressedEvent("shifter");
        }
    }

private:
    // Rows top first; '.' an empty cell, a digit a die of that number.
    using Board = std::array<const char*, 5>;

    static void Lay(GridCreator& grid, const Board& board) {
        static constexpr int SHAPES[] = {0, 1, 2, 1, 0};
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const char c = board[static_cast<std::size_t>(row)][column];
                if (c != '.' && grid.GetGridPiece(row, column) != nullptr) {
                    grid.GetGridPiece(row, column)
                        ->LoadDice(DiceState{c - '0', SHAPES[(row + column) % 5], 0});
                }
            }
        }
        GameplayEvents::SendGridHasChangedEvent();
    }

    static DiceGroup::State Piece(int shape, std::vector<int> numbers, int rotation) {
        DiceGroup::State state;
        state.shape = shape;
        state.diceNumbers = std::move(numbers);
        state.rotation = rotation;
        return state;
    }

    void StagePlaying(GridCreator& grid, DiceGroupTray& tray) {
        if (m_frame == 2) {
            Lay(grid, {"3.5..", ".62.4", "1..3.", ".2055", "4...."});
            tray.ClearTray();
            tray.CreateDiceGroup(0, Piece(2, {2, 4, 1}, 1));
            tray.CreateDiceGroup(1, Piece(1, {3, 6}, 0));
            tray.CreateDiceGroup(2, Piece(0, {5}, -1));
            GameplayEvents::SendAddToScoreEvent(46);
        } else if (m_frame == 4) {
            DiceGroup* piece = tray.GetDiceGroups().front();
            m_from = Engine::RectTransform::Of(piece->GetGameObject())->GetPosition();
            const Engine::Vector2 cell =
                Engine::RectTransform::Of(grid.GetGridPiece(4, 3)->GetGameObject())->GetPosition();
            m_to = cell + Engine::Vector2{40.0f, -260.0f};
            Engine::Pointer::InjectDown(m_from);
        } else if (m_frame > 4 && m_frame <= 10) {
            const float t = static_cast<float>(m_frame - 4) / 6.0f;
            Engine::Pointer::InjectMove(Engine::Vector2::Lerp(m_from, m_to, t));
        }
    }

    // Two pieces left, and a coin shuffle pressed: the reel passes its filler trays.
    void StageShuffle(GridCreator& grid, DiceGroupTray& tray) {
        if (m_frame == 2) {
            Lay(grid, {"3.5..", ".62.4", "1..3.", ".2055", "4...."});
            tray.ClearTray();
            tray.CreateDiceGroup(0, Piece(2, {2, 4, 1}, 1));
            tray.CreateDiceGroup(2, Piece(0, {5}, -1));
            GameplayEvents::SendAddToScoreEvent(46);
        } else if (m_frame == 4) {
            // A purse of the shot's own, whatever the ledger holds.
            CoinAccount::GetBalance = [] { return 500; };
            CoinAccount::RecordChange = [](int, const std::string&) { return true; };
            if (auto* shuffle = dynamic_cast<DiceGroupTrayShuffle*>(&tray)) {
                shuffle->OnShufflePressed();
            }
        }
    }

    void StageGameOver(GridCreator& grid) {
        if (m_frame == 2) {
            // No line makes ten and nothing else fits the tray.
            Lay(grid, {"46..2", "13353", "642.3", ".5.3.", "66.54"});
            GameplayEvents::SendAddToScoreEvent(137);
        } else if (m_frame == 4) {
            GameplayEvents::SendNoMovesLeftEvent();
        }
    }

    Engine::Ref<Engine::GameObject> m_screen;
    int m_frame = 0;
    Engine::Vector2 m_from;
    Engine::Vector2 m_to;
};

void RegisterShot(const char* scene, GameplayShot::Moment moment, const char* languageTag = "en-GB",
                  std::function<void()> prepare = nullptr) {
    Engine::SceneManager::RegisterScene(scene, [moment, languageTag, prepare] {
        auto* shot = Engine::GameObject::Create("GameplayShot")->AddComponent<GameplayShot>();
        shot->m_moment = moment;
        shot->m_languageTag = languageTag;
        shot->m_prepare = prepare;
    });
}

} // namespace

void GameplayShots::RegisterPlaying(const char* scene, std::function<void()> prepare) {
    RegisterShot(scene, GameplayShot::Moment::PLAYING, "en-GB", std::move(prepare));
}

void GameplayShots::Register() {
    RegisterShot(PLAYING, GameplayShot::Moment::PLAYING);
    RegisterShot(GAME_OVER, GameplayShot::Moment::GAME_OVER);
    RegisterShot(TUTORIAL_EN, GameplayShot::Moment::TUTORIAL);
    RegisterShot(TUTORIAL_AR, GameplayShot::Moment::TUTORIAL, "ar-EG");
    RegisterShot(EXPLAINER_EN, GameplayShot::Moment::EXPLAINER);
    RegisterShot(EXPLAINER_AR, GameplayShot::Moment::EXPLAINER, "ar-EG");
    RegisterShot(LARGE_BOARD, GameplayShot::Moment::LARGE_BOARD);
    RegisterShot(SHUFFLE_REEL, GameplayShot::Moment::SHUFFLE_REEL);
    RegisterShot(FIRST_SHUFFLE_EN, GameplayShot::Moment::FIRST_SHUFFLE);
    RegisterShot(FIRST_SHUFFLE_AR, GameplayShot::Moment::FIRST_SHUFFLE, "ar-EG");
}
