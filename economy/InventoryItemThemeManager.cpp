/*
 * Loads a catalogue of cosmetic items from a resource file and keeps the player's choice for each
 * category, stored as JSON under one save key. Init fills the catalogue, then the saved choices,
 * then the switch taken from the game settings. Questions about choices go through Records(),
 * which is empty while the experience system is off, so they answer with defaults or with not
 * equipped. EquipItem and DeleteSaveData change the real list and save at once, whatever the
 * switch says.
 */
#include "economy/InventoryItemThemeManager.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"
#include "backend/TarvoEvents.h"
#include "core/SaveDataManager.h"
#include "economy/EconomyAnalytics.h"
#include "economy/ThemeManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "settings/GameSettingsManager.h"

#include <algorithm>
#include <cctype>

namespace {
using Handler = Core::Events::Delegate<>;
using Core::Utils::SaveDataManager;

// Records() returns a reference, so the empty case needs a vector that outlives the call.
const std::vector<InventoryItemThemeManager::ThemeObject>& NoRecords() {
    static const std::vector<InventoryItemThemeManager::ThemeObject> none;
    return none;
}
} // namespace

std::string InventoryItemThemeManager::ToJson(const std::vector<ThemeObject>& records) {
    JsonList list;
    for (const ThemeObject& record : records) {
        list.Push(JsonTable{{"catagory", record.catagory}, {"itemID", record.itemID}});
    }
    return JSON::JsonEncode(JsonTable{{"m_currentTheme", std::move(list)}}).value_or("{}");
}

std::vector<InventoryItemThemeManager::ThemeObject>
InventoryItemThemeManager::FromJson(const std::string& text) {
    std::vector<ThemeObject> records;
    bool decoded = false;
    // Empty text skips the parser and leaves decoded false, so a first run gives no records, just
    // as damaged text does.
    const JsonValue document = text.empty() ? JsonValue() : JSON::JsonDecode(text, decoded);
    if (!decoded) {
        return records;
    }
    if (const JsonList* list = document.Get("m_currentTheme").AsList()) {
        for (const JsonValue& item : *list) {
            if (const JsonTable* table = item.AsTable()) {
                records.push_back({table->Get("catagory").AsString(), table->Get("itemID").AsString()});
            }
        }
    }
    return records;
}

void InventoryItemThemeManager::Init() {
    const std::optional<std::string> text = Engine::Resources::LoadText(ITEMS_PATH);
    bool decoded = false;
    // A missing file leaves decoded false and so takes the same error branch as bad JSON; the
    // saved choices are still loaded afterwards.
    const JsonValue document = text ? JSON::JsonDecode(*text, decoded) : JsonValue();
    if (const JsonList* items = decoded ? document.Get("items").AsList() : nullptr) {
        for (const JsonValue& item : *items) {
            const JsonTable* table = item.AsTable();
            if (table == nullptr || table->Get("clientID").AsString().empty()) {
                continue;
            }
            InventoryItemAccessor accessor;
            accessor.clientID = table->Get("clientID").AsString();
            accessor.category = table->Get("category").AsString();
            accessor.localisationKey = table->Get("localisationKey").AsString();
            accessor.categoryLocalisationKey = table->Get("categoryLocalisationKey").AsString();
            accessor.description = table->Get("description").AsString();
            accessor.displayImage = table->Get("displayImage").AsString();
            accessor.isDefault = table->Get("isDefault").AsBool();
            // The size before the push is the index the new item will get: with two items stored,
            // the third maps to 2. A repeated clientID is not inserted and not pushed, so the
            // first entry wins and the list and map stay in step.
            if (m_itemsDict.emplace(accessor.clientID, m_itemsList.size()).second) {
                m_itemsList.push_back(std::move(accessor));
            }
        }
    } else {
        Engine::Log::Error(std::string("InventoryItemThemeManager: ") + ITEMS_PATH +
                           ".json is missing or damaged");
    }
    m_currentTheme = FromJson(SaveDataManager::GetString(SAVE_KEY, ""));
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Subscribe(
        Handler::Bind<&InventoryItemThemeManager::HandleSettingsUpdated>(this));
    // The event reports only later updates, so the switch is set once here from the settings
    // already present.
    ApplyXPSystemSwitch();
}

void InventoryItemThemeManager::OnDestroyed() {
    // The handler is bound to this object, so it must be removed before the object goes away.
    Tarvo::Utils::TarvoEvents::GameSettingsUpdated.Unsubscribe(
        Handler::Bind<&InventoryItemThemeManager::HandleSettingsUpdated>(this));
    SingletonBehaviour::OnDestroyed();
}

void InventoryItemThemeManager::HandleSettingsUpdated() {
    ApplyXPSystemSwitch();
}

