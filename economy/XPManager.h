#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"
#include "settings/GameSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TarvoObjects {
class InventoryItem;
}

namespace Core::XP {

// The player's experience points and level, the level table of the settings, and the draw of the
// cosmetic item a level-up gives.
class XPManager : public Core::Utils::SingletonBehaviour<XPManager> {
public:
    using Settings = TarvoObjects::GameSettings::XPSystemSettings;
    using LevelSettings = TarvoObjects::GameSettings::XPLevelSettings;

    static constexpr const char* EXPERIENCE = SaveKeys::XP::EXPERIENCE;
    static constexpr const char* LEVEL = SaveKeys::XP::LEVEL;

    // A cosmetic item as the gift draw sees it.
    struct RewardItem {
        std::string clientID;
        // Items without client data are never given.
        bool hasClientData = true;
        bool isDefault = false;
        bool unlocked = false;
        // None: the item has no rarity.
        std::optional<float> rarityWeight;
    };
    // Replaces the reward items of a cosmetic category (tests); null: the inventory catalogue's items
    // of the category in catalogue order, without the groups the settings exclude.
    static inline std::function<std::vector<RewardItem>(const std::string& category)> RewardItems;

    static XPManager* Instance() { return SingletonBehaviour::Instance(); }

    // The last entry in array order whose level number is at most level; the last entry when none is.
    static std::shared_ptr<LevelSettings> GetSettingsForLevel(const Settings* settings, int level);
    // The category a level-up draws from: r in [0, sum of the eligible percentages). None when no
    // category is eligible or the percentages sum to 0.
    static std::optional<std::string> ChooseCategory(const std::vector<std::pair<std::string, int>>& chances,
                                                     const std::function<bool(const std::string&)>& eligible,
                                                     int r);
    // The index of the item a rarity draw r in [0, sum of weights] picks among the weights; none when
    // no running sum reaches r.
    static std::optional<std::size_t> PickByWeight(const std::vector<float>& weights, float r);

    int GetXP() const { return m_xp; }
    int GetLevel() const { return m_level; }
    std::shared_ptr<LevelSettings> GetSettingsForCurrentLevel() const;
    // What finishing the current level takes: the next level's requirement.
    int GetNextLevelXPForLevel() const;
    int GetXPRequiredToLevelUp() const;
    bool WillLevelUp(int amount) const;
    bool LevelCheck(int value) const;

    void GiveXP(int amount);
    bool CanGiveXP() const;
    bool HasUserHitLevelCap() const { return !CanGiveXP(); }
    bool CheckLevelUp(int value);
    bool CheckLevelUpSinceReturning();
    void LeftOverXP(int amount);
    void SetXPToLevelCap();
    void ResetXPAndLevelData();
    bool HasUnlockedAllItems() const;

    int GiveXPThisSession(int amount) { return m_xpAwardedThisSession += amount; }
    int GetXPAwardedThisSession() const { return m_xpAwardedThisSession; }
    void ClearXPThisSession() { m_xpAwardedThisSession = 0; }

    // Over the current level's categories (a category listed twice counts twice): the reward items
    // with client data, not default, that the player does not hold.
    int NumberOfItemsLeftToUnlock() const;
    // False without client data; true for a default item; else whether the player owns it.
    static bool HasUnlockedThisItem(const TarvoObjects::InventoryItem* item);
    static bool HasUnlockedThisItem(const std::string& clientID);
    // The catalogue's items of the category, in catalogue order, without the groups the settings
    // leave off the customisation screen.
    std::vector<std::shared_ptr<TarvoObjects::InventoryItem>>
    GetAllInventoryItemsForCustomisation(const std::string& category) const;

    // The level-up gift's client id; none when no item can be given.
    std::optional<std::string> CalculateItemToUnlock(const std::string& clientIDToNotAward, bool wasReroll);

protected:
    void Init() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleSettingsUpdated();
    void Save();
    std::optional<std::string> GetCategoryForUnlock(const std::string& clientIDNotToUnlock) const;

    int m_xp = 0;
    int m_level = 1;
    std::shared_ptr<Settings> m_XPSettings;
    int m_xpAwardedThisSession = 0;
};

} // namespace Core::XP
