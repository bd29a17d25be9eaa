/*
 * Registers the shop pictures in two ways. The board scenes hand GameplayShots a function that
 * puts on a skin and a board item. The collection scenes build a ShopShot, which on its first
 * frame prepares saves, templates, catalogue, current skin and coin balance, pushes the shop
 * screen and then runs the scene's extra stage, if it has one. The order matters, since the skins
 * come from the catalogue and the stages work on a shop that is already open.
 */
#include "tools/dorix-shot/ShopShots.h"

#include "backend/JSON.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/ServerObjectFactory.h"
#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/EconomyTemplates.h"
#include "economy/InventoryCategory.h"
#include "economy/InventoryItem.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/PopupDiceUnlockWidget.h"
#include "economy/Product.h"
#include "economy/ProductManager.h"
#include "economy/ShopScreen.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "tools/dorix-shot/GameplayShots.h"
#include "tools/dorix-shot/ShotScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The board as a player wearing a skin and a board item sees it.
std::function<void()> Wear(std::string skin, std::string boardItem) {
    // Both ids are captured by value, as the function is called after Wear has returned and its
    // parameters are gone. An unknown skin id leaves the current skin on, while the board item is
    // equipped either way.
    return [skin, boardItem] {
        ThemeManager* themes = ThemeManager::Instance();
        if (const auto found = themes->GetDiceSkinFromID(skin)) {
            themes->SetCurrentDiceSkin(*found);
        }
        InventoryItemThemeManager::Instance()->EquipItem(boardItem, ThemeManager::BOARD_CATEGORY);
    };
}

// The shipped skin catalogue handed to the market as if the back end had answered, and some skins
// owned, so the collection can be drawn without a back end.
void LoadCatalogue(const std::vector<std::string>& owned) {
    // The type names are registered before any answer is unpacked, because the handlers below turn
    // the catalogue's entries into these classes.
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::Product>("product");
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::InventoryItem>("inventory_item");
    Tarvo::ServerObjectFactory::RegisterType<TarvoObjects::InventoryCategory>("inventory_item_category");
    const std::optional<std::string> text = Engine::Resources::LoadText("items/skin_catalogue");
    // A missing resource becomes an empty JsonValue, so it ends at the same null check as a
    // catalogue that lacks one of the two tables, and neither manager is touched.
    const JsonValue catalogue = text ? JSON::JsonDecode(*text) : JsonValue();
    const JsonTable* products = catalogue.Get("products").AsTable();
    const JsonTable* items = catalogue.Get("inventory-items").AsTable();
    if (products == nullptr || items == nullptr) {
        return;
    }
    // Products go in first: the loop over owned looks them up by client id, and buying one needs
    // the inventory items set in between.
    Tarvo::Market::ProductManager::Instance()->GetProductsSuccess(
        std::make_shared<Tarvo::ResponseObjectHandler>(*products, nullptr));
    Tarvo::ResponseObjectHandler answer(*items, nullptr);
    std::vector<std::shared_ptr<TarvoObjects::InventoryItem>> list;
    for (int i = 0; i < answer.GetNumHits(); ++i) {
        // Entries that don't come out as an inventory item are left out of the list.
        if (auto item = answer.GetHitFromIndex<TarvoObjects::InventoryItem>(i)) {
            list.push_back(std::move(item));
        }
    }
    Tarvo::Market::InventoryItemManager* inventory = Tarvo::Market::InventoryItemManager::Instance();
    inventory->SetInventoryItems(list, {}, answer.GetHelperObjects<TarvoObjects::InventoryCategory>(), {});
    for (const std::string& name : owned) {
        // A name without a product is passed over, so that skin simply stays unowned.
        if (const auto product = Tarvo::Market::ProductManager::Instance()->GetProductWithClientID(name)) {
            inventory->PurchaseInventoryItemsFromProduct(*product);
        }
    }
}

// Sets the game up on the first frame, then opens the collection screen with the shot's extras.
class ShopShot final : public Core::Utils::BaseBehaviour {
public:
    std::function<void()> m_stage;
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        // The returned instances are not used; the calls are there to bring both managers to life
        // before the shop needs them.
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        EconomyTemplates::Register();
        Core::Utils::SaveDataManager::SetBool(ShopScreen::FTUE_SHOP_EXPLAINED, true);
        LoadCatalogue(
            {"Dice Skin 0 Classic", "Dice Skin 2 Ocean", "Dice Skin 7 Numerical", "Dice Skin 1 Midnight"});
        // The result is dereferenced directly, so this id must be one the theme manager knows. It
        // is also among the owned skins above, which keeps the picture consistent.
        ThemeManager::Instance()->SetCurrentDiceSkin(
            *ThemeManager::Instance()->GetDiceSkinFromID("Dice Skin 2 Ocean"));
        // Static storage lets the lambda read the balance without a capture and keeps it valid
        // after OnStarted returns.
        static const int balance = 1250;
        CoinAccount::GetBalance = [] { return balance; };
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::SHOP_SCREEN, false);
        // Empty for the plain collection, which is registered with nullptr.
        if (m_stage) {
            m_stage();
        }
    }
};

void RegisterShot(const char* scene, std::function<void()> stage) {
    RegisterShotScene<ShopShot>(scene, [stage](ShopShot& shot) { shot.m_stage = stage; });
}

void StageUnlock() {
    auto skins = std::make_unique<PopupDiceUnlockWidget::SkinList>();
    for (const char* name : {"Dice Skin 6 Lava", "Dice Skin 9 Gold"}) {
        if (auto skin = ThemeManager::Instance()->GetDiceSkinFromID(name)) {
            // Only skins that were found are added. Neither of these two is in the owned list, so
            // the popup shows skins that are new to the player.
            skins->push_back(skin);
        }
    }
    PopupDiceUnlockWidget::ShowFor(std::move(skins));
}

// The collection scrolled to its end, where the skins of social actions and seasons wait; once the
// screen has laid its cells out.
void StageEnd() {
    // Posted instead of run at once, and the screen is looked up inside the closure, so no pointer
    // to it is held while the post waits.
    Engine::MainThreadQueue::Post([] {
        auto* screen = Engine::SceneManager::FindFirstActive<ShopScreen>();
        auto* scroll = screen != nullptr
                           ? screen->GetGameObject()->GetComponentInChildren<Engine::ScrollView>()
                           : nullptr;
        if (scroll != nullptr) {
            scroll->SetVerticalNormalizedPosition(0.0f);
        }
    });
}

} // namespace

void ShopShots::Register() {
    GameplayShots::RegisterPlaying(BOARD_THEME_SUNSET, Wear("Dice Skin 4 Candy", "inventory_board_sunset"));
    GameplayShots::RegisterPlaying(BOARD_THEME_CANDY, Wear("Dice Skin 7 Numerical", "inventory_board_candy"));
    RegisterShot(SHOP_COLLECTION, nullptr);
    RegisterShot(SHOP_COLLECTION_END, StageEnd);
    RegisterShot(POPUP_DICE_UNLOCK, StageUnlock);
}
