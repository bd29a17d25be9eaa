/*
 * Lets the player swap the pieces left in the tray for new draws, paid with coins or a rewarded
 * video. A press goes through CheckShuffleLogic, which may detour to the explainer, the coin shop
 * or the video, and ends in ShuffleTray once paid. ShuffleTray locks the controls, then draws and
 * stores the new pieces at once; the reel that follows is only show. However the reel ends,
 * FinishShuffle swaps in the new tray, unlocks everything and sends the event. m_shuffling spans
 * that whole stretch and makes both a second press and a second finish do nothing.
 */
#include "gameplay/DiceGroupTrayShuffle.h"

#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/PopupCoinShop.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/WaitSeconds.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/BoardSounds.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/ShuffleTray.h"
#include "gameplay/UndoButton.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioClips.h"
#include "shell/PopupNoConnection.h"

#include <algorithm>
#include <utility>

namespace {

std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

// The result is never empty. Callers clamp an index to size minus one, and std::clamp is undefined
// when its upper bound lies below the lower one.
std::vector<int32_t> CoinCosts() {
    const auto settings = Settings();
    if (settings && settings->softCurrencySettings && settings->softCurrencySettings->shuffleCoinCosts &&
        !settings->softCurrencySettings->shuffleCoinCosts->empty()) {
        return *settings->softCurrencySettings->shuffleCoinCosts;
    }
    return {100, 200, 400};
}

std::string Level() {
    return GamePlaySaveManager::SubKey(GamePlaySaveManager::GetLevelNumber());
}

// While it lives, the engine's draws come from the filler stream: the reel is decoration, and the
// game's own draws (a seed replays a game) must not depend on how many filler pieces it showed.
class FillerDraws {
public:
    // With a source that is not a Generator, m_main is null and both constructor and destructor
    // leave the draws alone.
    explicit FillerDraws(Engine::Random::Generator& stream)
        : m_main(dynamic_cast<Engine::Random::Generator*>(&Engine::Random::GetSource())), m_stream(stream) {
        if (m_main != nullptr) {
            m_saved = *m_main;
            *m_main = m_stream;
        }
    }
    ~FillerDraws() {
        if (m_main != nullptr) {
            // Keeps the advanced filler state before restoring the game's, so the next reel
            // continues the stream instead of repeating it. In the other order the game's state
            // would end up in the filler stream.
            m_stream = *m_main;
            *m_main = m_saved;
        }
    }
    // A copy would restore the saved state a second time and rewind the game's draws.
    FillerDraws(const FillerDraws&) = delete;
    FillerDraws& operator=(const FillerDraws&) = delete;

private:
    Engine::Random::Generator* m_main;
    Engine::Random::Generator& m_stream;
    Engine::Random::Generator m_saved;
};

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* target = object.Get()) {
        target->SetActive(active);
    }
}

} // namespace

void DiceGroupTrayShuffle::SetShuffleButton(Engine::Button* button, Engine::Text* cost,
                                            Engine::GameObject* costIcon, Engine::GameObject* videoIcon) {
    m_shuffleButton = button;
    m_shuffleCostUI = cost;
    m_costIcon = costIcon;
    m_videoIcon = videoIcon;
}

void DiceGroupTrayShuffle::SetUndoButton(UndoButton* undo) {
    m_undoButton = undo;
}

void DiceGroupTrayShuffle::SetPauseButton(Engine::Button* pause) {
    m_pauseButton = pause;
}

void DiceGroupTrayShuffle::SetFirstShuffleExplainer(Engine::GameObject* explainer,
                                                    Engine::Animator* animator) {
    m_firstShuffleExplainer = explainer;
    m_pauseAnimator = animator;
}

void DiceGroupTrayShuffle::SetReel(::ShuffleTray* current, Engine::RectTransform* container,
                                   Engine::Mask* mask, Engine::Animator* animator,
                                   std::string shuffleTrayPrefab) {
    m_shuffleTray = current;
    m_shuffleTrayContainer = container;
    m_mask = mask;
    m_animator = animator;
    m_shuffleTrayPrefab = std::move(shuffleTrayPrefab);
    if (mask != nullptr) {
        // On only while the reel runs: a piece dragged out of the tray must not be clipped.
        mask->SetEnabled(false);
    }
}

