/*
 * Builds the dice-skin shop from the product catalogue and routes each tap on a cell to equipping
 * or unlocking. Products and cells sit in two parallel lists matched by index, filled once by
 * BuildCollection, and UpdateShopItems then rebinds the cells whenever ownership or the equipped
 * skin changes. A locked tap waits briefly, then RunLockedAction picks one route: coins, link,
 * social action or rewarded videos. The coin, social and video routes finish in a callback that
 * holds a checked reference to the screen, so an answer arriving after the screen is gone does
 * nothing.
 */
#include "economy/ShopScreen.h"

#include "core/SaveDataManager.h"
#include "economy/CoinWidget.h"
#include "economy/DorixProducts.h"
#include "economy/EconomyAnalytics.h"
#include "economy/InventoryItemManager.h"
#include "economy/NoAdsWithPurchaseManager.h"
#include "economy/PopupCoinShop.h"
#include "economy/PopupDiceUnlockWidget.h"
#include "economy/RewardedVideos.h"
#include "economy/ShopItemCell.h"
#include "economy/ThemeManager.h"
#include "engagement/FacebookHelper.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/net/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/GeneralEvents.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "shell/UIAnimator.h"

#include <algorithm>
#include <cmath>

namespace {

using Tarvo::Market::InventoryItemManager;
using Tarvo::Market::ProductManager;

// Does nothing until the audio manager is initialized, so the handlers can call it without a check
// of their own.
void Play(const Core::Audio::AudioClipReference& clip, int channel = AudioChannels::CHANNEL_SFX) {
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(clip, channel, 1.0f);
        }
    }
}

InventoryItemManager* Inventory() {
    return InventoryItemManager::IsInitialized() ? InventoryItemManager::Instance() : nullptr;
}

// Without a product or an inventory the answer is false, so the cell is treated as locked rather
// than owned.
bool Owns(const TarvoObjects::Product* product) {
    InventoryItemManager* inventory = Inventory();
    return product != nullptr && inventory != nullptr && inventory->HasPurchasedProduct(product);
}

void Grant(const TarvoObjects::Product& product) {
    if (InventoryItemManager* inventory = Inventory()) {
        inventory->PurchaseInventoryItemsFromProduct(product);
    }
}

// Takes a copy, so the caller's title keeps its spaces: "Ice Cube" becomes "Ice_Cube", and two
// spaces in a row become two underscores.
std::string Underscored(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

} // namespace

// Filters the catalogue, then sorts it. With no catalogue the list is empty, and with no theme
// manager it is empty too, because no product can then be recognised as a skin.
std::vector<ShopScreen::ProductPtr> ShopScreen::CollectionProducts() {
    std::vector<ProductPtr> products;
    ProductManager* catalogue = ProductManager::IsInitialized() ? ProductManager::Instance() : nullptr;
    if (catalogue == nullptr) {
        return products;
    }
    ThemeManager* themes = ThemeManager::Instance();
    for (const ProductPtr& product : catalogue->GetAllShopProducts(true)) {
        if (!product) {
            continue;
        }
        // Only skin products belong here; the catalogue also sells other things.
        if (themes == nullptr || !themes->GetDiceSkinFromProduct(product.get())) {
            continue;
        }
        // A product without a client ID is looked up as an empty string. Since ownership decides
        // here, a skin of this kind that is granted after the list was built appears only once the
        // collection is built again.
        if (DorixProducts::GetShouldDiceOnlyAppearInShopIfUnlocked(product->clientID.value_or("")) &&
            !Owns(product.get())) {
            continue;
        }
        products.push_back(product);
    }
    // The stable sort keeps products with equal order values in catalogue order, so their cells do
    // not trade places between builds.
    std::stable_sort(products.begin(), products.end(),
                     [](const ProductPtr& a, const ProductPtr& b) { return a->order < b->order; });
    return products;
}

