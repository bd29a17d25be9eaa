#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"
#include "economy/InventoryItemAccessor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Which owned cosmetic item is equipped in each category. Ownership lives in the inventory; only the
// choices are kept here.
class InventoryItemThemeManager : public Core::Utils::SingletonBehaviour<InventoryItemThemeManager> {
public:
    static constexpr const char* SAVE_KEY = SaveKeys::ThemeManager::THEME_SAVE_DATA;
    static constexpr const char* ITEMS_PATH = "items/cosmetic_items";

    struct ThemeObject {
        std::string catagory;
        std::string itemID;
    };

    static InventoryItemThemeManager* Instance() { return SingletonBehaviour::Instance(); }

    // The stored JSON of the records, and back; a text that does not parse gives no records.
    static std::string ToJson(const std::vector<ThemeObject>& records);
    static std::vector<ThemeObject> FromJson(const std::string& text);

    const InventoryItemAccessor* GetItemInformation(const std::string& clientID) const;
    // An empty category is the accessor's own.
    void EquipItem(const std::string& clientID, const std::string& category);
    bool IsItemEquipped(const std::string& clientID) const;
    bool IsItemEquipped(const std::string& clientID, const std::string& category) const;
    bool DoesCatagoryExist(const std::string& category) const;
    // The recorded item of the category, else its default.
    const InventoryItemAccessor* GetCurrentlyEquippeditemFromCatagory(const std::string& category) const;
    const InventoryItemAccessor* GetDefaultAccessorsOfCategory(const std::string& category) const;
    std::vector<const InventoryItemAccessor*> GetAllAccessorsOfCategory(const std::string& category) const;
    const std::vector<InventoryItemAccessor>& GetAllAccessors() const { return m_itemsList; }
    void DeleteSaveData();

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void HandleSettingsUpdated();
    void ApplyXPSystemSwitch();
    const std::vector<ThemeObject>& Records() const;
    void Save();

    std::vector<InventoryItemAccessor> m_itemsList;
    std::map<std::string, std::size_t> m_itemsDict;
    std::vector<ThemeObject> m_currentTheme;
    // While the experience system is off the records are ignored, not deleted.
    bool m_xpSystemOn = true;
};
