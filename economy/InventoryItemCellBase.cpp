/*
 * Draws one inventory item in the look that fits its ownership and handles the tap that equips it.
 * Config stores the item and its theme information, fills in the name and picture, then runs
 * Refresh, which works out the state and shows the matching parts. A tap acts on the stored state,
 * so a change of ownership or of the equipped item made elsewhere shows up here after another
 * Refresh. Equipping happens at once or waits for the result of a rewarded video.
 */
#include "economy/InventoryItemCellBase.h"

#include "economy/CustomisationPreview.h"
#include "economy/InventoryItem.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/RewardedVideos.h"
#include "economy/XPRewardScreen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "shell/TextManager.h"
#include "shell/UIEvents.h"

namespace {

// Asks IsInitialized first, so a missing theme manager gives null, which the callers below check
// for.
InventoryItemThemeManager* Themes() {
    return InventoryItemThemeManager::IsInitialized() ? InventoryItemThemeManager::Instance() : nullptr;
}

void Show(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* live = object.Get()) {
        live->SetActive(shown);
    }
}

} // namespace

void InventoryItemCellBase::Config(std::shared_ptr<TarvoObjects::InventoryItem> item,
                                   bool watchVideoToEquip) {
    m_item = std::move(item);
    m_watchVideoToEquip = watchVideoToEquip;
    InventoryItemThemeManager* themes = Themes();
    // The catalogue item and its client-side information are joined by client id; an item without
    // one is looked up under the empty string.
    const InventoryItemAccessor* info =
        m_item && themes != nullptr ? themes->GetItemInformation(m_item->clientID.value_or("")) : nullptr;
    m_hasInfo = info != nullptr;
    // Kept as a copy, so later taps and refreshes do not depend on the theme manager's pointer.
    m_itemInfo = info != nullptr ? *info : InventoryItemAccessor{};
    if (info != nullptr) {
        const std::string name = Core::Localisation::TextManager::Get(info->localisationKey);
        for (const auto& text : {m_title, m_lockedTitle}) {
            if (Engine::Text* title = text.Get()) {
                title->SetText(name);
            }
        }
        if (Engine::CanvasGroup* image = m_image.Get()) {
            // The picture is built to the holder's own size, or 200 by 200 when the holder has no
            // RectTransform.
            const auto* rect = image->GetGameObject()->GetComponent<Engine::RectTransform>();
            CustomisationPreview::Build(
                "Picture", image->GetGameObject(),
                {rect != nullptr ? rect->GetSizeDelta() : Engine::Vector2{200.0f, 200.0f}}, info);
        }
    }
    Refresh();
}

void InventoryItemCellBase::Refresh() {
    // Without theme information there is nothing to show, so the state and the look stay as they
    // are.
    if (!m_hasInfo) {
        return;
    }
    ComputeState();
    ApplyState();
}

void InventoryItemCellBase::ComputeState() {
    InventoryItemThemeManager* themes = Themes();
    if (themes == nullptr) {
        return;
    }
    // Default items skip the inventory check, so this branch ends in equipped or unlocked and not
    // in locked.
    if (m_itemInfo.isDefault) {
        // The default item is worn while its category has no other choice recorded.
        if (themes->IsItemEquipped(m_itemInfo.clientID)) {
            m_state = CellState::EQUIPPED;
        } else {
            const InventoryItemAccessor* current =
                themes->GetCurrentlyEquippeditemFromCatagory(m_itemInfo.category);
            // With nothing recorded for the category, or this very item recorded, the default
            // shows as equipped; if another client id is recorded, it shows as unlocked and can be
            // tapped to go back to it.
            m_state = current != nullptr && current->clientID != m_itemInfo.clientID ? CellState::UNLOCKED
                                                                                     : CellState::EQUIPPED;
        }
        return;
    }
    auto* inventory = Tarvo::Market::InventoryItemManager::IsInitialized()
                          ? Tarvo::Market::InventoryItemManager::Instance()
                          : nullptr;
    // No inventory manager means not owned, so the item shows as locked.
    const bool owned = inventory != nullptr && inventory->GetPlayerOwnsInventoryItem(m_item.get());
    if (!owned) {
        m_state = CellState::LOCKED;
    } else {
        m_state = themes->IsItemEquipped(m_itemInfo.clientID) ? CellState::EQUIPPED : CellState::UNLOCKED;
    }
}