void ShopScreen::OnCreated() {
    UI::Screen::OnCreated();
    // A skin reached by the experience level is granted before the collection is shown.
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->CheckXPLevelReward();
    }
    BuildCollection();
    if (Engine::GameObject* container = m_coinWidgetContainer.Get()) {
        CoinWidget::CreateWidget(container, CoinWidget::BehaviourType::SHOP_SCREEN);
    }
    // Starts hidden whatever the template says; TransitionedIn decides whether this visit shows
    // it.
    if (Engine::GameObject* explainer = m_shopFTUEObject.Get()) {
        explainer->SetActive(false);
    }
}

// Undoes the latch that OnBackClicked sets, so a screen that is enabled again after being left can
// be left once more. The subscription is paired with the one removed in OnDisabled.
void ShopScreen::OnEnabled() {
    UI::Screen::OnEnabled();
    Core::Events::GeneralEvents::SystemBackPressed.Subscribe<&ShopScreen::OnBackClicked>(this);
    m_backClicked = false;
    if (Engine::Button* back = m_backButton.Get()) {
        back->SetInteractable(true);
    }
}

void ShopScreen::OnDisabled() {
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe<&ShopScreen::OnBackClicked>(this);
    UI::Screen::OnDisabled();
}

void ShopScreen::OnDestroyed() {
    // Repeats the removal from OnDisabled, so that the event holds no pointer to a destroyed
    // screen even if no disable came first.
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe<&ShopScreen::OnBackClicked>(this);
    UI::Screen::OnDestroyed();
}

// Replaces the product list and the cells together, because every later step relies on cell i
// showing product i. Without a grid the products are kept but no cells are made.
void ShopScreen::BuildCollection() {
    m_shopProducts = CollectionProducts();
    for (const auto& cell : m_shopItemCells) {
        if (ShopItemCell* live = cell.Get()) {
            // Detaching first takes the old cell out of the grid at once, so it cannot share the
            // layout with the new cells whenever the destruction takes effect.
            live->GetGameObject()->SetParent(nullptr);
            Engine::Object::Destroy(live->GetGameObject());
        }
    }
    m_shopItemCells.clear();
    Engine::RectTransform* grid = m_gridTransform.Get();
    if (grid == nullptr) {
        return;
    }
    const std::string prefab = m_shopItemPrefab.empty() ? ShopItemCell::TEMPLATE_PATH : m_shopItemPrefab;
    for (std::size_t i = 0; i < m_shopProducts.size(); ++i) {
        Engine::GameObject* object = Engine::Resources::Instantiate(prefab, grid->GetGameObject());
        ShopItemCell* cell = object != nullptr ? object->GetComponent<ShopItemCell>() : nullptr;
        // A cell that could not be made is still added as an empty reference. Skipping it would
        // shift the later cells onto the wrong products.
        m_shopItemCells.emplace_back(cell);
    }
    if (m_rowHeight > 0.0f && m_columns > 0) {
        // Rounds up to whole rows: 7 products in 3 columns give (7 + 2) / 3 = 3 rows, and no
        // products give 2 / 3 = 0 rows and a height of zero.
        const int rows = (static_cast<int>(m_shopProducts.size()) + m_columns - 1) / m_columns;
        Engine::Vector2 size = grid->GetSizeDelta();
        size.y = m_rowHeight * static_cast<float>(rows);
        grid->SetSizeDelta(size);
    }
    UpdateShopItems();
}

// Recounts ownership from zero and configures every live cell again, so it can be called after any
// change. It must run after the change it is meant to show, since it reads the inventory as it
// stands.
void ShopScreen::UpdateShopItems() {
    ThemeManager* themes = ThemeManager::Instance();
    Engine::Ref<ShopScreen> self(this);
    m_ownedCount = 0;
    int active = 0;
    for (std::size_t i = 0; i < m_shopItemCells.size() && i < m_shopProducts.size(); ++i) {
        ShopItemCell* cell = m_shopItemCells[i].Get();
        if (cell == nullptr) {
            continue;
        }
        // Counted before the skin lookup, so an active cell adds to the total even when its skin
        // cannot be found and it is left unconfigured.
        if (cell->GetGameObject()->IsActiveInHierarchy()) {
            ++active;
        }
        const ProductPtr& product = m_shopProducts[i];
        const SkinPtr skin = themes != nullptr ? themes->GetDiceSkinFromProduct(product.get()) : nullptr;
        if (!skin) {
            continue;
        }
        const bool owned = Owns(product.get());
        if (owned) {
            ++m_ownedCount;
        }
        cell->Configure(product, skin, static_cast<int>(i), owned,
                        [self, owned](const ProductPtr& p, int index, const SkinPtr& s) {
                            if (ShopScreen* screen = self.Get()) {
                                owned ? screen->OnOwnedClicked(p, index, s)
                                      : screen->OnLockedClicked(p, index, s);
                            }
                        });
    }
    if (Engine::Text* owned = m_numberOwned.Get()) {
        owned->SetText(std::to_string(m_ownedCount));
    }
    if (Engine::Text* total = m_totalNumber.Get()) {
        total->SetText("/ " + std::to_string(active));
    }
}

