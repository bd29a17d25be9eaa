/*
 * Takes back the last turn on the bound board and settles how it is paid for. A press reaches
 * TryUndo, which picks the free tutorial undo, the video path or the coin path; each ends in
 * DoUndo, which reverts the board and greys the button out until an event enables it again. Turn
 * events switch the button on and off, and settings updates choose between video and coins. The
 * video, coin and shop calls go through the shared s_paidUndo hooks, and their results come back
 * by callback. The price step lives in m_coinCostIndex and is mirrored in the save data.
 */
#include "gameplay/UndoButton.h"

#include "backend/TarvoEvents.h"
#include "economy/CoinAccount.h"
#include "economy/PopupCoinShop.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/LevelManager.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/GameSettingsUtils.h"
#include "shell/PopupBase.h"
#include "shell/PopupNoConnection.h"

#include <algorithm>
#include <vector>

namespace {

// Null when there is no manager, so callers test the result before reading a setting.
std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

// Returns a list with at least one entry: a missing settings object, section or list, or an empty
// list, gives the built-in prices. GetNextCoinPrice and UndoWithCoins rely on this when they
// compute size() - 1.
std::vector<int> CoinCosts() {
    const auto settings = Settings();
    if (settings && settings->softCurrencySettings && settings->softCurrencySettings->undoCoinCosts &&
        !settings->softCurrencySettings->undoCoinCosts->empty()) {
        return *settings->softCurrencySettings->undoCoinCosts;
    }
    return {100, 200, 400};
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.Get()) {
        target->SetActive(active);
    }
}

} // namespace

// Wraps the video call as a hook that takes only the completion callback. The location is held by
// value because the hook runs long after this function returns.
std::function<void(std::function<void(UndoButton::VideoResult)>)>
UndoButton::ShowRewardedVideoAt(std::string location) {
    return [location = std::move(location)](std::function<void(VideoResult)> done) {
        RewardedVideos::Show(
            [done = std::move(done)](RewardedVideos::VideoResult result) {
                switch (result) {
                case RewardedVideos::VideoResult::Finished:
                    done(VideoResult::FINISHED);
                    break;
                case RewardedVideos::VideoResult::FailedNoInternet:
                    done(VideoResult::FAILED_NO_INTERNET);
                    break;
                case RewardedVideos::VideoResult::Skipped:
                    done(VideoResult::SKIPPED);
                    break;
                case RewardedVideos::VideoResult::Failed:
                    done(VideoResult::FAILED);
                    break;
                }
            },
            location);
    };
}

// Only builds the hooks; they take effect once the returned value is assigned to s_paidUndo.
UndoButton::PaidUndo UndoButton::MarketPaidUndo() {
    PaidUndo hooks;
    hooks.shouldGiveFreeUndo = [] { return GameSettingsUtils::ShouldGiveFreeUndo(); };
    hooks.showRewardedVideo = ShowRewardedVideoAt(VIDEO_LOCATION);
    hooks.coinBalance = [] { return CoinAccount::Balance(); };
    hooks.recordCoins = [](int amount, const std::string& description) {
        return CoinAccount::Record(amount, description);
    };
    hooks.openCoinShop = [](std::function<void(int)> done) {
        // The shop's result number is passed on unchanged, and UndoWithCoins decides which values
        // mean a purchase. Init is called only if a popup was really created.
        if (PopupCoinShop* shop = Core::Utils::PopupBase::ShowPopup<PopupCoinShop>(
                PopupCoinShop::TEMPLATE_PATH, [done = std::move(done)](int result) { done(result); })) {
            shop->Init(PopupCoinShop::State::OUT_OF_COINS, COIN_SHOP_CAUSE);
        }
    };
    return hooks;
}

// An unset hook counts as no free undo.
bool UndoButton::ShouldGiveFreeUndo() {
    return s_paidUndo.shouldGiveFreeUndo && s_paidUndo.shouldGiveFreeUndo();
}

// Each subscription here needs its matching Unsubscribe in OnDestroyed, or an event could call
// into a destroyed button.
void UndoButton::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::Restart.Subscribe<&UndoButton::HandleRestart>(this);
    GameplayEvents::TurnComplete.Subscribe<&UndoButton::TryEnable>(this);
    GameplayEvents::TurnStarted.Subscribe<&UndoButton::Disable>(this);
    GameplayEvents::GameOver.Subscribe<&UndoButton::HandleGameOver>(this);
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe<&UndoButton::UpdateState>(this);
    RewardedVideos::AvailabilityChanged.Subscribe<&UndoButton::HandleRewardAdAvailability>(this);
}

