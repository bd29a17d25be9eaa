#pragma once

#include "core/BaseBehaviour.h"
#include "core/BucketKeyTable.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"
#include "gameplay/UndoButton.h"

#include <functional>
#include <string>

namespace Engine {
class Button;
class GameObject;
} // namespace Engine
class DiceGroup;
class DiceGroupTray;

// Sits over one tray slot: the rotate button when the slot's piece may turn, otherwise a button that
// unlocks turning that piece for a rewarded video (or for free for no-ads players when the settings
// say so). A single die gets neither.
class PayForRotateWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* VIDEO_LOCATION = "reward_ad_rotate";
    static constexpr const char* ROTATE_PRESSED_KEY = SaveKeys::GamePlay::ROTATE_PRESSED;
    using VideoResult = UndoButton::VideoResult;

    // What the paid rotation needs from the advertising manager and the no-ads state; empty hooks
    // mean no video can be shown and the player has no no-ads item.
    struct PaidRotation {
        std::function<bool()> canShowRewardedVideo;
        std::function<void(std::function<void(VideoResult)>)> showRewardedVideo;
        std::function<bool()> isNoAds;
    };
    static inline PaidRotation s_paidRotation;
    // The hooks bound to the rewarded videos and the player's no-ads item.
    static PaidRotation MarketPaidRotation();

    void Init(DiceGroupTray* tray);
    // Binds the slot's piece (none clears the widget).
    void Configure(DiceGroup* piece);
    void DiceGroupPlaced();
    Engine::Button* GetRotateButton() const { return m_rotateButton.Get(); }
    void PressedRotate();
    void PressedPayForRotate();
    void UnlockRotate(const std::string& method, bool isTutorial);
    // The advertising event of rewarded-video availability.
    void HandleRewardAdAvailability(bool available);

    DiceGroup* GetDiceGroup() const { return m_diceGroup.Get(); }
    bool IsShowingRotate() const;
    bool IsShowingPay() const;
    bool IsPayInteractable() const;

    // Scene references, set by the template.
    Engine::Ref<Engine::Button> m_payButton;
    Engine::Ref<Engine::GameObject> m_rotateIcons;
    Engine::Ref<Engine::Button> m_rotateButton;
    Engine::Ref<Engine::GameObject> m_videoIcon;

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void UpdateLayout();
    void EvaluatePayButton();
    void HandleNoMovesLeft();
    void ShowRotate(bool rotate, bool pay);

    Engine::Ref<DiceGroup> m_diceGroup;
    Engine::Ref<DiceGroupTray> m_parentPrent;
    Engine::Vector2 m_startSize;
};
