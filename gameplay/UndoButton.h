#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "gameplay/ScoreBar.h"

#include <functional>
#include <string>

namespace Engine {
class Button;
class GameObject;
class Text;
} // namespace Engine
class GridCreator;

// The undo control of the gameplay screen: takes back the last turn, paid with a rewarded video or
// with coins at a price that climbs with each coin undo of a game (100, 200, 400, then 400 again by
// default). During the first-time tutorial the undo is free.
class UndoButton : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* VIDEO_LOCATION = "undo";
    static constexpr const char* COIN_DESCRIPTION = "Undo with coins";

    static constexpr const char* COIN_SHOP_POPUP = "Prefabs/PopUps/PopUpShopAndOutOfCoins";
    static constexpr const char* COIN_SHOP_CAUSE = "undo";

    enum class VideoResult { FINISHED, FAILED, FAILED_NO_INTERNET, SKIPPED };

    // What the paid undo needs from the market, the advertising manager and the no-ads state. Each
    // hook may be left empty: without a video or coins nothing is charged and nothing is undone.
    struct PaidUndo {
        // GameSettingsUtils.ShouldGiveFreeUndo: no-ads players may undo for free.
        std::function<bool()> shouldGiveFreeUndo;
        // The rewarded video at VIDEO_LOCATION; the result exactly once.
        std::function<void(std::function<void(VideoResult)>)> showRewardedVideo;
        std::function<int()> coinBalance;
        // Records the change (negative to spend) in the ledger; false when the ledger refused it.
        std::function<bool(int amount, const std::string& description)> recordCoins;
        // The coin shop in its out-of-coins state for the cause "undo"; 1 or 2 is a purchase.
        std::function<void(std::function<void(int result)>)> openCoinShop;
    };
    static inline PaidUndo s_paidUndo;
    // The hooks bound to the coin account, the rewarded videos, the coin shop and the free-undo rule.
    static PaidUndo MarketPaidUndo();
    // The rewarded video at a location, its result in this button's terms.
    static std::function<void(std::function<void(VideoResult)>)> ShowRewardedVideoAt(std::string location);

    // The screen binds its board once, at its creation.
    void Initialize(GridCreator* grid);
    // The press, after the screen's own checks.
    void TryUndo();
    void Enable();
    void Disable();
    void TryEnable();
    bool IsEnabled() const;
    void UpdateState();
    void HandleRewardAdAvailability(bool available);

    bool IsVideoMode() const { return m_undoWithAds; }
    int GetUndosUsed() const { return m_undosUsed; }
    int GetCoinCostIndex() const { return m_coinCostIndex; }
    // The price of the next coin undo.
    int GetNextCoinPrice() const;
    static bool ShouldGiveFreeUndo();

    // Scene references, set by the template.
    Engine::Ref<Engine::Button> m_button;
    Engine::Ref<Engine::GameObject> m_undoWithAdsContainer;
    Engine::Ref<Engine::GameObject> m_adsIcon;
    Engine::Ref<Engine::GameObject> m_adsIconDisabled;
    Engine::Ref<Engine::GameObject> m_undoWithCoinsContainer;
    Engine::Ref<Engine::GameObject> m_coinsIcon;
    Engine::Ref<Engine::GameObject> m_coinsIconDisabled;
    Engine::Ref<Engine::Text> m_coinPrice;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void HandleRestart();
    void HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location);
    void DoUndo();
    void UndoWithVideo();
    void UndoWithCoins();
    void Used(const char* method);

    bool m_undoWithAds = false;
    Engine::Ref<GridCreator> m_gridCreator;
    int m_coinCostIndex = 0;
    int m_coinsCost = 0;
    int m_undosUsed = 0;
};

// Hides the video mark of the undo button whenever it shows while undo is free.
class UndoVideoIcon : public Core::Utils::BaseBehaviour {
protected:
    void OnEnabled() override;
};
