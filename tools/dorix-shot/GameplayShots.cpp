#include "tools/dorix-shot/GameplayShots.h"

#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "engagement/PopupShareMoment.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/DiceGroupTrayShuffle.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "settings/DorixGameSettingsManager.h"
#include "tools/dorix-shot/BoardStage.h"

#include <string>
#include <vector>

namespace {

DiceGroup::State Piece(int shape, std::vector<int> numbers, int rotation) {
    DiceGroup::State state;
    state.shape = shape;
    state.diceNumbers = std::move(numbers);
    state.rotation = rotation;
    return state;
}

// The game the playing and shuffle scenes share: a half-full board at 46 points and, when given, a
// tray of a trio, the pair if asked for, and a single.
void DealMidGame(GridCreator& grid, DiceGroupTray* tray, bool withPair) {
    BoardStage::Lay(grid, {"3.5..", ".62.4", "1..3.", ".2055", "4...."});
    if (tray != nullptr) {
        tray->ClearTray();
        tray->CreateDiceGroup(0, Piece(2, {2, 4, 1}, 1));
        if (withPair) {
            tray->CreateDiceGroup(1, Piece(1, {3, 6}, 0));
        }
        tray->CreateDiceGroup(2, Piece(0, {5}, -1));
    }
    GameplayEvents::SendAddToScoreEvent(46);
}

// A game in progress: a piece lifted from the tray and carried over the board, still held.
class PlayingStage final : public BoardStage {
protected:
    void Stage(GameplayScreen& screen, GridCreator& grid, int frame) override {
        DiceGroupTray& tray = *screen.GetTray();
        if (frame == 2) {
            DealMidGame(grid, &tray, true);
        } else if (frame == 4) {
            DiceGroup* piece = tray.GetDiceGroups().front();
            m_from = Engine::RectTransform::Of(piece->GetGameObject())->GetPosition();
            const Engine::Vector2 cell =
                Engine::RectTransform::Of(grid.GetGridPiece(4, 3)->GetGameObject())->GetPosition();
            // Above and beside the cell, the offset in the reference layout's units.
            const float scale = static_cast<float>(Engine::Screen::Width()) / Engine::Screen::DEFAULT_WIDTH;
            m_to = cell + Engine::Vector2{40.0f, -260.0f} * scale;
            Engine::Pointer::InjectDown(m_from);
        } else if (frame > 4 && frame <= 10) {
            const float t = static_cast<float>(frame - 4) / 6.0f;
            Engine::Pointer::InjectMove(Engine::Vector2::Lerp(m_from, m_to, t));
        }
    }

private:
    Engine::Vector2 m_from;
    Engine::Vector2 m_to;
};

// No line makes ten and nothing in the tray fits: the game-over panel, once the share moment that
// opens over it is closed with a tap beside it.
class GameOverStage final : public BoardStage {
protected:
    void Stage(GameplayScreen&, GridCreator& grid, int frame) override {
        if (frame == 2) {
            Lay(grid, {"46..2", "13353", "642.3", ".5.3.", "66.54"});
            GameplayEvents::SendAddToScoreEvent(137);
        } else if (frame == 4) {
            GameplayEvents::SendNoMovesLeftEvent();
        } else if (frame == 12) {
            Dorix::PopupShareMoment::HidePopup();
        }
    }
};

// The first-time tutorial on a fresh save, or the explainer a tap on a shifter cell opens.
class TeachingStage final : public BoardStage {
public:
    bool m_explainer = false;

protected:
    void Stage(GameplayScreen&, GridCreator& grid, int frame) override {
        if (m_explainer && frame == 2) {
            Lay(grid, {"3....", ".6...", "..2..", ".....", "4...."});
            GameplayEvents::SendEffectPressedEvent("shifter");
        }
    }
};

// Two pieces left, and a coin shuffle pressed: the reel passes its filler trays.
class ShuffleReelStage final : public BoardStage {
protected:
    void Stage(GameplayScreen& screen, GridCreator& grid, int frame) override {
        DiceGroupTray& tray = *screen.GetTray();
        if (frame == 2) {
            DealMidGame(grid, &tray, false);
        } else if (frame == 4) {
            // A purse of the shot's own, whatever the ledger holds.
            CoinAccount::GetBalance = [] { return 500; };
            CoinAccount::RecordChange = [](int, const std::string&) { return true; };
            if (auto* shuffle = dynamic_cast<DiceGroupTrayShuffle*>(&tray)) {
                shuffle->OnShufflePressed();
            }
        }
    }
};

// A first shuffle paid with a video: its explainer over the board.
class FirstShuffleStage final : public BoardStage {
protected:
    void Stage(GameplayScreen& screen, GridCreator& grid, int frame) override {
        if (frame == 2) {
            DealMidGame(grid, nullptr, false);
            if (auto* shuffle = dynamic_cast<DiceGroupTrayShuffle*>(screen.GetTray())) {
                shuffle->OnShufflePressed();
            }
        }
    }
};

void RegisterFirstShuffle(const char* scene, const char* languageTag) {
    BoardStage::Register<FirstShuffleStage>(scene, [languageTag](FirstShuffleStage& stage) {
        stage.m_highScore = 212;
        stage.m_languageTag = languageTag;
        stage.m_prepare = [] {
            // Shuffles paid with a video, none taken yet.
            if (const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings();
                settings && settings->shuffleSettings) {
                settings->shuffleSettings->usesCoins = false;
            }
        };
    });
}

// The board as the level deals it, nothing played yet.
class DealtStage final : public BoardStage {
protected:
    void Stage(GameplayScreen&, GridCreator&, int) override {}
};

void RegisterTeaching(const char* scene, bool explainer, const char* languageTag) {
    BoardStage::Register<TeachingStage>(scene, [explainer, languageTag](TeachingStage& stage) {
        stage.m_explainer = explainer;
        stage.m_tutorialDone = explainer;
        stage.m_languageTag = languageTag;
    });
}

} // namespace

void GameplayShots::RegisterPlaying(const char* scene, std::function<void()> prepare) {
    BoardStage::Register<PlayingStage>(scene, [prepare](PlayingStage& stage) {
        stage.m_highScore = 212;
        stage.m_prepare = prepare;
    });
}

void GameplayShots::Register() {
    RegisterPlaying(PLAYING, nullptr);
    BoardStage::Register<GameOverStage>(GAME_OVER);
    RegisterTeaching(TUTORIAL_EN, false, "en-GB");
    RegisterTeaching(TUTORIAL_AR, false, "ar-EG");
    RegisterTeaching(EXPLAINER_EN, true, "en-GB");
    RegisterTeaching(EXPLAINER_AR, true, "ar-EG");
    BoardStage::Register<DealtStage>(LARGE_BOARD, [](DealtStage& stage) {
        stage.m_level = LARGE_BOARD_LEVEL;
        stage.m_prepare = [] {
            // A player who has met the level's special cells: the board, not their explainer.
            for (const char* effect : {"blocker", "number_blocker", "re_roll", "shifter", "death", "warp"}) {
                Core::Utils::SaveDataManager::SetInt(FTUE::SEEN_KEY, effect, 1);
            }
        };
    });
    BoardStage::Register<ShuffleReelStage>(SHUFFLE_REEL,
                                           [](ShuffleReelStage& stage) { stage.m_highScore = 212; });
    RegisterFirstShuffle(FIRST_SHUFFLE_EN, "en-GB");
    RegisterFirstShuffle(FIRST_SHUFFLE_AR, "ar-EG");
}