// The switch is off only when a settings document is present, has an experience section and that
// section says off; if either is absent it is on.
void InventoryItemThemeManager::ApplyXPSystemSwitch() {
    Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    // Switching the system off ignores the records while it is off; deleting them would lose every
    // player's choices to one bad settings document.
    m_xpSystemOn = !settings || !settings->xpSystemSettings || settings->xpSystemSettings->xpSystemOn;
}

const std::vector<InventoryItemThemeManager::ThemeObject>& InventoryItemThemeManager::Records() const {
    return m_xpSystemOn ? m_currentTheme : NoRecords();
}

// The pointer refers into m_itemsList, which grows only in Init; growing it later could leave
// callers with dangling pointers. An unknown id gives null.
const InventoryItemAccessor*
InventoryItemThemeManager::GetItemInformation(const std::string& clientID) const {
    const auto found = m_itemsDict.find(clientID);
    return found != m_itemsDict.end() ? &m_itemsList[found->second] : nullptr;
}

void InventoryItemThemeManager::EquipItem(const std::string& clientID, const std::string& category) {
    const InventoryItemAccessor* accessor = GetItemInformation(clientID);
    // A category passed in wins over the catalogue's own.
    const std::string code = !category.empty()     ? category
                             : accessor != nullptr ? accessor->category
                                                   : std::string();
    bool matched = false;
    // Uses m_currentTheme and not Records(), which would look empty while the switch is off and
    // make each equip append a duplicate. All records of the category are rewritten, so duplicates
    // end up agreeing.
    for (ThemeObject& record : m_currentTheme) {
        if (record.catagory == code) {
            record.itemID = clientID;
            matched = true;
        }
    }
    if (!matched) {
        m_currentTheme.push_back({code, clientID});
    }
    // Only the analytics id is lowercased; the record keeps its case because lookups compare
    // exactly. The lambda takes an unsigned char since std::tolower is undefined for most negative
    // values.
    std::string lower = clientID;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EconomyAnalytics::SendEvent("item_equipped", {{"product_id", lower}});
    Save();
    // An equipped dice item is the skin of that name on the board.
    if (code == ThemeManager::DICE_CATEGORY) {
        ThemeManager* themes = ThemeManager::Instance();
        const auto skin = themes != nullptr ? themes->GetDiceSkinFromID(clientID) : nullptr;
        // Skips the change when that skin is already in use; an id without a dice skin leaves the
        // board as it was.
        if (skin && !themes->HasEquippedDiceSkin(skin.get())) {
            themes->SetCurrentDiceSkin(*skin);
        }
    }
}

// Looks at recorded choices alone: a default item shown because nothing was chosen does not count
// as equipped.
bool InventoryItemThemeManager::IsItemEquipped(const std::string& clientID) const {
    const auto& records = Records();
    return std::any_of(records.begin(), records.end(),
                       [&clientID](const ThemeObject& record) { return record.itemID == clientID; });
}

bool InventoryItemThemeManager::IsItemEquipped(const std::string& clientID,
                                               const std::string& category) const {
    const auto& records = Records();
    return std::any_of(records.begin(), records.end(), [&](const ThemeObject& record) {
        return record.catagory == category && record.itemID == clientID;
    });
}

bool InventoryItemThemeManager::DoesCatagoryExist(const std::string& category) const {
    const auto& records = Records();
    return std::any_of(records.begin(), records.end(),
                       [&category](const ThemeObject& record) { return record.catagory == category; });
}

// A recorded id that the catalogue lacks also leads to the default. With records a then b for one
// category and b unknown, the result is the default, not a.
const InventoryItemAccessor*
InventoryItemThemeManager::GetCurrentlyEquippeditemFromCatagory(const std::string& category) const {
    const InventoryItemAccessor* equipped = nullptr;
    for (const ThemeObject& record : Records()) {
        if (record.catagory == category) {
            equipped = GetItemInformation(record.itemID); // the last matching record wins
        }
    }
    return equipped != nullptr ? equipped : GetDefaultAccessorsOfCategory(category);
}

// The first default in file order is used; null means the category has none.
const InventoryItemAccessor*
InventoryItemThemeManager::GetDefaultAccessorsOfCategory(const std::string& category) const {
    for (const InventoryItemAccessor& accessor : m_itemsList) {
        if (accessor.category == category && accessor.isDefault) {
            return &accessor;
        }
    }
    return nullptr;
}

std::vector<const InventoryItemAccessor*>
InventoryItemThemeManager::GetAllAccessorsOfCategory(const std::string& category) const {
    std::vector<const InventoryItemAccessor*> accessors;
    for (const InventoryItemAccessor& accessor : m_itemsList) {
        if (accessor.category == category) {
            accessors.push_back(&accessor);
        }
    }
    return accessors;
}

// Stores an empty list under the key and leaves the dice skin held by ThemeManager alone.
void InventoryItemThemeManager::DeleteSaveData() {
    m_currentTheme.clear();
    Save();
}

void InventoryItemThemeManager::Save() {
    SaveDataManager::SetString(SAVE_KEY, ToJson(m_currentTheme));
}