void UndoButton::OnDestroyed() {
    RewardedVideos::AvailabilityChanged.Unsubscribe<&UndoButton::HandleRewardAdAvailability>(this);
    GameplayEvents::Restart.Unsubscribe<&UndoButton::HandleRestart>(this);
    GameplayEvents::TurnComplete.Unsubscribe<&UndoButton::TryEnable>(this);
    GameplayEvents::TurnStarted.Unsubscribe<&UndoButton::Disable>(this);
    GameplayEvents::GameOver.Unsubscribe<&UndoButton::HandleGameOver>(this);
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe<&UndoButton::UpdateState>(this);
    BaseBehaviour::OnDestroyed();
}

// UpdateState must come first: it sets m_undoWithAds, which Disable reads to choose the greyed
// icon. The button then stays off until an event or the screen enables it.
void UndoButton::Initialize(GridCreator* grid) {
    m_gridCreator = grid;
    UpdateState();
    Disable();
}

int UndoButton::GetNextCoinPrice() const {
    const std::vector<int> costs = CoinCosts();
    // The clamp keeps a stored index valid when the price list has become shorter: index 5 with
    // {100, 200, 400} becomes 2, a price of 400.
    return costs[static_cast<std::size_t>(
        std::clamp(m_coinCostIndex, 0, static_cast<int>(costs.size()) - 1))];
}

void UndoButton::UpdateState() {
    const auto settings = Settings();
    // Without settings the button falls back to coins.
    m_undoWithAds = settings ? !settings->undoUsesCoins : false;
    SetActive(m_undoWithAdsContainer, m_undoWithAds);
    SetActive(m_undoWithCoinsContainer, !m_undoWithAds);
    // The index is read back from the save, so a resumed game keeps its raised price. Code that
    // changes the index must therefore save it before calling this method.
    m_coinCostIndex = GamePlaySaveManager::GetUndoCoinCostIndex();
    if (Engine::Text* price = m_coinPrice.Get()) {
        price->SetText(ShouldGiveFreeUndo() ? "0" : std::to_string(GetNextCoinPrice()));
    }
}

// Does not ask the board whether an undo exists; TryEnable does that first. The icons follow the
// payment mode last set by UpdateState.
void UndoButton::Enable() {
    if (Engine::Button* button = m_button.Get()) {
        button->SetInteractable(true);
    }
    SetActive(m_adsIcon, m_undoWithAds);
    SetActive(m_coinsIcon, !m_undoWithAds);
    SetActive(m_adsIconDisabled, false);
    SetActive(m_coinsIconDisabled, false);
}

void UndoButton::Disable() {
    if (Engine::Button* button = m_button.Get()) {
        button->SetInteractable(false);
    }
    SetActive(m_adsIcon, false);
    SetActive(m_coinsIcon, false);
    SetActive(m_adsIconDisabled, m_undoWithAds);
    SetActive(m_coinsIconDisabled, !m_undoWithAds);
}

// Only ever switches the button on. When the board has nothing to undo, the current state is left
// as it is.
void UndoButton::TryEnable() {
    const GridCreator* grid = m_gridCreator.Get();
    if (grid != nullptr && grid->CanUndo()) {
        Enable();
    }
}

bool UndoButton::IsEnabled() const {
    const Engine::Button* button = m_button.Get();
    return button != nullptr && button->IsInteractable();
}

// Video availability matters only in video mode and after the tutorial, whose undo needs no video.
// Unlike TryEnable, this also switches the button off, when no video is ready or the board cannot
// undo.
void UndoButton::HandleRewardAdAvailability(bool available) {
    if (!m_undoWithAds || !LevelManager::GetFTUECompeleted()) {
        return;
    }
    const GridCreator* grid = m_gridCreator.Get();
    const bool on = available && grid != nullptr && grid->CanUndo();
    if (Engine::Button* button = m_button.Get()) {
        button->SetInteractable(on);
    }
    SetActive(m_adsIcon, on);
    SetActive(m_adsIconDisabled, !on);
}

void UndoButton::HandleRestart() {
    m_coinCostIndex = 0;
    m_undosUsed = 0;
    // Saved before UpdateState, which would otherwise load the old index again and undo the reset.
    GamePlaySaveManager::SetUndoCoinCostIndex(0);
    // A restart can arrive before Initialize has bound a board; then only the counters are reset.
    if (m_gridCreator) {
        UpdateState();
        Disable();
    }
}

// Puts the price back to its first step for the next game, in memory and in the save. The count of
// undos used is kept until HandleRestart.
void UndoButton::HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location) {
    (void)triggerUI;
    (void)location;
    m_coinCostIndex = 0;
    GamePlaySaveManager::SetUndoCoinCostIndex(0);
}