// Equipping only changes the current skin; the refresh lets both the old and the new cell redraw
// their state.
void ShopScreen::OnOwnedClicked(const ProductPtr&, int, const SkinPtr& skin) {
    ThemeManager* themes = ThemeManager::Instance();
    if (themes == nullptr || !skin) {
        return;
    }
    themes->SetCurrentDiceSkin(*skin);
    Play(AudioClips::DiceSkinEquipped());
    UpdateShopItems();
}

void ShopScreen::OnLockedClicked(const ProductPtr& product, int, const SkinPtr&) {
    if (m_videoPlaying || !product) {
        return;
    }
    Play(AudioClips::ButtonPositive());
    // The product goes to the routine by value, so it stays alive through the wait even if the
    // collection is rebuilt meanwhile.
    StartRoutine(DelayedLockedAction(product));
}

Engine::Routine ShopScreen::DelayedLockedAction(ProductPtr product) {
    co_await Engine::WaitSeconds{DELAY_BEFORE_LOCKED_ACTION};
    RunLockedAction(product);
}

// The order of the tests decides which cost applies when a product carries several: coins come
// first, then link, invite, share and videos. A product with no matching cost falls through and
// nothing happens.
void ShopScreen::RunLockedAction(const ProductPtr& product) {
    // A second tap during the wait finds the skin owned already.
    if (m_videoPlaying || Owns(product.get())) {
        return;
    }
    ThemeManager* themes = ThemeManager::Instance();
    const SkinPtr skin = themes != nullptr ? themes->GetDiceSkinFromProduct(product.get()) : nullptr;
    if (ShopItemCell::CoinCost(*product) > 0) {
        ProductManager* catalogue = ProductManager::IsInitialized() ? ProductManager::Instance() : nullptr;
        if (catalogue == nullptr) {
            return;
        }
        Engine::Ref<ShopScreen> self(this);
        // The handler uses the captured product, not the one passed back, and the captured pointer
        // keeps it alive until the purchase answers.
        catalogue->BuyProduct(product->code.value_or(""),
                              [self, product](const ProductPtr&, ProductManager::PurchaseResult result) {
                                  if (ShopScreen* screen = self.Get()) {
                                      screen->HandlePurchase(product, result);
                                  }
                              });
        return;
    }
    // Coin purchases have already left above. What needs a store receipt cannot be unlocked from
    // here, and the remaining routes all need the skin's data.
    if (product->requiresStoreReceipt || !skin) {
        return;
    }
    const auto* extra = product->extraData ? &*product->extraData : nullptr;
    // The cost URL only marks the product as unlocked by a link; the address opened is the skin's
    // own. No answer comes back from it, so the product is granted right away and only the unlock
    // display waits.
    if (extra != nullptr && extra->costUrl && !extra->costUrl->empty()) {
        Engine::Net::UrlOpener::Open(skin->url);
        StartRoutine(DelayedLinkUnlock(skin));
        Grant(*product);
        return;
    }
    Engine::Ref<ShopScreen> self(this);
    const auto answer = [self](bool success) {
        if (ShopScreen* screen = self.Get()) {
            screen->HandleSocialUnlock(success);
        }
    };
    // Reading the first entry of an empty list would be undefined, so a skin without this data
    // passes an empty string.
    const std::string picture = skin->facebookData.empty()
                                    ? std::string()
                                    : Core::Localisation::TextManager::Get(skin->facebookData.front());
    if (extra != nullptr && extra->costFacebookInvite) {
        // The social answer carries only success or failure, so the product must be remembered
        // before the request goes out for HandleSocialUnlock to find it.
        m_unlockingProduct = product;
        Core::Facebook::FacebookHelper::SendAppInvite(AppLink, picture, answer);
        return;
    }
    if (extra != nullptr && extra->costFacebookShare) {
        m_unlockingProduct = product;
        // Only a share that went through unlocks; a cancelled or failed one leaves the cell locked.
        Core::Facebook::FacebookHelper::ShareLink(picture, "", answer);
        return;
    }
    if (ShopItemCell::VideosNeeded(*product) > 0) {
        // The cells stay busy until the video answers, whatever it answers.
        m_videoPlaying = true;
        RewardedVideos::Show(
            [self, product](RewardedVideos::VideoResult result) {
                if (ShopScreen* screen = self.Get()) {
                    screen->HandleVideoResult(product, static_cast<int>(result));
                }
            },
            VIDEO_LOCATION);
    }
}