void DiceGroupTrayShuffle::OnCreated() {
    const auto settings = Settings();
    // Coins are the rule when settings are missing; video mode needs settings that turn coins off.
    m_shuffleForCoins = !settings || !settings->shuffleSettings || settings->shuffleSettings->usesCoins;
    const int costs = static_cast<int>(CoinCosts().size());
    // The stored index may come from a longer price list: a stored 5 with three prices becomes 2,
    // the last one.
    m_shuffleCostIndex =
        std::clamp(Core::Utils::SaveDataManager::GetInt(SHUFFLE_COIN_COST_INDEX, Level(), 0), 0, costs - 1);
    UpdateCostText();
    SetActive(m_costIcon, m_shuffleForCoins);
    SetActive(m_videoIcon, !m_shuffleForCoins);
    // In coin mode the button does not depend on videos, and a player short of coins is sent to
    // the shop after the press.
    if (Engine::Button* button = m_shuffleButton.Get(); button != nullptr && !m_shuffleForCoins) {
        button->SetInteractable(RewardedVideos::CanShow(REWARD_AD_SHUFFLE));
    }
    DiceGroupTray::OnCreated();
    RewardedVideos::AvailabilityChanged.Subscribe<&DiceGroupTrayShuffle::HandleRewardAdAvailability>(this);
}

void DiceGroupTrayShuffle::OnDestroyed() {
    RewardedVideos::AvailabilityChanged.Unsubscribe<&DiceGroupTrayShuffle::HandleRewardAdAvailability>(this);
    DiceGroupTray::OnDestroyed();
}

int DiceGroupTrayShuffle::GetCoinCost() const {
    // The list is read again on each call and may have become shorter since the index was set,
    // hence the second clamp.
    const std::vector<int32_t> costs = CoinCosts();
    return costs[static_cast<std::size_t>(
        std::clamp(m_shuffleCostIndex, 0, static_cast<int>(costs.size()) - 1))];
}

void DiceGroupTrayShuffle::UpdateCostText() {
    if (Engine::Text* text = m_shuffleCostUI.Get()) {
        text->SetText(std::to_string(GetCoinCost()));
    }
}

void DiceGroupTrayShuffle::StoreCostIndex() {
    Core::Utils::SaveDataManager::SetInt(SHUFFLE_COIN_COST_INDEX, Level(), m_shuffleCostIndex);
}

// Stores the reset as well as showing it, so a tray created later for this level also starts at
// the first price.
void DiceGroupTrayShuffle::ResetCostIndex() {
    m_shuffleCostIndex = 0;
    UpdateCostText();
    StoreCostIndex();
}

void DiceGroupTrayShuffle::Restart() {
    DiceGroupTray::Restart();
    ResetCostIndex();
}

void DiceGroupTrayShuffle::HandleGameOver(bool triggerUI, ScoreBar::GameoverLocation location) {
    DiceGroupTray::HandleGameOver(triggerUI, location);
    ResetCostIndex();
}

void DiceGroupTrayShuffle::OnShufflePressed() {
    // Needed even though the button is switched off during a shuffle, because
    // HandleRewardAdAvailability can light it again meanwhile.
    if (m_shuffling) {
        return;
    }
    BoardSounds::Play(AudioClips::ButtonPositive());
    CheckShuffleLogic();
}

