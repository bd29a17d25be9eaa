#pragma once

#include "core/BucketKeyTable.h"
#include "economy/InventoryItemAccessor.h"
#include "engine/Ref.h"
#include "shell/Screen.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class Text;
}
namespace TarvoObjects {
class InventoryItem;
}

// The level-up gift: a box drops in, the player opens it, the cosmetic item the experience manager
// chose is revealed, and the player equips it at once or takes it for later. Either way one of the
// item goes into the inventory through the ledger.
//
// A gift held behind a video (the later button shown, videos to equip switched on, no no-ads product,
// online) plays the rewarded video and equips on a finished one; whatever the video's result the
// screen is usable again afterwards. A reroll behind its video draws a new gift on a finished one.
class XPRewardScreen : public UI::Screen {
public:
    enum class BoxColours : int { YELLOW = 0, PINK = 1 };

    static constexpr const char* TEMPLATE_PATH = "Screens/XPRewardScreen";
    static constexpr const char* INVENTORY = "inventory";
    static constexpr const char* REWARD_REROLL = "RewardReroll";
    static constexpr const char* REWARD_SCREEN_EQUIP_REWARD_AD = "customise_screen_equip_reward_ad";
    static constexpr float DELAY_AFTER_REROLL_BUTTON_PRESSED = 0.5f;
    static constexpr const char* NUMBER_OF_PRIZE_UNLOCKS = SaveKeys::XP::NUMBER_OF_PRIZE_UNLOCKS;

    static constexpr const char* AUDIO_GIFT_BOX_FALLS = "GIFT_BOX_FALLS";
    static constexpr const char* AUDIO_GIFT_BOX_SQUEEZE = "GIFT_BOX_SQUEEZE";
    static constexpr const char* AUDIO_XP_REROLL = "AUDIO_XP_REROLL";
    static constexpr const char* AUDIO_ITEM_EQUIPPED = "AUDIO_XP_CUSTOMIZE_ITEM_EQUIPPED";
    static constexpr const char* AUDIO_BACK = "AUDIO_XP_AUDIO_BACK";
    static constexpr const char* AUDIO_NO_THANKS = "AUDIO_NO_THANKS";

    // The animation states, by box colour.
    static const char* RevealState(BoxColours colour);
    static const char* AttractState(BoxColours colour);
    static const char* OpenState(BoxColours colour);
    static const char* ExitState(BoxColours colour);

    // Whether the network can be reached; null: it can (the desktop has no reachability probe).
    static inline std::function<bool()> HasConnection;

    static void RegisterTemplate();
    // Whether the player holds the no-ads product.
    static bool PlayerHasNoAds() { return HasNoAds(); }

    // From the template.
    Engine::Ref<Engine::Text> m_cupName;
    Engine::Ref<Engine::GameObject> m_cupImage;
    Engine::Ref<Engine::Text> m_chanceText;
    Engine::Ref<Engine::GameObject> m_rerollButton;
    Engine::Ref<Engine::GameObject> m_laterButton;
    Engine::Ref<Engine::GameObject> m_noThanksButton;
    Engine::Ref<Engine::GameObject> m_equipButton;
    Engine::Ref<Engine::GameObject> m_equipButtonVideoIcon;
    Engine::Ref<Engine::GameObject> m_buttonsGroup;
    Engine::Ref<Engine::GameObject> m_box;
    Engine::Ref<Engine::GameObject> m_tapHint;
    Engine::Ref<Engine::Text> m_levelText;

    // itemToGivePlayer is a client id; empty: the experience manager chooses.
    virtual void Config(std::function<void()> closeScreenCallBack, const std::string& itemToGivePlayer,
                        bool shouldEquipBeFree, bool showRerollButton);
    virtual void SetBoxColour(BoxColours colour) { m_boxColour = colour; }

    void OnUnlockItemPressed();
    void OnEquipPressed();
    void OnClosePressed();
    void OnRerollPressed();
    void OnNoThanksPressed();
    void OnBackPressed() override {}

    const std::string& GetItemClientID() const { return m_itemInfo.clientID; }
    bool HasItem() const { return !m_itemInfo.clientID.empty(); }
    bool IsBusy() const { return m_isUnlockAnimPlaying; }
    bool HasOpened() const { return m_hasOpened; }
    bool DidEquip() const { return m_didEquip; }

private:
    void SetItem(const std::string& clientID);
    void SetVideoIcon();
    void ApplyRerollRule();
    void ApplyLaterRule();
    void ArrangeButtons();
    bool NeedsVideoToEquip() const;
    void Equip();
    void Give();
    void PlayState(const char* state, std::function<void()> onFinished);
    // The box's way out, then the close step.
    void PlayExit();
    void CloseStep();
    // A rewarded video for placement; the screen takes presses again whatever the video did, and
    // onFinished runs once it was watched to the end.
    void ShowVideo(const char* placement, std::function<void(XPRewardScreen&)> onFinished);
    void SendPrizeAwarded(bool equip) const;
    void DrawNewGift();
    static bool Connected();
    static bool HasNoAds();
    static void Show(const Engine::Ref<Engine::GameObject>& object, bool shown);

    std::function<void()> m_closeCallback;
    std::shared_ptr<TarvoObjects::InventoryItem> m_item;
    InventoryItemAccessor m_itemInfo;
    bool m_rerolled = false;
    bool m_didEquip = false;
    std::string m_oldClientIDOfReward;
    bool m_isUnlockAnimPlaying = false;
    bool m_hasOpened = false;
    bool m_wasEquipLaterShown = false;
    bool m_watchVideoToEquip = false;
    bool m_shouldEquipBeFree = false;
    bool m_shouldShowReollButton = false;
    bool m_closing = false;
    BoxColours m_boxColour = BoxColours::YELLOW;
};
