/*
 * Holds the player's XP and level, keeps both in the save data, and draws level-up gifts from the
 * settings' level table. GiveXP just adds points; the level rises when a caller runs CheckLevelUp,
 * which starts the new level at 0, and LeftOverXP can then add the surplus. A random gift takes
 * two draws: GetCategoryForUnlock picks a category by percentage, then CalculateItemToUnlock picks
 * one of its locked items by rarity weight. ItemsOf fetches the item list anew for each request,
 * so ownership is not cached here.
 */
#include "economy/XPManager.h"

#include "backend/TarvoEvents.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/ItemRarity.h"
#include "economy/XPSystemEvents.h"
#include "engine/Random.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>

namespace Core::XP {

namespace {
using Handler = Core::Events::Delegate<>;
using Core::Utils::SaveDataManager;

// Null when the manager, its settings or their XP part is missing; callers treat all three alike.
std::shared_ptr<XPManager::Settings> CurrentSettings() {
    Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings ? settings->xpSystemSettings : nullptr;
}

// True guarantees that the level list exists and has an entry, which makes the back() in
// GetSettingsForLevel valid. The entries themselves may still be null.
bool HasLevels(const XPManager::Settings* settings) {
    return settings != nullptr && settings->xpLevelSettings && !settings->xpLevelSettings->empty();
}

// False when either side is missing, so an item without a group id is not excluded.
bool Contains(const std::optional<std::vector<std::string>>& list, const std::optional<std::string>& id) {
    return list && id && std::find(list->begin(), list->end(), *id) != list->end();
}

// The catalogue's items of the category, without the groups the settings leave out of the rewards.
std::vector<XPManager::RewardItem> CatalogueItemsOf(const std::string& category) {
    std::vector<XPManager::RewardItem> items;
    Tarvo::Market::InventoryItemManager* inventory = Tarvo::Market::InventoryItemManager::IsInitialized()
                                                         ? Tarvo::Market::InventoryItemManager::Instance()
                                                         : nullptr;
    if (inventory == nullptr) {
        return items;
    }
    const auto settings = CurrentSettings();
    InventoryItemThemeManager* themes = InventoryItemThemeManager::Instance();
    for (const auto& item : inventory->GetInventoryItemsByCategory(category)) {
        if (!item || (settings && Contains(settings->groupIDsToExcludeFromRewardSequence, item->groupId))) {
            continue;
        }
        XPManager::RewardItem reward;
        reward.clientID = item->clientID.value_or(std::string());
        const InventoryItemAccessor* accessor =
            themes != nullptr ? themes->GetItemInformation(reward.clientID) : nullptr;
        // Without client data the item is neither default nor unlocked, even if the player owns
        // it.
        reward.hasClientData = accessor != nullptr;
        reward.isDefault = accessor != nullptr && accessor->isDefault;
        // A default item counts as unlocked without an ownership record.
        reward.unlocked =
            accessor != nullptr && (accessor->isDefault || inventory->GetPlayerOwnsInventoryItem(item.get()));
        // The weight stays none when the item has no rarity id or the lookup finds no rarity. That
        // differs from a weight of 0: CalculateItemToUnlock gives up on none.
        if (item->itemRarityID) {
            if (auto rarity = inventory->GetInventoryItemRarietyWithID(*item->itemRarityID)) {
                reward.rarityWeight = rarity->weight;
            }
        }
        items.push_back(std::move(reward));
    }
    return items;
}

std::vector<XPManager::RewardItem> ItemsOf(const std::string& category) {
    return XPManager::RewardItems ? XPManager::RewardItems(category) : CatalogueItemsOf(category);
}
} // namespace

std::shared_ptr<XPManager::LevelSettings> XPManager::GetSettingsForLevel(const Settings* settings,
                                                                         int level) {
    if (!HasLevels(settings)) {
        return nullptr;
    }
    // The scan runs to the end instead of stopping at the first match. With entries for levels 1,
    // 2 and 5, level 4 gives entry 2 and level 7 gives entry 5; level 0 matches none and falls
    // back to the last, entry 5. The list has to ascend for the last match to be the nearest
    // level.
    std::shared_ptr<LevelSettings> found;
    for (const auto& entry : *settings->xpLevelSettings) {
        if (entry && entry->levelNumber <= level) {
            found = entry;
        }
    }
    return found ? found : settings->xpLevelSettings->back();
}

std::optional<std::string> XPManager::ChooseCategory(const std::vector<std::pair<std::string, int>>& chances,
                                                     const std::function<bool(const std::string&)>& eligible,
                                                     int r) {
    // Ineligible categories drop out before the sum is run, so their share passes to the others.
    // With A 30, B 50 and C 20, and B not eligible, the sum is 50: r from 0 to 29 gives A, from 30
    // to 49 gives C.
    std::vector<std::pair<std::string, int>> collected;
    for (const auto& [category, percentage] : chances) {
        const bool seen = std::any_of(collected.begin(), collected.end(),
                                      [&category](const auto& kept) { return kept.first == category; });
        // A category's percentage is that of its first entry.
        if (!seen && eligible(category)) {
            collected.emplace_back(category, percentage);
        }
    }
    int running = 0;
    for (const auto& [category, percentage] : collected) {
        running += percentage;
        // r counts from 0, hence the + 1: r = 29 needs a sum of 30 and still hits A, while r = 30
        // needs 31 and moves on to C. If the percentages are all 0 the sum never reaches 1 and no
        // category is chosen.
        if (running >= r + 1) {
            return category;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> XPManager::PickByWeight(const std::vector<float>& weights, float r) {
    // Each weight owns the stretch up to its running sum, upper end included. Weights 1, 3 and 6
    // run to 1, 4 and 10, so r = 1 gives index 0, r = 2.5 gives index 1 and r = 4.5 gives index 2.
    float running = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        if (r <= running) {
            return i;
        }
    }
    return std::nullopt;
}

void XPManager::Init() {
    // If no settings are loaded yet this stays null until HandleSettingsUpdated runs; the level
    // queries answer 0, false or null until then.
    m_XPSettings = CurrentSettings();
    m_xp = SaveDataManager::GetInt(EXPERIENCE, 0);
    m_level = SaveDataManager::GetInt(LEVEL, 1);
    // A new player's level 1 is written at once.
    Save();
}

void XPManager::OnStarted() {
    SingletonBehaviour::OnStarted();
    // The delegate is bound to this object, so OnDestroyed has to remove the same binding;
    // otherwise a settings update would call into a destroyed manager.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(
        Handler::Bind<&XPManager::HandleSettingsUpdated>(this));
}

void XPManager::OnDestroyed() {
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(
        Handler::Bind<&XPManager::HandleSettingsUpdated>(this));
    SingletonBehaviour::OnDestroyed();
}

void XPManager::HandleSettingsUpdated() {
    // Swaps the pointer and leaves the old table alone, so level entries that callers still hold
    // as shared pointers stay valid.
    m_XPSettings = CurrentSettings();
}

// XP counts from the start of the current level, so the two values make sense only as a pair and
// are written together.
void XPManager::Save() {
    SaveDataManager::SetInt(EXPERIENCE, m_xp);
    SaveDataManager::SetInt(LEVEL, m_level);
}

std::shared_ptr<XPManager::LevelSettings> XPManager::GetSettingsForCurrentLevel() const {
    return GetSettingsForLevel(m_XPSettings.get(), m_level);
}

int XPManager::GetNextLevelXPForLevel() const {
    // At level 3 this reads the entry for level 4. Beyond an ascending table the last entry keeps
    // answering, so the requirement stays the same from there on. Without a table the result is 0.
    const auto next = GetSettingsForLevel(m_XPSettings.get(), m_level + 1);
    return next ? next->xpToComplete : 0;
}

int XPManager::GetXPRequiredToLevelUp() const {
    // Can be 0 or negative, since GiveXP lets m_xp pass the requirement until CheckLevelUp runs:
    // 120 XP against 100 gives -20.
    return HasLevels(m_XPSettings.get()) ? GetNextLevelXPForLevel() - m_xp : 0;
}

bool XPManager::WillLevelUp(int amount) const {
    // Asks without changing anything. At 80 XP against 100, an amount of 20 is enough, because
    // LevelCheck accepts equality.
    return HasLevels(m_XPSettings.get()) && LevelCheck(m_xp + amount);
}

bool XPManager::LevelCheck(int value) const {
    // The HasLevels test matters: without a table the requirement is 0, and an XP of 0 would
    // already pass as a level-up.
    return HasLevels(m_XPSettings.get()) && value >= GetNextLevelXPForLevel();
}

void XPManager::GiveXP(int amount) {
    if (!CanGiveXP()) {
        return;
    }
    m_xp += amount;
    // The event carries the new total, not the amount added, and goes out before the save.
    Core::Events::XPSystemEvents::SendXPEarnedEvent(m_xp);
    Save();
}

bool XPManager::CanGiveXP() const {
    // Without giveXpForever, XP stops once the table's items are all unlocked. HasUnlockedAllItems
    // is also true without a level table, so missing settings block XP as well.
    return (m_XPSettings && m_XPSettings->giveXpForever) || !HasUnlockedAllItems();
}

bool XPManager::CheckLevelUp(int value) {
    if (!LevelCheck(value)) {
        return false;
    }
    // Drops the surplus too: at 130 XP against 100, the caller has to pass the 30 to LeftOverXP to
    // keep them. Each call raises one level at most.
    m_xp = 0;
    m_level += 1;
    // Saved before the event, so a listener that reads the save data finds the new level.
    Save();
    Core::Events::XPSystemEvents::SendLevelUpEvent();
    return true;
}

bool XPManager::CheckLevelUpSinceReturning() {
    // Takes a level-up that the stored XP has already reached but that was not carried out yet.
    return CanGiveXP() && CheckLevelUp(m_xp);
}

void XPManager::LeftOverXP(int amount) {
    // Unlike GiveXP, this neither tests CanGiveXP nor sends the earned event.
    m_xp += amount;
    Save();
}

void XPManager::SetXPToLevelCap() {
    const auto current = GetSettingsForCurrentLevel();
    m_xp = current ? current->xpToComplete : 0;
    Save();
}

void XPManager::ResetXPAndLevelData() {
    m_xp = 0;
    m_level = 0;
    Save();
}

bool XPManager::HasUnlockedAllItems() const {
    if (!HasLevels(m_XPSettings.get())) {
        return true;
    }
    // Covers the categories of the whole table, not just the current level's as
    // NumberOfItemsLeftToUnlock does, and stops at the first locked item.
    for (const auto& entry : *m_XPSettings->xpLevelSettings) {
        if (!entry || !entry->categoryChance) {
            continue;
        }
        for (const auto& chance : *entry->categoryChance) {
            if (!chance || !chance->category) {
                continue;
            }
            for (const RewardItem& item : ItemsOf(*chance->category)) {
                if (!item.unlocked) {
                    return false;
                }
            }
        }
    }
    return true;
}

std::optional<std::string> XPManager::GetCategoryForUnlock(const std::string& clientIDNotToUnlock) const {
    const auto entry = GetSettingsForCurrentLevel();
    if (!entry || !entry->categoryChance) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, int>> chances;
    for (const auto& chance : *entry->categoryChance) {
        if (chance && chance->category) {
            chances.emplace_back(*chance->category, chance->percentage);
        }
    }
    // A category takes part if it holds a locked item other than the one to avoid.
    const auto eligible = [&clientIDNotToUnlock](const std::string& category) {
        const auto items = ItemsOf(category);
        return std::any_of(items.begin(), items.end(), [&clientIDNotToUnlock](const RewardItem& item) {
            return !item.unlocked && item.clientID != clientIDNotToUnlock;
        });
    };
    // The sum has to follow the same rule as ChooseCategory: the first entry of each eligible
    // category. If a repeated category were added twice here, r could pass the total that
    // ChooseCategory reaches, and the draw would come back empty.
    int sum = 0;
    std::vector<std::string> counted;
    for (const auto& [category, percentage] : chances) {
        if (std::find(counted.begin(), counted.end(), category) == counted.end() && eligible(category)) {
            counted.push_back(category);
            sum += percentage;
        }
    }
    // r has to stay below the sum. For a sum of 0 no random number is drawn, and r = 0 makes
    // ChooseCategory return none.
    const int r = sum > 0 ? Engine::Random::Range(0, sum) : 0;
    return ChooseCategory(chances, eligible, r);
}

int XPManager::NumberOfItemsLeftToUnlock() const {
    const auto entry = GetSettingsForCurrentLevel();
    if (!entry || !entry->categoryChance) {
        return 0;
    }
    int left = 0;
    for (const auto& chance : *entry->categoryChance) {
        if (!chance || !chance->category) {
            continue;
        }
        for (const RewardItem& item : ItemsOf(*chance->category)) {
            left += item.hasClientData && !item.isDefault && !item.unlocked ? 1 : 0;
        }
    }
    return left;
}

bool XPManager::HasUnlockedThisItem(const TarvoObjects::InventoryItem* item) {
    InventoryItemThemeManager* themes =
        InventoryItemThemeManager::IsInitialized() ? InventoryItemThemeManager::Instance() : nullptr;
    const InventoryItemAccessor* accessor = item != nullptr && themes != nullptr
                                                ? themes->GetItemInformation(item->clientID.value_or(""))
                                                : nullptr;
    if (accessor == nullptr) {
        return false;
    }
    // Decided before the inventory is looked at, so default items count as unlocked even when the
    // inventory is not initialised.
    if (accessor->isDefault) {
        return true;
    }
    auto* inventory = Tarvo::Market::InventoryItemManager::IsInitialized()
                          ? Tarvo::Market::InventoryItemManager::Instance()
                          : nullptr;
    return inventory != nullptr && inventory->GetPlayerOwnsInventoryItem(item);
}

bool XPManager::HasUnlockedThisItem(const std::string& clientID) {
    if (clientID.empty() || !Tarvo::Market::InventoryItemManager::IsInitialized()) {
        return false;
    }
    // Held in a local for the length of the call, since the overload takes a raw pointer. A null
    // item is answered with false.
    const auto item = Tarvo::Market::InventoryItemManager::Instance()->GetInventoryItemWithClientID(clientID);
    return HasUnlockedThisItem(item.get());
}

std::vector<std::shared_ptr<TarvoObjects::InventoryItem>>
XPManager::GetAllInventoryItemsForCustomisation(const std::string& category) const {
    std::vector<std::shared_ptr<TarvoObjects::InventoryItem>> items;
    if (!Tarvo::Market::InventoryItemManager::IsInitialized()) {
        return items;
    }
    auto* inventory = Tarvo::Market::InventoryItemManager::Instance();
    for (const auto& item : inventory->GetInventoryItemsByCategory(category)) {
        if (!item) {
            continue;
        }
        // An item whose group the catalogue does not know is kept.
        const bool excluded = m_XPSettings && item->groupId &&
                              inventory->GetInventoryItemGroupWithGroupID(*item->groupId) != nullptr &&
                              Contains(m_XPSettings->groupIDsToExcludeFromCustomisationScreen, item->groupId);
        if (!excluded) {
            items.push_back(item);
        }
    }
    return items;
}

std::optional<std::string> XPManager::CalculateItemToUnlock(const std::string& clientIDToNotAward,
                                                            bool wasReroll) {
    // A reroll skips the override; otherwise it would offer the level's fixed item again.
    if (!wasReroll && HasLevels(m_XPSettings.get())) {
        const auto entry = GetSettingsForCurrentLevel();
        const std::string overrideID =
            entry ? entry->unlockClientIDOverride.value_or(std::string()) : std::string();
        if (!overrideID.empty()) {
            std::optional<RewardItem> named;
            const auto chances = entry->categoryChance.value_or(
                std::vector<std::shared_ptr<TarvoObjects::GameSettings::CategoryChance>>{});
            // Searches the categories of this level's entry alone. The loops run to the end, so
            // the last match wins if the id turns up more than once.
            for (const auto& chance : chances) {
                for (const RewardItem& item : ItemsOf(chance && chance->category ? *chance->category : "")) {
                    if (item.clientID == overrideID) {
                        named = item;
                    }
                }
            }
            // An override that names no item gives no gift.
            if (!named) {
                return std::nullopt;
            }
            // An override the player already holds falls through to the random draw.
            if (!named->unlocked) {
                return named->clientID;
            }
        }
    }
    const auto category = GetCategoryForUnlock(clientIDToNotAward);
    if (!category) {
        return std::nullopt;
    }
    std::vector<RewardItem> items = ItemsOf(*category);
    // The category was chosen for having a locked item, and items without client data count as
    // locked too, so they have to be removed here. If nothing remains, the weights are empty and
    // the result is none.
    std::erase_if(items, [&clientIDToNotAward](const RewardItem& item) {
        return item.clientID == clientIDToNotAward || item.isDefault || !item.hasClientData || item.unlocked;
    });
    // Keeps the order and length of items, because the picked index is applied to items at the
    // end.
    std::vector<float> weights;
    for (const RewardItem& item : items) {
        // An item without rarity spoils the draw.
        if (!item.rarityWeight) {
            return std::nullopt;
        }
        weights.push_back(*item.rarityWeight);
    }
    float sum = 0.0f;
    for (float weight : weights) {
        sum += weight;
    }
    // The weights need not add up to 100: with 7, 2 and 1 the sum is 10, and a draw of 8 lands on
    // the second item, whose stretch runs from 7 to 9.
    const auto picked = PickByWeight(weights, Engine::Random::Range(0.0f, sum));
    return picked ? std::optional<std::string>(items[*picked].clientID) : std::nullopt;
}

} // namespace Core::XP