void InventoryItemCellBase::ApplyState() {
    switch (m_state) {
    case CellState::LOCKED:
        SetLocked();
        break;
    case CellState::UNLOCKED:
        SetUnlocked();
        break;
    case CellState::EQUIPPED:
        SetEquipped();
        break;
    case CellState::REWARD:
        SetRewardScreen();
        break;
    case CellState::NUM:
        break;
    }
}

void InventoryItemCellBase::SetLocked() {
    // m_unlockedOverlay is the overlay of the locked look; the other looks hide it.
    Show(m_unlockedOverlay, true);
    Show(m_equippedOverlay, false);
    Show(m_titleLockedImage, true);
    if (Engine::Text* title = m_title.Get()) {
        title->GetGameObject()->SetActive(false);
    }
    Show(m_equipButton, false);
    if (Engine::CanvasGroup* image = m_image.Get()) {
        image->SetAlpha(LOCKED_ALPHA);
    }
}

void InventoryItemCellBase::SetUnlocked() {
    Show(m_unlockedOverlay, false);
    Show(m_equippedOverlay, false);
    Show(m_titleLockedImage, false);
    if (Engine::Text* title = m_title.Get()) {
        title->GetGameObject()->SetActive(true);
    }
    Show(m_equipButton, true);
    // The icon uses the same test as the tap, evaluated when the look is applied. The tap tests
    // again, so a connection lost in between lets the item be equipped without a video.
    Show(m_equipButtonVideoIcon, VideoNeeded(m_watchVideoToEquip));
    if (Engine::CanvasGroup* image = m_image.Get()) {
        image->SetAlpha(1.0f);
    }
}

void InventoryItemCellBase::SetEquipped() {
    Show(m_unlockedOverlay, false);
    Show(m_equippedOverlay, true);
    Show(m_titleLockedImage, false);
    if (Engine::Text* title = m_title.Get()) {
        title->GetGameObject()->SetActive(true);
    }
    Show(m_equipButton, false);
    if (Engine::CanvasGroup* image = m_image.Get()) {
        image->SetAlpha(1.0f);
    }
}

// Unlike the other looks, this one leaves the picture's alpha as it was.
void InventoryItemCellBase::SetRewardScreen() {
    Show(m_unlockedOverlay, false);
    Show(m_equippedOverlay, false);
    Show(m_titleLockedImage, false);
    if (Engine::Text* title = m_title.Get()) {
        title->GetGameObject()->SetActive(true);
    }
    Show(m_equipButton, false);
}

bool InventoryItemCellBase::VideoNeeded(bool watchVideoToEquip) {
    // The same test as the gift screen's: online and without the no-ads product.
    return watchVideoToEquip && (!XPRewardScreen::HasConnection || XPRewardScreen::HasConnection()) &&
           !XPRewardScreen::PlayerHasNoAds();
}

void InventoryItemCellBase::OnCellPressed() {
    // Locked and equipped items ignore taps, and so does a cell whose video has not reported its
    // result yet, which keeps a second tap from starting another video.
    if (m_state != CellState::UNLOCKED || m_videoShowing) {
        return;
    }
    if (!VideoNeeded(m_watchVideoToEquip)) {
        Equip();
        return;
    }
    m_videoShowing = true;
    Engine::Ref<InventoryItemCellBase> self(this);
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (InventoryItemCellBase* cell = self.Get()) {
                cell->m_videoShowing = false;
                // The state is tested again because a Refresh during the video may have changed
                // it. An unfinished video clears the flag above and leaves the item unlocked,
                // ready for another try.
                if (result == RewardedVideos::VideoResult::Finished && cell->m_state == CellState::UNLOCKED) {
                    cell->Equip();
                }
            }
        },
        CUSTOMISE_SCREEN_EQUIP_REWARD_AD);
}

void InventoryItemCellBase::Equip() {
    if (InventoryItemThemeManager* themes = Themes()) {
        themes->EquipItem(m_itemInfo.clientID, "");
    }
    m_state = CellState::EQUIPPED;
    // Sent after the item is equipped and the state is set, so listeners find this cell already
    // marked as equipped.
    UIEvents::SendItemEquipped(&m_itemInfo);
}
