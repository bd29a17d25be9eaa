#pragma once

#include "core/BaseBehaviour.h"
#include "economy/InventoryItemAccessor.h"
#include "engine/Ref.h"

#include <memory>

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine
namespace TarvoObjects {
class InventoryItem;
}

// One cosmetic item on the customisation screen: locked, owned (tap to equip) or equipped.
//
// An equip behind a video (videos to equip on, online, no no-ads product) plays the rewarded video
// and equips on a finished one; a cell never does nothing on a tap of an owned item.
class InventoryItemCellBase : public Core::Utils::BaseBehaviour {
public:
    enum class CellState : int { LOCKED = 0, UNLOCKED = 1, EQUIPPED = 2, REWARD = 3, NUM = 4 };

    static constexpr const char* INVENTORY = "inventory";
    static constexpr const char* CUSTOMISE_SCREEN_EQUIP_REWARD_AD = "customise_screen_equip_reward_ad";
    static constexpr float LOCKED_ALPHA = 0.3f;

    // From the template.
    Engine::Ref<Engine::GameObject> m_unlockedOverlay;
    Engine::Ref<Engine::GameObject> m_equippedOverlay;
    Engine::Ref<Engine::GameObject> m_titleLockedImage;
    Engine::Ref<Engine::GameObject> m_equipButtonVideoIcon;
    Engine::Ref<Engine::GameObject> m_equipButton;
    Engine::Ref<Engine::Text> m_title;
    // The name on the locked plate (a child of m_titleLockedImage): a locked item hides its title but
    // still says what it is.
    Engine::Ref<Engine::Text> m_lockedTitle;
    // The picture's holder; its alpha shows whether the item is owned.
    Engine::Ref<Engine::CanvasGroup> m_image;

    virtual void Config(std::shared_ptr<TarvoObjects::InventoryItem> item, bool watchVideoToEquip);
    virtual void SetLocked();
    virtual void SetUnlocked();
    virtual void SetEquipped();
    virtual void SetRewardScreen();

    void Refresh();
    void OnCellPressed();
    CellState GetState() const { return m_state; }
    void SetState(CellState state) { m_state = state; }
    const InventoryItemAccessor* GetItemInfo() const { return m_hasInfo ? &m_itemInfo : nullptr; }
    const std::shared_ptr<TarvoObjects::InventoryItem>& GetItem() const { return m_item; }

private:
    void ComputeState();
    void ApplyState();
    void Equip();
    static bool VideoNeeded(bool watchVideoToEquip);

    CellState m_state = CellState::LOCKED;
    std::shared_ptr<TarvoObjects::InventoryItem> m_item;
    InventoryItemAccessor m_itemInfo;
    bool m_hasInfo = false;
    bool m_watchVideoToEquip = false;
    bool m_videoShowing = false;
};
