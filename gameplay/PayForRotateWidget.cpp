/*
 * Decides what a tray slot offers for turning its piece: the rotate icons, the pay button or
 * nothing. Configure binds a piece and picks the case, and DiceGroupPlaced clears it again. A
 * press on the pay button goes through the shared s_paidRotation hooks to a rewarded video, and a
 * finished video ends in UnlockRotate, which the rotation tutorial also calls directly. Game
 * events, settings updates and video availability keep the button and the layout current between
 * those calls.
 */
#include "gameplay/PayForRotateWidget.h"

#include "backend/TarvoEvents.h"
#include "core/SaveDataManager.h"
#include "economy/RewardedVideos.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BoardSounds.h"
#include "gameplay/DiceGroup.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/AudioClips.h"
#include "shell/PopupBase.h"
#include "shell/PopupNoConnection.h"

namespace {

std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

} // namespace

// Each subscription here has its match in OnDestroyed; one left behind would call into a destroyed
// widget. A handler added here needs its removal there.
void PayForRotateWidget::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::NoMovesLeft.Subscribe<&PayForRotateWidget::HandleNoMovesLeft>(this);
    GameplayEvents::ActivateCentreBomb.Subscribe<&PayForRotateWidget::EvaluatePayButton>(this);
    GameplayEvents::Restart.Subscribe<&PayForRotateWidget::EvaluatePayButton>(this);
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe<&PayForRotateWidget::UpdateLayout>(this);
    RewardedVideos::AvailabilityChanged.Subscribe<&PayForRotateWidget::HandleRewardAdAvailability>(this);
}

void PayForRotateWidget::OnStarted() {
    BaseBehaviour::OnStarted();
    // Read before UpdateLayout runs, since the stretched layout overwrites the size with zero and
    // the small layout needs this value to return to.
    m_startSize = Engine::RectTransform::Of(GetGameObject())->GetSizeDelta();
    UpdateLayout();
}

void PayForRotateWidget::OnDestroyed() {
    RewardedVideos::AvailabilityChanged.Unsubscribe<&PayForRotateWidget::HandleRewardAdAvailability>(this);
    GameplayEvents::NoMovesLeft.Unsubscribe<&PayForRotateWidget::HandleNoMovesLeft>(this);
    GameplayEvents::ActivateCentreBomb.Unsubscribe<&PayForRotateWidget::EvaluatePayButton>(this);
    GameplayEvents::Restart.Unsubscribe<&PayForRotateWidget::EvaluatePayButton>(this);
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe<&PayForRotateWidget::UpdateLayout>(this);
    BaseBehaviour::OnDestroyed();
}

void PayForRotateWidget::UpdateLayout() {
    Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
    const auto settings = Settings();
    if (settings && settings->rotateOptions && settings->rotateOptions->smallButtons) {
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta(m_startSize);
    } else {
        // Anchors on the parent's opposite corners with no extra size make the widget fill its
        // parent.
        rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect->SetSizeDelta(Engine::Vector2::Zero());
    }
}

// Builds the hooks without installing them: they take effect once stored in s_paidRotation. The
// availability and no-ads lambdas ask again on every call, so a later purchase or a newly loaded
// video counts.
PayForRotateWidget::PaidRotation PayForRotateWidget::MarketPaidRotation() {
    PaidRotation hooks;
    hooks.canShowRewardedVideo = [] { return RewardedVideos::CanShow(VIDEO_LOCATION); };
    hooks.showRewardedVideo = UndoButton::ShowRewardedVideoAt(VIDEO_LOCATION);
    hooks.isNoAds = [] { return Tarvo::SettingsHooks::Current().HasPurchasedNoAds(); };
    return hooks;
}

void PayForRotateWidget::Init(DiceGroupTray* tray) {
    m_parentPrent = tray;
    ShowRotate(false, false);
}

// The two flags are independent, but no caller passes true for both, so the icons and the pay
// button are not shown together.
void PayForRotateWidget::ShowRotate(bool rotate, bool pay) {
    if (Engine::GameObject* icons = m_rotateIcons.Get()) {
        icons->SetActive(rotate);
    }
    if (Engine::Button* button = m_payButton.Get()) {
        button->GetGameObject()->SetActive(pay);
    }
}

bool PayForRotateWidget::IsShowingRotate() const {
    const Engine::GameObject* icons = m_rotateIcons.Get();
    return icons != nullptr && icons->IsActiveSelf();
}

bool PayForRotateWidget::IsShowingPay() const {
    const Engine::Button* button = m_payButton.Get();
    return button != nullptr && button->GetGameObject()->IsActiveSelf();
}

bool PayForRotateWidget::IsPayInteractable() const {
    const Engine::Button* button = m_payButton.Get();
    return button != nullptr && button->IsInteractable();
}