// Handles the end of a coin purchase. A lack of coins opens the coin shop, and other failures
// change nothing on screen.
void ShopScreen::HandlePurchase(const ProductPtr& product, ProductManager::PurchaseResult result) {
    if (result == ProductManager::PurchaseResult::CANNOT_AFFORD) {
        if (auto* shop = Core::Utils::PopupBase::ShowPopup<PopupCoinShop>(PopupCoinShop::TEMPLATE_PATH)) {
            shop->Init(PopupCoinShop::State::OUT_OF_COINS, OUT_OF_COINS_LOCATION);
        }
        return;
    }
    if (result != ProductManager::PurchaseResult::SUCCESS) {
        return;
    }
    ThemeManager* themes = ThemeManager::Instance();
    const SkinPtr skin = themes != nullptr ? themes->GetDiceSkinFromProduct(product.get()) : nullptr;
    if (!skin) {
        return;
    }
    if (product->extraData) {
        const auto& extra = *product->extraData;
        // The first flag that is set wins, so a product marked for both invite and share sends
        // only the invite event. A product with none of them sends just the purchase event further
        // down.
        const char* event = extra.costFacebookInvite  ? "invite_your_friends"
                            : extra.costFacebookShare ? "share_dorix_on_facebook"
                            : extra.costTwitterFollow ? "follow_us_on_twitter"
                            : extra.costFacebookLike  ? "like_us_on_facebook"
                                                      : nullptr;
        if (event != nullptr) {
            EconomyAnalytics::SendEvent(event, {});
        }
    }
    themes->SetCurrentDiceSkin(*skin);
    themes->UnlockSkin(skin);
    // Comes after UnlockSkin because the popup shows what the theme manager lists as recently
    // unlocked at this moment.
    ShowUnlocked();
    if (NoAdsWithPurchaseManager* noAds = NoAdsWithPurchaseManager::Instance()) {
        noAds->OnProductPurchased("");
    }
    UpdateShopItems();
    Play(AudioClips::PurchaseComplete());
    EconomyAnalytics::SendEvent("skin_purchased", {{"name", Underscored(skin->defaultTitle)},
                                                   {"product_id", product->code.value_or("")}});
}

// Unlocks and grants the remembered product but, unlike the coin and video routes, leaves the
// equipped skin as it was.
void ShopScreen::HandleSocialUnlock(bool success) {
    // A second share answered for a skin the first one unlocked grants nothing more.
    if (!success || !m_unlockingProduct || Owns(m_unlockingProduct.get())) {
        return;
    }
    ThemeManager* themes = ThemeManager::Instance();
    if (themes == nullptr) {
        return;
    }
    if (const SkinPtr skin = themes->GetDiceSkinFromProduct(m_unlockingProduct.get())) {
        themes->UnlockSkin(skin);
    }
    Grant(*m_unlockingProduct);
    ShowUnlocked();
    // Refreshed after the grant, so the cell reads the new ownership and its tap changes to
    // equipping.
    UpdateShopItems();
}