void DiceGroupTrayShuffle::CheckShuffleLogic() {
    if (!m_shuffleForCoins) {
        // Kept in the save store in every mode: an adventure level's game save lasts one level, and the
        // explainer is shown until it is confirmed once.
        if (Core::Utils::SaveDataManager::GetBool(FIRST_SHUFFLE, true) && m_firstShuffleExplainer) {
            // A press while the explainer is open neither restarts its animation nor reaches the
            // video.
            if (!IsExplainerOpen()) {
                m_explainerClosing = false;
                SetActive(m_firstShuffleExplainer, true);
                if (Engine::Animator* animator = m_pauseAnimator.Get();
                    animator != nullptr && animator->HasState(ANIM_SHUFFLEPOPUPIN) &&
                    animator->IsActiveAndEnabled()) {
                    animator->Play(ANIM_SHUFFLEPOPUPIN);
                }
            }
            return;
        }
        ShowRewardAd();
        return;
    }
    // Kept in a member because FinishShuffle reports it after the price has moved on. If 100 was
    // paid, GetCoinCost may already return 200 by then.
    m_coinsCost = GetCoinCost();
    if (CoinAccount::Balance() < m_coinsCost) {
        // The shop's callback holds a reference that it checks and not a bare pointer, since the
        // tray may be gone when the shop closes.
        Engine::Ref<DiceGroupTrayShuffle> self = this;
        if (PopupCoinShop* shop = Core::Utils::PopupBase::ShowPopup<PopupCoinShop>(
                PopupCoinShop::TEMPLATE_PATH, [self](int button) {
                    if (DiceGroupTrayShuffle* tray = self.Get()) {
                        tray->CoinShopCallback(button);
                    }
                })) {
            shop->Init(PopupCoinShop::State::OUT_OF_COINS, COIN_SHOP_SOURCE);
        }
        return;
    }
    // Nothing is shuffled unless the ledger took the coins.
    if (!CoinAccount::Record(-m_coinsCost, COIN_DESCRIPTION)) {
        return;
    }
    ShuffleTray();
    // The price climbs with each paid shuffle and stays at the last step: with the default list
    // 100, 200, 400, 400. Video shuffles do not move it.
    m_shuffleCostIndex = std::min(static_cast<int>(CoinCosts().size()) - 1, m_shuffleCostIndex + 1);
    UpdateCostText();
    StoreCostIndex();
}

bool DiceGroupTrayShuffle::IsExplainerOpen() const {
    const Engine::GameObject* explainer = m_firstShuffleExplainer.Get();
    return explainer != nullptr && explainer->IsActiveSelf();
}

void DiceGroupTrayShuffle::FirstShuffleConfirm() {
    // While the explainer animates out it is still active, so without the second test another
    // press would start a second video.
    if (!IsExplainerOpen() || m_explainerClosing) {
        return;
    }
    BoardSounds::Play(AudioClips::ButtonPositive());
    // Stored before the video runs, so the explainer does not return even if the video fails or is
    // skipped.
    Core::Utils::SaveDataManager::SetBool(FIRST_SHUFFLE, false);
    ShowRewardAd();
    CloseExplainer();
}

void DiceGroupTrayShuffle::FirstShuffleCancel() {
    if (!IsExplainerOpen() || m_explainerClosing) {
        return;
    }
    BoardSounds::Play(AudioClips::ButtonNegative());
    // The first-shuffle flag is left as it is, so the next press shows the explainer again.
    CloseExplainer();
}

void DiceGroupTrayShuffle::CloseExplainer() {
    Engine::Animator* animator = m_pauseAnimator.Get();
    // The closing animation needs a routine on this component to hide the explainer afterwards. If
    // either cannot run, it is hidden right away.
    if (animator != nullptr && animator->HasState(ANIM_SHUFFLEPOPUPOUT) && animator->IsActiveAndEnabled() &&
        IsActiveAndEnabled()) {
        m_explainerClosing = true;
        animator->Play(ANIM_SHUFFLEPOPUPOUT);
        StartRoutine(HideExplainerAfterOut());
        return;
    }
    SetActive(m_firstShuffleExplainer, false);
}

Engine::Routine DiceGroupTrayShuffle::HideExplainerAfterOut() {
    // Bounded: an animation that never reports its end still closes the explainer.
    float elapsed = 0.0f;
    // Waits a frame before the first look at the animator, which has only just been told to change
    // state. The reference is tested every round because the animator may go away while this
    // waits.
    do {
        co_await Engine::NextFrame{};
        elapsed += Engine::Time::DeltaTime();
    } while (m_pauseAnimator && m_pauseAnimator->IsActiveAndEnabled() &&
             m_pauseAnimator->IsInState(ANIM_SHUFFLEPOPUPOUT) && !m_pauseAnimator->IsCurrentStateComplete() &&
             elapsed < EXPLAINER_OUT_LIMIT_SECONDS);
    m_explainerClosing = false;
    SetActive(m_firstShuffleExplainer, false);
}

void DiceGroupTrayShuffle::ShowRewardAd() {
    Engine::Ref<DiceGroupTrayShuffle> self = this;
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (DiceGroupTrayShuffle* tray = self.Get()) {
                tray->RewardAdCallback(static_cast<int>(result));
            }
        },
        REWARD_AD_SHUFFLE);
}