void PayForRotateWidget::EvaluatePayButton() {
    // The hook is tested before the call because calling an empty std::function throws. Without a
    // hook the button is simply not interactable.
    const bool available = s_paidRotation.canShowRewardedVideo && s_paidRotation.canShowRewardedVideo();
    if (Engine::Button* button = m_payButton.Get()) {
        button->SetInteractable(available);
    }
}

void PayForRotateWidget::HandleRewardAdAvailability(bool available) {
    (void)available;
    EvaluatePayButton();
}

// Visibility is untouched. The button stays disabled until EvaluatePayButton next runs: on a
// restart, a centre bomb, a change in video availability or a Configure that reaches the pay case.
void PayForRotateWidget::HandleNoMovesLeft() {
    if (Engine::Button* button = m_payButton.Get()) {
        button->SetInteractable(false);
    }
}

// The cases are tried in order: no piece hides both controls, a piece already allowed to turn
// shows the icons, the no-ads perk unlocks for free, and the rest fall through to the pay button.
// Both controls are hidden first so that nothing of the previous piece remains.
void PayForRotateWidget::Configure(DiceGroup* piece) {
    m_diceGroup = piece;
    ShowRotate(false, false);
    if (piece == nullptr) {
        return;
    }
    if (piece->IsRotateAllowed()) {
        ShowRotate(true, false);
        return;
    }
    const auto settings = Settings();
    const bool freeWithNoAds = settings && settings->rotateOptions && settings->rotateOptions->freeWithNoAds;
    const bool noAds = s_paidRotation.isNoAds && s_paidRotation.isNoAds();
    // All three must hold: the piece can turn, the settings grant the perk and the player has
    // no-ads. Unlike UnlockRotate, this path sends no event and does not notify the tray.
    if (piece->CanRotate() && freeWithNoAds && noAds) {
        ShowRotate(true, false);
        piece->AllowRotate();
        return;
    }
    EvaluatePayButton();
    // A piece that cannot turn passes false here, so neither control appears.
    ShowRotate(false, piece->CanRotate());
}

void PayForRotateWidget::DiceGroupPlaced() {
    m_diceGroup = nullptr;
    ShowRotate(false, false);
}

void PayForRotateWidget::PressedRotate() {
    if (DiceGroup* piece = m_diceGroup.Get()) {
        piece->TryRotate();
    }
}

void PayForRotateWidget::PressedPayForRotate() {
    if (!s_paidRotation.showRewardedVideo) {
        return;
    }
    // The video may finish after this widget is gone, so the callback holds a Ref and checks it
    // rather than capturing this.
    Engine::Ref<PayForRotateWidget> self(this);
    s_paidRotation.showRewardedVideo([self](VideoResult result) {
        PayForRotateWidget* widget = self.Get();
        if (widget == nullptr) {
            return;
        }
        // Results other than these two leave the widget as it was, with the pay button still on
        // offer.
        if (result == VideoResult::FINISHED) {
            widget->UnlockRotate("video", false);
        } else if (result == VideoResult::FAILED_NO_INTERNET) {
            Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        }
    });
}

// Shared by the paid path and the tutorial. Both store the pressed key, show the icons, allow the
// piece to turn and tell the tray; with isTutorial set, the event and the automatic turn are
// skipped. The piece is whichever one is bound now, not the one bound when the video started, and
// there may be none.
void PayForRotateWidget::UnlockRotate(const std::string& method, bool isTutorial) {
    BoardSounds::Play(AudioClips::PressedRotate());
    Core::Utils::SaveDataManager::SetBool(ROTATE_PRESSED_KEY, true);
    ShowRotate(true, false);
    DiceGroup* piece = m_diceGroup.Get();
    if (piece != nullptr) {
        piece->AllowRotate();
    }
    if (DiceGroupTray* tray = m_parentPrent.Get()) {
        tray->RotationActivated();
    }
    if (!isTutorial) {
        // Nothing keeps a running count of unlocks (the tray only resets the key), so "count" is the
        // stored value plus this one.
        const int count = GamePlaySaveManager::GetInt(
                              GamePlaySaveManager::NUM_ROTATES_USED,
                              GamePlaySaveManager::SubKey(GamePlaySaveManager::GetLevelNumber()), 0) +
                          1;
        // With nothing stored under this level's key the default of 0 applies, so the event
        // carries a count of 1.
        Core::Analytics::Dispatcher::SendEvent("rotate_used",
                                               {{"method", method}, {"count", count}, {"cost", 0}});
        // A paid unlock turns the piece at once. The tutorial leaves that to the player, because
        // its lesson advances on PieceRotated.
        if (piece != nullptr) {
            piece->Rotate();
        }
    }
}
