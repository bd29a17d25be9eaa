#include "tools/dorix-shot/GameOverShots.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "economy/RewardedVideos.h"
#include "engagement/PopupShareMoment.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameOverHalloweenDoubleDorixWidget.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GameplayTemplates.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/TextManager.h"

#include <array>
#include <memory>
#include <string>

namespace {

using SoftCurrency = DorixServerObjects::DorixGameSettings::SoftCurrencySettings;

// Sets the game up once the scene is built, opens the gameplay screen under a canvas of its own and
// stages its moment frame by frame. The save store lives in a private cache folder of the tool's,
// emptied first, never in the player's data.
class GameOverShot : public Core::Utils::BaseBehaviour {
public:
    enum class Moment { OUT_OF_MOVES, GAME_OVER_WIDGETS, UNDO_CONFIRMATION };
    Moment m_moment = Moment::OUT_OF_MOVES;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        const auto folder = Engine::Paths::TemporaryCachePath() / "dorix-shot-gameover";
        Engine::Paths::EnsurePrivateFolder(folder);
        Engine::KeyValueStore::OpenCurrent(folder).DeleteAll();
        Core::Utils::AnimationClipLoader::Install();
        Platform::DeviceLocation::SetLanguageCode("en-GB");
        Core::Localisation::TextManager::Initialize();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        LevelManager::Instance()->SetCurrentLevel(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
        LevelManager::SetFTUECompeleted();
        Engine::Random::InitState(11);
        GamePlaySaveManager::SetInt(GamePlaySaveManager::HIGHSCORE,
                                    GamePlaySaveManager::SubKey(LevelManager::ENDLESS_MODE_LEVEL_NUMBER),
                                    212);
        // Every video is ready; none is ever shown here.
        RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
        GameplayScreen::s_hasInternet = [] { return true; };
        auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
        settings.coinShop->pointsPerCoin = 10.0f;
        if (!settings.softCurrencySettings) {
            settings.softCurrencySettings = std::make_shared<SoftCurrency>();
        }
        auto step = std::make_shared<SoftCurrency::CoinThreshold>();
        step->appearanceProb = 100;
        step->prob2x = 1;
        auto probabilities = std::make_shared<SoftCurrency::GameOverProbabilities>();
        probabilities->coinThresholds = std::vector<Tarvo::ServerRecord<SoftCurrency::CoinThreshold>>{step};
        settings.softCurrencySettings->gameOverProb = probabilities;
        if (m_moment == Moment::UNDO_CONFIRMATION) {
            settings.undoUsesCoins = false;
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
        if (grid == nullptr) {
            return;
        }
        ++m_frame;
        if (m_frame == 2) {
            // No line makes ten and nothing else fits the tray.
            Lay(*grid, {"46..2", "13353", "642.3", ".5.3.", "66.54"});
            GameplayEvents::SendAddToScoreEvent(137);
        } else if (m_frame == 4 && m_moment != Moment::UNDO_CONFIRMATION) {
            GameplayEvents::SendNoMovesLeftEvent();
        } else if (m_frame == 8 && m_moment == Moment::GAME_OVER_WIDGETS) {
            screen->OnNoThanksPressed();
        } else if (m_frame == 12 && m_moment == Moment::GAME_OVER_WIDGETS) {
            // The share moment closed, as a tap beside it does; the team's score has arrived.
            Dorix::PopupShareMoment::HidePopup();
            if (GameOverHalloweenDoubleDorixWidget* seasonal = screen->m_gameOverDoubleDorixHalloween.Get()) {
                seasonal->Configure(9);
                seasonal->GetGameObject()->SetActive(true);
            }
        } else if (m_frame == 4 && m_moment == Moment::UNDO_CONFIRMATION) {
            screen->OnUndoPressed();
        }
    }

private:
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

    Engine::Ref<Engine::GameObject> m_screen;
    int m_frame = 0;
};

void RegisterShot(const char* scene, GameOverShot::Moment moment) {
    Engine::SceneManager::RegisterScene(scene, [moment] {
        Engine::GameObject::Create("GameOverShot")->AddComponent<GameOverShot>()->m_moment = moment;
    });
}

} // namespace

void GameOverShots::Register() {
    RegisterShot(OUT_OF_MOVES, GameOverShot::Moment::OUT_OF_MOVES);
    RegisterShot(GAME_OVER_WIDGETS, GameOverShot::Moment::GAME_OVER_WIDGETS);
    RegisterShot(UNDO_CONFIRMATION, GameOverShot::Moment::UNDO_CONFIRMATION);
}