void DiceGroupTrayShuffle::RewardAdCallback(int result) {
    switch (static_cast<RewardedVideos::VideoResult>(result)) {
    case RewardedVideos::VideoResult::FailedNoInternet:
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        break;
    case RewardedVideos::VideoResult::Finished:
        // FinishShuffle reports this amount, so a shuffle earned by video counts as zero coins.
        m_coinsCost = 0;
        ShuffleTray();
        break;
    default:
        // A failed or skipped video shuffles nothing.
        break;
    }
}

void DiceGroupTrayShuffle::CoinShopCallback(int button) {
    // These two results try the shuffle again. Price and balance are read afresh, so a player who
    // is still short gets the shop once more.
    if (button == 1 || button == 2) {
        CheckShuffleLogic();
    }
}

void DiceGroupTrayShuffle::HandleRewardAdAvailability(bool available) {
    if (Engine::Button* button = m_shuffleButton.Get(); button != nullptr && !m_shuffleForCoins) {
        button->SetInteractable(available);
    }
}

void DiceGroupTrayShuffle::SetButtonsInteractable(bool interactable) {
    if (Engine::Button* button = m_shuffleButton.Get()) {
        // In video mode the end of a shuffle lights the button only if another video can be shown.
        button->SetInteractable(interactable &&
                                (m_shuffleForCoins || RewardedVideos::CanShow(REWARD_AD_SHUFFLE)));
    }
    if (Engine::Button* pause = m_pauseButton.Get()) {
        pause->SetInteractable(interactable);
    }
    if (UndoButton* undo = m_undoButton.Get()) {
        // Lit again only when there is a turn to undo: the shuffle itself is none.
        if (interactable) {
            undo->TryEnable();
        } else {
            // An undo during the reel would clear and reload pieces in slots that already belong
            // to the incoming tray.
            undo->Disable();
        }
    }
}

bool DiceGroupTrayShuffle::HasReel() const {
    // The current tray is required because MakeReelTray measures its height, and the component
    // must be active because the reel runs as a routine.
    return m_shuffleTray && m_shuffleTrayContainer && Engine::Resources::HasTemplate(m_shuffleTrayPrefab) &&
           IsActiveAndEnabled();
}

::ShuffleTray* DiceGroupTrayShuffle::MakeReelTray(int position) {
    // Callers check HasReel first; the container and the current tray are used here without a
    // test.
    Engine::RectTransform* container = m_shuffleTrayContainer.Get();
    Engine::GameObject* object =
        Engine::Resources::Instantiate(m_shuffleTrayPrefab, container->GetGameObject());
    auto* tray = object != nullptr ? object->GetComponent<::ShuffleTray>() : nullptr;
    if (tray == nullptr) {
        if (object != nullptr) {
            // A template without the component leaves nothing behind, and the null result makes
            // ShuffleTray stop adding fillers or go on without a reel.
            Engine::Object::DestroyImmediate(object);
        }
        return nullptr;
    }
    const float height = Engine::RectTransform::Of(m_shuffleTray->GetGameObject())->GetSizeDelta().y;
    // Trays stack upwards by the height of the current one: at a height of 200, position 3 sits at
    // y = 600.
    Engine::RectTransform::Of(object)->SetAnchoredPosition({0.0f, height * static_cast<float>(position)});
    return tray;
}

// Takes the slots as a list because ClearTray empties the tray before every draw. With a reel, the
// old pieces were released beforehand and survive the first clear; without one, they are destroyed
// here.
void DiceGroupTrayShuffle::DrawPieces(const std::vector<int>& slots) {
    const GridCreator* board = GetGridCreator();
    // Redrawn until a piece fits, a bounded number of times: settings can make a fit impossible.
    for (int draw = 0; draw < MAX_REDRAWS; ++draw) {
        ClearTray();
        for (const int slot : slots) {
            CreateDiceGroup(slot, std::nullopt);
        }
        // Stops at the first set with a piece that fits. If the draws run out, the last set stays
        // although nothing fits.
        if (board == nullptr || slots.empty() || !board->IsGameOver(GetDiceGroups())) {
            break;
        }
    }
}

