#pragma once

#include "core/BucketKeyTable.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "gameplay/DiceGroupTray.h"

#include <vector>

namespace Engine {
class Button;
class GameObject;
class Text;
} // namespace Engine
class UndoButton;

// The gameplay screen's tray: a shuffle button redraws every piece, for coins at a price that rises
// with each shuffle of the game, or for a rewarded video.
class DiceGroupTrayShuffle : public DiceGroupTray {
public:
    static constexpr const char* ANIM_REROLL = "Reroll";
    static constexpr const char* ANIM_REROLLEND = "RerollEnd";
    static constexpr const char* ANIM_SHUFFLEPOPUPIN = "ShufflePopUpIn";
    static constexpr const char* ANIM_SHUFFLEPOPUPOUT = "ShufflePopUpOut";
    static constexpr int NUM_DUMMY_TRAYS = 9;
    static constexpr const char* SHUFFLE_COIN_COST_INDEX = SaveKeys::Unregistered::SHUFFLE_COIN_COST_INDEX;
    static constexpr const char* FIRST_SHUFFLE = SaveKeys::Unregistered::FIRST_SHUFFLE;
    static constexpr const char* REWARD_AD_SHUFFLE = "reward_ad_shuffle";
    static constexpr const char* COIN_DESCRIPTION = "Shuffle";
    static constexpr const char* COIN_SHOP_SOURCE = "shuffle";
    // Draws of a new set of pieces until one of them fits; after that the last draw stays.
    static constexpr int MAX_REDRAWS = 100;
    // The reel's run before the new pieces can be taken.
    static constexpr float REEL_SECONDS = 0.5f;

    // Scene references; any may be none.
    void SetShuffleButton(Engine::Button* button, Engine::Text* cost, Engine::GameObject* costIcon,
                          Engine::GameObject* videoIcon);
    void SetUndoButton(UndoButton* undo);
    void SetPauseButton(Engine::Button* pause);
    void SetFirstShuffleExplainer(Engine::GameObject* explainer);

    // The shuffle button.
    void OnShufflePressed();
    // The first-shuffle explainer's buttons.
    void FirstShuffleConfirm();
    void FirstShuffleCancel();

    bool UsesCoins() const { return m_shuffleForCoins; }
    int GetShuffleCostIndex() const { return m_shuffleCostIndex; }
    // The coin price of the next shuffle.
    int GetCoinCost() const;
    bool IsShuffling() const { return m_shuffling; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void Restart() override;
    void HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location) override;

private:
    void CheckShuffleLogic();
    void ShowRewardAd();
    void RewardAdCallback(int result);
    void CoinShopCallback(int button);
    void HandleRewardAdAvailability(bool available);
    void ResetCostIndex();
    void UpdateCostText();
    void StoreCostIndex();
    // Redraws every piece in its slot.
    void ShuffleTray();
    Engine::Routine FinishShuffle(std::vector<int> slots);
    void SetButtonsInteractable(bool interactable);

    Engine::Ref<Engine::Button> m_shuffleButton;
    Engine::Ref<Engine::Text> m_shuffleCostUI;
    Engine::Ref<Engine::GameObject> m_costIcon;
    Engine::Ref<Engine::GameObject> m_videoIcon;
    Engine::Ref<UndoButton> m_undoButton;
    Engine::Ref<Engine::Button> m_pauseButton;
    Engine::Ref<Engine::GameObject> m_firstShuffleExplainer;
    int m_shuffleCostIndex = 0;
    int m_coinsCost = 0;
    int m_numDice = 0;
    bool m_shuffleForCoins = true;
    bool m_shuffling = false;
};
