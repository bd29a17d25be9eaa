#include "tests/economy/XPFixture.h"

#include "backend/MutationHistoryManager.h"
#include "backend/TarvoEvents.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryCategory.h"
#include "economy/InventoryItem.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/ItemRarity.h"
#include "economy/RewardedVideos.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "economy/XPRewardScreen.h"
#include "engine/SceneManager.h"
#include "settings/GameSettingsManager.h"
#include "shell/ScreenManager.h"

using GS = TarvoObjects::GameSettings;

void XPFixture::SetUp() {
    m_game.Boot();
    Core::Utils::SaveDataManager::SetInt(SaveKeys::Ftue::FTUE_COMPLETED, 1);
    m_game.Shutdown();
}

void XPFixture::TearDown() {
    RewardedVideos::ShowUserRequestedAd = nullptr;
    XPRewardScreen::HasConnection = nullptr;
    Core::XP::XPManager::RewardItems = nullptr;
    if (m_game.IsBooted()) {
        m_game.Shutdown();
    }
}

XPFixture::Settings& XPFixture::XPSettings() {
    return *Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
}

void XPFixture::BootToStartScreen(const std::function<void(Settings&)>& adjust) {
    m_game.Boot([adjust] {
        Settings& xp = XPSettings();
        std::vector<std::shared_ptr<GS::XPLevelSettings>> levels;
        for (int number = 1; number <= 5; ++number) {
            auto level = std::make_shared<GS::XPLevelSettings>();
            level->levelNumber = number;
            level->xpToComplete = 200;
            std::vector<std::shared_ptr<GS::CategoryChance>> chances;
            for (const char* category : {"dice", "board"}) {
                auto chance = std::make_shared<GS::CategoryChance>();
                chance->category = std::string(category);
                chance->percentage = 50;
                chances.push_back(chance);
            }
            level->categoryChance = chances;
            levels.push_back(level);
        }
        xp.xpLevelSettings = levels;
        xp.xpBarValueToGivePerFrame = 10.0f;
        xp.xpBarMaxWaitTime = 3.0f;
        xp.giveRemainingXpAfterLevelUp = true;
        xp.delayLaterButtonForXLevels = 0;
        if (adjust) {
            adjust(xp);
        }
        ServeCatalogue();
        Tarvo::Utils::TarvoEvents::SendGameSettingsUpdatedEvent();
    });
    m_game.RunFrames(2);
}

void XPFixture::ServeCatalogue() {
    std::vector<std::shared_ptr<TarvoObjects::InventoryCategory>> categories;
    for (const char* code : {"dice", "board"}) {
        auto category = std::make_shared<TarvoObjects::InventoryCategory>();
        category->objectID = std::string("cat_") + code;
        category->code = std::string(code);
        categories.push_back(category);
    }
    auto rarity = std::make_shared<TarvoObjects::ItemRarity>();
    rarity->objectID = std::string("rarity_rare");
    rarity->name = std::string("Rarity.Rare");
    rarity->weight = 1.0f;
    Tarvo::Market::InventoryItemManager::Items items;
    for (const auto& accessor : InventoryItemThemeManager::Instance()->GetAllAccessors()) {
        auto item = std::make_shared<TarvoObjects::InventoryItem>();
        item->objectID = "item_" + accessor.clientID;
        item->code = accessor.clientID;
        item->clientID = accessor.clientID;
        item->categoryID = "cat_" + accessor.category;
        item->itemRarityID = std::string("rarity_rare");
        items.push_back(item);
    }
    Tarvo::Market::InventoryItemManager::Instance()->SetInventoryItems(items, {}, categories, {rarity});
}

XPBar* XPFixture::Bar() {
    return Engine::SceneManager::FindFirstActive<XPBar>();
}

XPRewardScreen* XPFixture::GiftScreen() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    return screens != nullptr ? dynamic_cast<XPRewardScreen*>(screens->GetCurrentScreen()) : nullptr;
}

int XPFixture::Owned(const std::string& code) {
    return Tarvo::MutationHistoryManager::Instance()->GetInventoryItemBalance(code);
}

void XPFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        m_game.RunFrames(1);
    }
}