void ShopScreen::HandleVideoResult(const ProductPtr& product, int result) {
    // Cleared before any return, so a skipped or failed video also makes the locked cells respond
    // again.
    m_videoPlaying = false;
    ThemeManager* themes = ThemeManager::Instance();
    const SkinPtr skin = themes != nullptr ? themes->GetDiceSkinFromProduct(product.get()) : nullptr;
    if (result != static_cast<int>(RewardedVideos::VideoResult::Finished) || !skin) {
        return;
    }
    // Only finished videos count. With 3 needed and 2 saved, this one makes 3 and unlocks; with 1
    // saved it makes 2, which is stored under the skin's default title for the next try.
    const int watched = ShopItemCell::VideosWatched(*skin) + 1;
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Theme::SKIN_VIDEOS_WATCHED, skin->defaultTitle, watched);
    // The ownership test keeps a further video from granting, equipping and announcing the skin
    // again.
    if (watched >= ShopItemCell::VideosNeeded(*product) && !Owns(product.get())) {
        Grant(*product);
        themes->SetCurrentDiceSkin(*skin);
        themes->UnlockSkin(skin);
        ShowUnlocked();
        Play(AudioClips::PurchaseComplete());
    }
    UpdateShopItems();
}

// Takes the skin by value so that it outlives the caller while the routine is suspended.
Engine::Routine ShopScreen::DelayedLinkUnlock(SkinPtr skin) {
    co_await Engine::WaitSeconds{DELAY_BEFORE_UNLOCKING_DICE_SKIN};
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->UnlockSkin(skin);
    }
    ShowUnlocked();
    UpdateShopItems();
}

void ShopScreen::ShowUnlocked() {
    if (ThemeManager* themes = ThemeManager::Instance()) {
        PopupDiceUnlockWidget::ShowFor(themes->GetRecentlyUnlocked());
    }
}

// The explainer comes back on each visit until it has been closed once, since only
// OnExplainerClosed stores the flag.
void ShopScreen::TransitionedIn() {
    UI::Screen::TransitionedIn();
    if (Core::Utils::SaveDataManager::GetBool(FTUE_SHOP_EXPLAINED, false)) {
        return;
    }
    if (Engine::GameObject* explainer = m_shopFTUEObject.Get()) {
        explainer->SetActive(true);
    }
}

void ShopScreen::OnExplainerClosed() {
    Engine::GameObject* explainer = m_shopFTUEObject.Get();
    if (explainer == nullptr || !explainer->IsActiveSelf()) {
        return;
    }
    // Stored before the closing animation starts, so leaving the screen halfway through does not
    // bring the explainer back.
    Core::Utils::SaveDataManager::SetBool(FTUE_SHOP_EXPLAINED, true);
    Engine::Ref<Engine::GameObject> ref(explainer);
    // Holds a checked reference because the animation may finish after the explainer is gone.
    // Without an animator it runs at once, so the explainer closes either way.
    const auto hide = [ref] {
        Play(AudioClips::ButtonPositive(), AudioChannels::CHANNEL_ONESHOT);
        if (Engine::GameObject* object = ref.Get()) {
            object->SetActive(false);
        }
    };
    UI::UIAnimator* animator = explainer->GetComponent<UI::UIAnimator>();
    if (animator != nullptr) {
        animator->PlayAnimation(ANIM_EXPLAINER_OUT, hide);
    } else {
        hide();
    }
}

void ShopScreen::OnBackClicked() {
    // Shared by the on-screen button and the system back event. An open popup blocks it, and a
    // refused press returns before the latch is set, so the next press still works.
    if (m_backClicked || !IsActiveAndEnabled() || Core::Utils::PopupBase::IsTherePopupActive()) {
        return;
    }
    m_backClicked = true;
    Play(AudioClips::ButtonNegative());
    if (Engine::Button* back = m_backButton.Get()) {
        back->SetInteractable(false);
    }
    // A screen marked by SetReplaceOnBackClicked goes to gameplay by replacement; otherwise the
    // screen beneath it on the stack returns.
    if (m_replaceOnBackClicked) {
        DorixScreenManager::ReplaceScreen(DorixScreenManager::GAMEPLAY_SCREEN, false);
    } else {
        UI::ScreenManager::Instance()->PopScreen();
    }
}