void DiceGroupTrayShuffle::StorePieces() {
    // The shuffled pieces are this turn's: an undo of the last turn keeps them when the tray was
    // nearly empty.
    const int undoLevel = GetUndoLevel();
    const auto settings = Settings();
    const int numUndos = settings ? std::max(settings->numUndos, 0) : 0;
    // The undo slots 0 to numUndos form a ring: with numUndos at 3, the slot before 2 is 1 and the
    // slot before 0 is 3.
    const int previous = undoLevel - 1 < 0 ? numUndos : undoLevel - 1;
    for (DiceGroup* piece : GetDiceGroups()) {
        const std::string state = piece->GetState().ToJson();
        const std::string key = GamePlaySaveManager::SubKey(piece->GetTraySlotId(),
                                                            GamePlaySaveManager::GetLevelNumber(), undoLevel);
        GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE, key, state);
        // With two pieces left, say in slots 1 and 2, the previous turn still holds the piece
        // placed from slot 0. Rewriting slots 1 and 2 there makes an undo return that piece beside
        // the shuffled ones. With three pieces left the previous turn stays as saved.
        if (m_numDice <= 2) {
            const std::string previousKey = GamePlaySaveManager::SubKey(
                piece->GetTraySlotId(), GamePlaySaveManager::GetLevelNumber(), previous);
            // A slot that was empty in the previous turn stays empty, or an undo would hand out an
            // extra piece.
            if (!GamePlaySaveManager::GetString(GamePlaySaveManager::TRAY_STATE, previousKey, "").empty()) {
                GamePlaySaveManager::SetString(GamePlaySaveManager::TRAY_STATE, previousKey, state);
            }
        }
    }
}

void DiceGroupTrayShuffle::ShuffleTray() {
    BoardSounds::Play(AudioClips::Shuffle());
    m_shuffling = true;
    SetButtonsInteractable(false);
    // Also sets the flag that MakeDiceGroup reads, so the filler pieces and the new pieces are
    // born locked.
    DisableAllGroups(true);
    // Noted before the old pieces are released or destroyed. Slots already played are not in the
    // list and stay empty after the shuffle.
    std::vector<int> slots;
    for (const DiceGroup* piece : GetDiceGroups()) {
        slots.push_back(piece->GetTraySlotId());
    }
    // Counts pieces, not single dice: a tray with one trio and one pair gives 2.
    m_numDice = static_cast<int>(slots.size());

    ::ShuffleTray* result = nullptr;
    if (HasReel()) {
        // Its scope has to end before DrawPieces, so that the real pieces come from the game's own
        // draws.
        const FillerDraws draws(m_fillerDraws);
        // Filler trays of locked pieces pass on the way; only the occupied slots get them.
        for (int i = 1; i <= NUM_DUMMY_TRAYS; ++i) {
            ::ShuffleTray* filler = MakeReelTray(i);
            if (filler == nullptr) {
                break;
            }
            // Remembered so that FinishShuffle can destroy the fillers, even when the result tray
            // could not be made.
            m_traysToDestroy.emplace_back(filler);
            const std::vector<Engine::RectTransform*> points = filler->GetSpawnPoints();
            for (const int slot : slots) {
                if (slot >= 0 && static_cast<std::size_t>(slot) < points.size() && points[slot] != nullptr) {
                    // MakeDiceGroup and not CreateDiceGroup: fillers stay out of the tray's list,
                    // so they are not tested for a fit, saved or unlocked.
                    MakeDiceGroup(points[static_cast<std::size_t>(slot)], slot, std::nullopt);
                }
            }
        }
        // Sits just past the last filler: with fillers at positions 1 and 2 it would take position
        // 3.
        result = MakeReelTray(NUM_DUMMY_TRAYS + 1);
    }
    if (result != nullptr) {
        // The old pieces stay on screen in the old tray until the reel has passed.
        ReleaseDiceGroups();
        // From here on new pieces are made in the incoming tray, while m_shuffleTray still names
        // the old one until FinishShuffle swaps them.
        SetSpawnPoints(result->GetSpawnPoints());
        m_resultTray = result;
    }
    // Drawn and stored before the reel starts, so the outcome does not depend on how the reel
    // ends.
    DrawPieces(slots);
    StorePieces();
    // The widgets come back with the free pieces.
    ClearRotationWidgets();

    if (result != nullptr) {
        if (Engine::Mask* mask = m_mask.Get()) {
            mask->SetEnabled(true);
        }
        StartRoutine(RunReel());
    } else if (IsActiveAndEnabled()) {
        // Without a reel the new pieces already stand in their slots but remain locked for the
        // same time. An inactive tray cannot wait and finishes at once.
        StartRoutine(WaitReel());
    } else {
        FinishShuffle();
    }
}

