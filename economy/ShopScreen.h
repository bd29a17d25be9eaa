#pragma once

#include "core/BucketKeyTable.h"
#include "economy/Product.h"
#include "economy/ProductManager.h"
#include "economy/ShopDiceSkin.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "shell/Screen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace Engine
class ShopItemCell;

// The dice-skin collection: one cell per skin product of the catalogue. Owned skins are equipped with
// a tap; locked ones show what unlocks them and unlock on a tap where that is an action (coins, a
// social action or a link, or rewarded videos). Built once when the screen is made; refreshed after
// every change made from it.
class ShopScreen : public UI::Screen {
public:
    using ProductPtr = std::shared_ptr<TarvoObjects::Product>;
    using SkinPtr = std::shared_ptr<ShopDiceSkin>;

    static constexpr float DELAY_BEFORE_UNLOCKING_DICE_SKIN = 0.5f;
    static constexpr float DELAY_BEFORE_LOCKED_ACTION = 0.2f;
    static constexpr const char* OUT_OF_COINS_LOCATION = "buy_dice_skin";
    static constexpr const char* VIDEO_LOCATION = "shop_dice_skin_video";
    static constexpr const char* FTUE_SHOP_EXPLAINED = SaveKeys::Ftue::FTUE_SHOP_EXPLAINED;
    static constexpr const char* ANIM_EXPLAINER_OUT = "CEPopUpOut";

    // The game's link that an invite carries (a setting; empty until one is given).
    static inline std::string AppLink;

    // Set in the template.
    Engine::Ref<Engine::RectTransform> m_gridTransform;
    std::string m_shopItemPrefab;
    Engine::Ref<Engine::Text> m_numberOwned;
    Engine::Ref<Engine::Text> m_totalNumber;
    Engine::Ref<Engine::Button> m_backButton;
    Engine::Ref<Engine::GameObject> m_shopFTUEObject;
    Engine::Ref<Engine::GameObject> m_coinWidgetContainer;
    // Rows of cells and the gap between them, which size the grid's scrolled content.
    int m_columns = 3;
    float m_rowHeight = 0.0f;

    void SetReplaceOnBackClicked() { m_replaceOnBackClicked = true; }
    void OnBackClicked();
    void UpdateShopItems();
    void ScrollToDice(const std::string&) {}
    void OnExplainerClosed();

    void TransitionedIn() override;

    // The products shown, in display order: the catalogue's shop products without the skins that
    // show only once owned (while not owned), by "order".
    static std::vector<ProductPtr> CollectionProducts();

    const std::vector<Engine::Ref<ShopItemCell>>& GetCells() const { return m_shopItemCells; }
    // A video for a skin is playing: taps on locked cells wait for it.
    bool IsBusy() const { return m_videoPlaying; }
    int GetOwnedCount() const { return m_ownedCount; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void BuildCollection();
    void OnOwnedClicked(const ProductPtr& product, int index, const SkinPtr& skin);
    void OnLockedClicked(const ProductPtr& product, int index, const SkinPtr& skin);
    Engine::Routine DelayedLockedAction(ProductPtr product);
    void RunLockedAction(const ProductPtr& product);
    void HandlePurchase(const ProductPtr& product, Tarvo::Market::ProductManager::PurchaseResult result);
    void HandleSocialUnlock(bool success);
    void HandleVideoResult(const ProductPtr& product, int result);
    Engine::Routine DelayedLinkUnlock(SkinPtr skin);
    void ShowUnlocked();

    std::vector<ProductPtr> m_shopProducts;
    std::vector<Engine::Ref<ShopItemCell>> m_shopItemCells;
    ProductPtr m_unlockingProduct;
    bool m_replaceOnBackClicked = false;
    bool m_backClicked = false;
    bool m_videoPlaying = false;
    int m_ownedCount = 0;
};