// The button goes off after each undo, so another press has to wait until something enables it
// again, such as the next completed turn.
void UndoButton::DoUndo() {
    if (GridCreator* grid = m_gridCreator.Get()) {
        grid->Undo();
    }
    Disable();
}

void UndoButton::TryUndo() {
    GridCreator* grid = m_gridCreator.Get();
    if (grid == nullptr) {
        return;
    }
    const bool tutorialDone = LevelManager::GetFTUECompeleted();
    // The board's check is enforced only once the tutorial is done, so the tutorial's undo below
    // is not stopped by it.
    if (!grid->CanUndo() && tutorialDone) {
        return;
    }
    if (GamePlaySaveManager::GetLevelNumber() < 0 && !tutorialDone) {
        // The tutorial's undo: free and not counted.
        DoUndo();
        return;
    }
    if (m_undoWithAds) {
        UndoWithVideo();
    } else {
        UndoWithCoins();
    }
}

// Nothing is undone when the video starts; the board changes only in the callback, on FINISHED.
void UndoButton::UndoWithVideo() {
    if (ShouldGiveFreeUndo()) {
        DoUndo();
        Used("free");
        return;
    }
    if (!s_paidUndo.showRewardedVideo) {
        Engine::Log::Warning("UndoButton: no rewarded video to pay for the undo");
        return;
    }
    // The callback can run after the screen has gone, so it holds a Ref and checks it instead of
    // capturing this.
    Engine::Ref<UndoButton> self(this);
    s_paidUndo.showRewardedVideo([self](VideoResult result) {
        UndoButton* button = self.Get();
        if (button == nullptr) {
            return;
        }
        switch (result) {
        case VideoResult::FINISHED:
            button->DoUndo();
            button->Used("video");
            break;
        case VideoResult::FAILED_NO_INTERNET:
            Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
            break;
        case VideoResult::FAILED:
        case VideoResult::SKIPPED:
            // Only a video watched to the end pays for the undo.
            break;
        }
    });
}

// The order is free check, balance, charge, undo, then price step. A return before the charge
// leaves the board, coins and price untouched.
void UndoButton::UndoWithCoins() {
    if (ShouldGiveFreeUndo()) {
        DoUndo();
        Used("free");
        return;
    }
    const int price = GetNextCoinPrice();
    // Without a balance hook the player counts as having 0 coins, which leads to the shop for any
    // positive price.
    const int balance = s_paidUndo.coinBalance ? s_paidUndo.coinBalance() : 0;
    if (balance < price || !s_paidUndo.recordCoins) {
        if (!s_paidUndo.openCoinShop) {
            Engine::Log::Warning("UndoButton: no coin shop to pay for the undo");
            return;
        }
        Engine::Ref<UndoButton> self(this);
        s_paidUndo.openCoinShop([self](int result) {
            UndoButton* button = self.Get();
            // A purchase starts the whole method again, so the free rule, price and balance are
            // read afresh. If the coins still fall short, the shop opens again; any other result
            // drops the undo.
            if (button != nullptr && (result == 1 || result == 2)) {
                button->UndoWithCoins();
            }
        });
        return;
    }
    // Nothing is undone unless the ledger took the coins.
    if (!s_paidUndo.recordCoins(-price, COIN_DESCRIPTION)) {
        return;
    }
    // Keeps the amount charged for the event sent by Used, since the index moves on before that
    // call.
    m_coinsCost = price;
    DoUndo();
    const int last = static_cast<int>(CoinCosts().size()) - 1;
    // Stops at the last entry: with three prices the index goes 0, 1, 2 and then stays at 2. It is
    // saved straight away so that reloading the game does not bring the price down.
    m_coinCostIndex = std::min(m_coinCostIndex + 1, last);
    GamePlaySaveManager::SetUndoCoinCostIndex(m_coinCostIndex);
    if (Engine::Text* price = m_coinPrice.Get()) {
        price->SetText(std::to_string(GetNextCoinPrice()));
    }
    Used("coins");
}

// Counted once the undo has happened, so a skipped video or an abandoned coin shop counts nothing.
void UndoButton::Used(const char* method) {
    // Raised before sending, so the first undo of a game reports a count of 1.
    ++m_undosUsed;
    Core::Analytics::Dispatcher::SendEvent(
        "undo_used", {{"count", m_undosUsed}, {"cost", m_coinsCost}, {"method", std::string(method)}});
}

void UndoVideoIcon::OnEnabled() {
    BaseBehaviour::OnEnabled();
    // The rule is checked each time the icon is enabled, so an icon already showing stays until it
    // is next enabled.
    if (UndoButton::ShouldGiveFreeUndo()) {
        GetGameObject()->SetActive(false);
    }
}