Engine::Routine DiceGroupTrayShuffle::RunReel() {
    Engine::Animator* animator = m_animator.Get();
    const bool animated =
        animator != nullptr && animator->HasState(ANIM_REROLL) && animator->IsActiveAndEnabled();
    if (!animated) {
        // WaitReel finishes the shuffle itself, so this path must return without calling
        // FinishShuffle again.
        co_await WaitReel();
        co_return;
    }
    animator->Play(ANIM_REROLL);
    // Bounded: a reel that never reports its end still ends.
    float elapsed = 0.0f;
    // Ends when the animation completes, the animator leaves the state or disappears, or twice
    // REEL_SECONDS have passed.
    do {
        co_await Engine::NextFrame{};
        elapsed += Engine::Time::DeltaTime();
    } while (m_animator && m_animator->IsInState(ANIM_REROLL) && !m_animator->IsCurrentStateComplete() &&
             elapsed < 2.0f * REEL_SECONDS);
    FinishShuffle();
}

Engine::Routine DiceGroupTrayShuffle::WaitReel() {
    co_await Engine::WaitSeconds{REEL_SECONDS};
    FinishShuffle();
}

void DiceGroupTrayShuffle::OnDisabled() {
    // A tray put away mid-reel must not keep its pieces locked; one that goes takes them along.
    if (!IsBeingDestroyed() && !GetGameObject()->IsBeingDestroyed()) {
        FinishShuffle();
        // A closing explainer is hidden here rather than left half closed for the routine to
        // finish.
        if (m_explainerClosing) {
            m_explainerClosing = false;
            SetActive(m_firstShuffleExplainer, false);
        }
    }
    DiceGroupTray::OnDisabled();
}

void DiceGroupTrayShuffle::FinishShuffle() {
    // RunReel, WaitReel and OnDisabled can all arrive here for the same shuffle. The first one
    // does the work, so the event is sent once.
    if (!m_shuffling) {
        return;
    }
    m_shuffling = false;
    // Set only when a reel tray was made; otherwise the current tray stays and just the locks and
    // widgets below are undone.
    if (::ShuffleTray* result = m_resultTray.Get()) {
        if (::ShuffleTray* previous = m_shuffleTray.Get()) {
            // The old pieces, released by ShuffleTray, go away with the tray that holds them.
            Engine::Object::Destroy(previous->GetGameObject());
        }
        m_shuffleTray = result;
        m_resultTray = nullptr;
        // Where the reel stopped, with the reel back at its start.
        Engine::RectTransform::Of(result->GetGameObject())->SetAnchoredPosition(Engine::Vector2::Zero());
        if (Engine::Animator* animator = m_animator.Get()) {
            animator->StopPlayback();
            if (animator->HasState(ANIM_REROLLEND) && animator->IsActiveAndEnabled()) {
                animator->Play(ANIM_REROLLEND);
            }
        }
        if (Engine::RectTransform* container = m_shuffleTrayContainer.Get()) {
            // Tray and container return to zero in the same call, so their offsets cancel: a tray
            // at 800 in a container moved to -800 already appeared at 0. The next reel then stacks
            // its trays from a clean start.
            container->SetAnchoredPosition(Engine::Vector2::Zero());
        }
    }
    for (const Engine::Ref<::ShuffleTray>& filler : m_traysToDestroy) {
        if (::ShuffleTray* tray = filler.Get()) {
            Engine::Object::Destroy(tray->GetGameObject());
        }
    }
    m_traysToDestroy.clear();
    if (Engine::Mask* mask = m_mask.Get()) {
        mask->SetEnabled(false);
    }
    // ShuffleTray emptied the widgets; this binds them to the new pieces, and a slot without a
    // piece gets none.
    ConfigureRotationWidgets();
    DisableAllGroups(false);
    SetButtonsInteractable(true);
    // Sent last, when the pieces are unlocked and the buttons are back.
    GameplayEvents::SendTrayShuffledEvent(m_shuffleForCoins, m_coinsCost, m_numDice);
}
