#pragma once

#include "core/BucketKeyTable.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "gameplay/DiceGroupTray.h"

#include <string>
#include <vector>

namespace Engine {
class Animator;
class Button;
class GameObject;
class Mask;
class RectTransform;
class Text;
} // namespace Engine
class ShuffleTray;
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
    // The reel's run ("Reroll") before the new pieces can be taken.
    static constexpr float REEL_SECONDS = 0.8f;
    // The longest the explainer's way out may take before it is hidden anyway.
    static constexpr float EXPLAINER_OUT_LIMIT_SECONDS = 1.0f;

    // Scene references; any may be none.
    void SetShuffleButton(Engine::Button* button, Engine::Text* cost, Engine::GameObject* costIcon,
                          Engine::GameObject* videoIcon);
    void SetUndoButton(UndoButton* undo);
    void SetPauseButton(Engine::Button* pause);
    // The first-shuffle explainer and its animator ("ShufflePopUpIn", "ShufflePopUpOut").
    void SetFirstShuffleExplainer(Engine::GameObject* explainer, Engine::Animator* animator);
    // The reel: the tray whose slots hold the pieces, the container the reel's trays are stacked in
    // (one tray height apart, upwards), its mask and its animator ("Reroll" scrolls the container
    // down by NUM_DUMMY_TRAYS + 1 tray heights, "RerollEnd" settles it), and the template of a
    // reel tray. Without them a shuffle redraws in place.
    void SetReel(::ShuffleTray* current, Engine::RectTransform* container, Engine::Mask* mask,
                 Engine::Animator* animator, std::string shuffleTrayPrefab);

    // The shuffle button.
    void OnShufflePressed();
    // The first-shuffle explainer's buttons; a press while it is not open, or closing, does nothing.
    void FirstShuffleConfirm();
    void FirstShuffleCancel();
    bool IsExplainerOpen() const;

    bool UsesCoins() const { return m_shuffleForCoins; }
    int GetShuffleCostIndex() const { return m_shuffleCostIndex; }
    // The coin price of the next shuffle.
    int GetCoinCost() const;
    bool IsShuffling() const { return m_shuffling; }
    // The reel's filler trays while it runs.
    const std::vector<Engine::Ref<::ShuffleTray>>& GetFillerTrays() const { return m_traysToDestroy; }
    ::ShuffleTray* GetCurrentShuffleTray() const { return m_shuffleTray.Get(); }

protected:
    void OnCreated() override;
    void OnDisabled() override;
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
    // Redraws every piece in its slot, behind the reel when there is one.
    void ShuffleTray();
    // A reel tray from the template, that many tray heights up the reel.
    ::ShuffleTray* MakeReelTray(int position);
    bool HasReel() const;
    // New pieces in the slots until one fits, a bounded number of times.
    void DrawPieces(const std::vector<int>& slots);
    void StorePieces();
    Engine::Routine RunReel();
    Engine::Routine WaitReel();
    // The reel's end: the result tray is the tray, the rest is destroyed, the pieces are free.
    void FinishShuffle();
    void SetButtonsInteractable(bool interactable);
    void CloseExplainer();
    Engine::Routine HideExplainerAfterOut();

    Engine::Ref<Engine::Button> m_shuffleButton;
    Engine::Ref<Engine::Text> m_shuffleCostUI;
    Engine::Ref<Engine::GameObject> m_costIcon;
    Engine::Ref<Engine::GameObject> m_videoIcon;
    Engine::Ref<UndoButton> m_undoButton;
    Engine::Ref<Engine::Button> m_pauseButton;
    Engine::Ref<Engine::GameObject> m_firstShuffleExplainer;
    Engine::Ref<Engine::Animator> m_pauseAnimator;
    bool m_explainerClosing = false;
    std::string m_shuffleTrayPrefab;
    Engine::Ref<::ShuffleTray> m_shuffleTray;
    Engine::Ref<::ShuffleTray> m_resultTray;
    Engine::Ref<Engine::RectTransform> m_shuffleTrayContainer;
    Engine::Ref<Engine::Mask> m_mask;
    Engine::Ref<Engine::Animator> m_animator;
    std::vector<Engine::Ref<::ShuffleTray>> m_traysToDestroy;
    // The filler pieces' own draws.
    Engine::Random::Generator m_fillerDraws;
    int m_shuffleCostIndex = 0;
    int m_coinsCost = 0;
    int m_numDice = 0;
    bool m_shuffleForCoins = true;
    bool m_shuffling = false;
};
