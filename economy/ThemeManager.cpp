/*
 * Loads the dice skins and board themes from JSON, with built-in documents as a fallback, and
 * resolves the player's saved choice anew on each lookup. A skin's name doubles as the client ID
 * of its product, which ties the skins to the catalogue and the inventory. Reward checks compare a
 * score with the product's thresholds, buy the product and queue its skin for the unlock popup. An
 * inventory answer from the back end can send an unowned look back to the default. Init has to
 * fill the lists before it converts the old skin index, which is looked up in them.
 */
#include "economy/ThemeManager.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"
#include "backend/MutationHistoryManager.h"
#include "core/SaveDataManager.h"
#include "economy/DiceSkinArt.h"
#include "economy/InventoryEvents.h"
#include "economy/InventoryItem.h"
#include "economy/InventoryItemManager.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/PopupDiceUnlockWidget.h"
#include "economy/ProductManager.h"
#include "economy/XPManager.h"
#include "economy/XPSystemEvents.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <charconv>

using Core::Utils::SaveDataManager;

namespace {

// "#RRGGBB" or "#RRGGBBAA"; white for anything else.
Engine::ColorF ReadColour(const JsonValue& value) {
    const std::string& text = value.AsString();
    if (text.size() != 7 && text.size() != 9) {
        return {};
    }
    if (text[0] != '#') {
        return {};
    }
    uint32_t rgba = 0;
    // from_chars stops at the first character that is not a hex digit, so the end check is what
    // rejects "#12G456"; without it that text would be read as 0x12.
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), rgba, 16);
    if (error != std::errc() || end != text.data() + text.size()) {
        return {};
    }
    // A six-digit colour gets full opacity in the low byte: "#1E2A47" is read as 0x1E2A47 and
    // becomes 0x1E2A47FF.
    if (text.size() == 7) {
        rgba = (rgba << 8) | 0xFFu;
    }
    return Engine::ColorF::FromRgba(rgba);
}

// Gives an empty vector when the value is not a list. An unreadable item still adds a white entry,
// so the colours after it keep their positions.
std::vector<Engine::ColorF> ReadColours(const JsonValue& value) {
    std::vector<Engine::ColorF> colours;
    if (const JsonList* list = value.AsList()) {
        for (const JsonValue& item : *list) {
            colours.push_back(ReadColour(item));
        }
    }
    return colours;
}

std::shared_ptr<ShopDiceSkin> ReadSkin(const JsonTable& table) {
    auto skin = std::make_shared<ShopDiceSkin>();
    // This name is the key of the skin everywhere else: in m_skinDict, in the saved selection, in
    // the legacy list and as the product's client ID. Changing it in the data cuts the skin off
    // from all of these.
    skin->name = table.Get("name").AsString();
    skin->sprite = table.Get("sprite").AsString();
    skin->defaultTitle = table.Get("defaultTitle").AsString();
    skin->dicePrefab = table.Get("dicePrefab").AsString();
    skin->primaryShapeColours = ReadColours(table.Get("primaryShapeColours"));
    skin->secondaryShapeColours = ReadColours(table.Get("secondaryShapeColours"));
    skin->pipColour = ReadColour(table.Get("pipColour"));
    skin->faceShape = DiceSkinArt::ParseFaceShape(table.Get("faceShape").AsString());
    skin->pipStyle = DiceSkinArt::ParsePipStyle(table.Get("pipStyle").AsString());
    skin->pipGlyph = table.Get("pipGlyph").AsString();
    // Read when the key is present, so that a skin without an outline colour keeps the member's
    // own default instead of the white that ReadColour gives for unreadable text.
    if (table.Contains("outlineColour")) {
        skin->outlineColour = ReadColour(table.Get("outlineColour"));
    }
    skin->gloss = table.Get("gloss").AsBool();
    skin->url = table.Get("url").AsString();
    if (const JsonList* data = table.Get("facebookData").AsList()) {
        for (const JsonValue& item : *data) {
            skin->facebookData.push_back(item.AsString());
        }
    }
    skin->challengeCount = table.Get("challengeCount").AsInt();
    skin->pointCount = table.Get("pointCount").AsInt();
    skin->starCount = table.Get("starCount").AsInt();
    skin->unlockDescription = table.Get("unlockDescription").AsString();
    skin->isRateUs = table.Get("isRateUs").AsBool();
    skin->isExpert = table.Get("isExpert").AsBool();
    skin->isNoAds = table.Get("isNoAds").AsBool();
    skin->isDefault = table.Get("isDefault").AsBool();
    skin->isFree = table.Get("isFree").AsBool();
    skin->adminIDKey = table.Get("adminIDKey").AsString();
    return skin;
}

std::shared_ptr<Theme> ReadTheme(const JsonTable& table) {
    auto theme = std::make_shared<Theme>();
    theme->name = table.Get("name").AsString();
    theme->gridPrefab = table.Get("gridPrefab").AsString();
    const std::vector<Engine::ColorF> bubbles = ReadColours(table.Get("scoreBubbleColours"));
    // Bounded by both sizes: surplus colours in the file are ignored, and a shorter list leaves
    // the remaining bubble colours at their defaults.
    for (std::size_t i = 0; i < bubbles.size() && i < theme->scoreBubbleColours.colours.size(); ++i) {
        theme->scoreBubbleColours.colours[i] = bubbles[i];
    }
    theme->backgroundSprite = table.Get("backgroundSprite").AsString();
    theme->backgroundTint = ReadColour(table.Get("backgroundTint"));
    theme->cellColour = ReadColour(table.Get("cellColour"));
    theme->cellShadowColour = ReadColour(table.Get("cellShadowColour"));
    theme->boardColour = ReadColour(table.Get("boardColour"));
    // A missing key keeps the default of 0.16. The radius is a part of the cell's side, so 0.5
    // already rounds the whole side and a larger value has no room; 0.8 is cut to 0.5.
    if (table.Contains("cellRoundness")) {
        theme->cellRoundness =
            std::clamp(static_cast<float>(table.Get("cellRoundness").AsDouble()), 0.0f, 0.5f);
    }
    theme->itemID = table.Get("itemID").AsString();
    theme->isLocked = table.Get("isLocked").AsBool();
    theme->isExpert = table.Get("isExpert").AsBool();
    return theme;
}

// What the game draws with when its shipped file is missing or damaged: the normal and the expert
// board, and the classic dice.
constexpr const char* BUILT_IN_THEMES = R"({"themes": [
  {"name": "Normal", "gridPrefab": "Prefabs/Gameplay/GridPiece",
   "scoreBubbleColours": ["#8FA3BF", "#4CC38A", "#FFA94D", "#F0544F", "#B565F2"],
   "backgroundTint": "#1E2A47", "cellColour": "#2E3D63", "cellShadowColour": "#24304F",
   "boardColour": "#17213A", "isLocked": false, "isExpert": false},
  {"name": "Expert", "gridPrefab": "Prefabs/Gameplay/GridPieceExpert",
   "scoreBubbleColours": ["#9A8C98", "#E9C46A", "#F4A261", "#E76F51", "#B565F2"],
   "backgroundTint": "#2A1A1F", "cellColour": "#4A2C34", "cellShadowColour": "#3A2128",
   "boardColour": "#1E1216", "isLocked": false, "isExpert": true}]})";

// Carries its own legacy list, so an old saved index of 0 still converts to the classic dice when
// the shipped file cannot be used. The isDefault flag gives the fallback searches a skin to find.
constexpr const char* BUILT_IN_SKINS = R"({"shopDiceSkins": [
  {"name": "Dice Skin 0 Classic", "defaultTitle": "DiceSkins.Classic", "dicePrefab": "Prefabs/Dice/RoundedDice",
   "primaryShapeColours": ["#FF7A6B", "#3CC6B8", "#FFC247", "#A77BE8", "#4FA3F7", "#7ED36B", "#F58BC2", "#FF9F45"],
   "secondaryShapeColours": ["#D65546", "#239C90", "#D9982A", "#7F55C2", "#2F7FD1", "#58A946", "#CC6299", "#D97A22"],
   "pipColour": "#FFFFFF", "isDefault": true, "isFree": true, "adminIDKey": "classic"}],
  "legacyDiceSkins": ["Dice Skin 0 Classic"]})";

// The shipped document at path when it decodes to a table with a non-empty list under listKey; else
// the built-in one, and the file is reported once by its name.
JsonValue ReadDocument(const char* path, const char* listKey, const char* builtIn) {
    // The extension is added for the log message; LoadText takes the path without it.
    const std::string file = std::string(path) + ".json";
    const std::optional<std::string> text = Engine::Resources::LoadText(path);
    bool decoded = false;
    JsonValue document = text ? JSON::JsonDecode(*text, decoded) : JsonValue();
    // A file that decodes but has no list under listKey, or an empty one, is also treated as
    // damaged, so callers get a document with at least one entry in that list.
    const JsonList* list = decoded ? document.Get(listKey).AsList() : nullptr;
    if (list != nullptr && list->Size() > 0) {
        return document;
    }
    Engine::Log::Error("ThemeManager: " + file + (!text ? " is missing" : " is damaged") +
                       "; the built-in one is used");
    return JSON::JsonDecode(builtIn);
}

} // namespace

// The order matters. The dictionary is built from the loaded skins, where emplace keeps the first
// of two skins with the same name, and the index conversion needs the legacy list that LoadSkins
// fills. The events come last, so their handlers find the data ready.
void ThemeManager::Init() {
    LoadSkins();
    LoadThemes();
    for (const auto& skin : m_shopDiceSkins) {
        m_skinDict.emplace(skin->name, skin);
    }
    ConvertLegacySkinIndex();
    Core::Events::XPSystemEvents::LevelUp.Subscribe<&ThemeManager::CheckXPLevelReward>(this);
    Core::Events::InventoryEvents::InventoryFetched.Subscribe<&ThemeManager::HandleInventoryFetched>(this);
}

void ThemeManager::OnDestroyed() {
    Core::Events::XPSystemEvents::LevelUp.Unsubscribe<&ThemeManager::CheckXPLevelReward>(this);
    Core::Events::InventoryEvents::InventoryFetched.Unsubscribe<&ThemeManager::HandleInventoryFetched>(this);
    SingletonBehaviour::OnDestroyed();
}

void ThemeManager::LoadSkins() {
    const JsonValue document = ReadDocument(DICE_SKINS_PATH, "shopDiceSkins", BUILT_IN_SKINS);
    if (const JsonList* skins = document.Get("shopDiceSkins").AsList()) {
        for (const JsonValue& item : *skins) {
            if (const JsonTable* table = item.AsTable()) {
                m_shopDiceSkins.push_back(ReadSkin(*table));
            }
        }
    }
    // The old index counted skins in another order; the list names them.
    if (const JsonList* legacy = document.Get("legacyDiceSkins").AsList()) {
        // The position in this list is the old saved index, so its order must be kept and each
        // name has to match a loaded skin; a name without a match adds no entry.
        for (const JsonValue& item : *legacy) {
            for (const auto& skin : m_shopDiceSkins) {
                if (skin->name == item.AsString()) {
                    m_legacyDiceSkins.push_back(skin);
                    break;
                }
            }
        }
    }
}

void ThemeManager::LoadThemes() {
    const JsonValue document = ReadDocument(THEMES_PATH, "themes", BUILT_IN_THEMES);
    if (const JsonList* themes = document.Get("themes").AsList()) {
        for (const JsonValue& item : *themes) {
            if (const JsonTable* table = item.AsTable()) {
                m_themes.push_back(ReadTheme(*table));
            }
        }
    }
}

void ThemeManager::ConvertLegacySkinIndex() {
    SaveDataManager* save = SaveDataManager::Instance();
    // A saved name means the conversion is done or a skin has been chosen since, and the old index
    // must not overwrite it.
    if (!SaveDataManager::GetString(SELECTED_SKIN_ID_KEY, "").empty()) {
        return;
    }
    int index = SaveDataManager::GetInt(SELECTED_SKIN_KEY, -1);
    // Here -1 stands for "no index saved". The underlying store is then asked directly, with 0 as
    // its default, so a player with no index in either place gets the first legacy skin.
    if (index == -1) {
        index = save != nullptr && save->GetStore() != nullptr
                    ? save->GetStore()->GetStorage().GetInt(SELECTED_SKIN_KEY, 0)
                    : 0;
    }
    // An index outside the list saves nothing. The selection stays empty and
    // GetCurrentDiceSkinOrDefault picks the skin.
    if (index >= 0 && static_cast<std::size_t>(index) < m_legacyDiceSkins.size()) {
        SaveDataManager::SetString(SELECTED_SKIN_ID_KEY,
                                   m_legacyDiceSkins[static_cast<std::size_t>(index)]->name);
    }
}

// Null when nothing is selected or the saved name is not among the loaded skins, so callers that
// need something to draw use GetCurrentDiceSkinOrDefault.
std::shared_ptr<ShopDiceSkin> ThemeManager::GetCurrentDiceSkin() const {
    return GetDiceSkinFromID(SaveDataManager::GetString(SELECTED_SKIN_ID_KEY, ""));
}

// Tries the selected skin, then the first one marked as default, then the first in the list. Null
// is left for an empty list.
std::shared_ptr<ShopDiceSkin> ThemeManager::GetCurrentDiceSkinOrDefault() const {
    if (auto skin = GetCurrentDiceSkin()) {
        return skin;
    }
    for (const auto& skin : m_shopDiceSkins) {
        if (skin->isDefault) {
            return skin;
        }
    }
    return m_shopDiceSkins.empty() ? nullptr : m_shopDiceSkins.front();
}

void ThemeManager::SetCurrentDiceSkin(const ShopDiceSkin& skin) {
    // Saved before EquipItem runs, so code that reacts to the equipping already reads the new skin
    // from here.
    SaveDataManager::SetString(SELECTED_SKIN_ID_KEY, skin.name);
    // The customisation screen's dice row shows the same choice; the record leads back here only
    // while the two disagree.
    if (InventoryItemThemeManager::IsInitialized()) {
        InventoryItemThemeManager* items = InventoryItemThemeManager::Instance();
        if (items != nullptr && items->GetItemInformation(skin.name) != nullptr &&
            !items->IsItemEquipped(skin.name, DICE_CATEGORY)) {
            items->EquipItem(skin.name, DICE_CATEGORY);
        }
    }
}

void ThemeManager::SetCurrentDiceSkin(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_shopDiceSkins.size()) {
        SetCurrentDiceSkin(*m_shopDiceSkins[static_cast<std::size_t>(index)]);
    }
}

// Compares the object and not its name, so the pointer has to come from this manager; a copy of
// the equipped skin counts as a different one.
bool ThemeManager::HasEquippedDiceSkin(const ShopDiceSkin* skin) const {
    return skin != nullptr && GetCurrentDiceSkin().get() == skin;
}

std::shared_ptr<ShopDiceSkin> ThemeManager::GetDiceSkinFromID(std::string_view assetName) const {
    const auto found = m_skinDict.find(assetName);
    return found != m_skinDict.end() ? found->second : nullptr;
}

std::shared_ptr<Theme> ThemeManager::GetCurrentTheme() const {
    if (m_themes.empty()) {
        return nullptr;
    }
    // The saved value is a position in m_themes, and NORMAL_THEME and EXPERT_THEME are used as
    // such positions. Reordering the themes in the data therefore changes which board each mode
    // shows.
    const int index = SaveDataManager::GetInt(SELECTED_THEME_KEY, NORMAL_THEME);
    if (index < 0 || static_cast<std::size_t>(index) >= m_themes.size()) {
        return m_themes.front();
    }
    // The normal board wears the equipped board item's look; the expert board keeps its own.
    if (index == NORMAL_THEME) {
        if (auto equipped = GetEquippedBoardTheme()) {
            return equipped;
        }
    }
    return m_themes[static_cast<std::size_t>(index)];
}

std::shared_ptr<Theme> ThemeManager::GetEquippedBoardTheme() const {
    const bool anyItem = std::any_of(m_themes.begin(), m_themes.end(),
                                     [](const auto& theme) { return !theme->itemID.empty(); });
    // The item manager is left alone when no theme is tied to an item, as with the built-in pair,
    // since no match would be possible.
    InventoryItemThemeManager* items = anyItem ? InventoryItemThemeManager::Instance() : nullptr;
    const InventoryItemAccessor* equipped =
        items != nullptr ? items->GetCurrentlyEquippeditemFromCatagory(BOARD_CATEGORY) : nullptr;
    if (equipped == nullptr) {
        return nullptr;
    }
    for (const auto& theme : m_themes) {
        if (!theme->itemID.empty() && theme->itemID == equipped->clientID) {
            return theme;
        }
    }
    return nullptr;
}

BubbleColours ThemeManager::GetBubbleColours() const {
    const auto theme = GetCurrentTheme();
    return theme ? theme->scoreBubbleColours : BubbleColours();
}

std::string ThemeManager::GetGridPiecePrefab() const {
    const auto theme = GetCurrentTheme();
    return theme ? theme->gridPrefab : std::string();
}

std::shared_ptr<Theme> ThemeManager::GetThemeFromGridPrefab(std::string_view path) const {
    for (const auto& theme : m_themes) {
        if (theme->gridPrefab == path) {
            return theme;
        }
    }
    return nullptr;
}

// Saves the mode and nothing else; the next GetCurrentTheme call picks the board up from the saved
// value.
void ThemeManager::SetExpertMode(bool on) {
    SaveDataManager::SetInt(SELECTED_THEME_KEY, on ? EXPERT_THEME : NORMAL_THEME);
}

namespace {
// Null until the catalogue exists. IsInitialized is asked first so that a lookup made early does
// not reach for the instance, and callers have to handle the null. Inventory below follows the
// same rule.
Tarvo::Market::ProductManager* Catalogue() {
    return Tarvo::Market::ProductManager::IsInitialized() ? Tarvo::Market::ProductManager::Instance()
                                                          : nullptr;
}
Tarvo::Market::InventoryItemManager* Inventory() {
    return Tarvo::Market::InventoryItemManager::IsInitialized()
               ? Tarvo::Market::InventoryItemManager::Instance()
               : nullptr;
}
} // namespace

std::shared_ptr<ShopDiceSkin>
ThemeManager::GetDiceSkinFromProduct(const TarvoObjects::Product* product) const {
    if (product == nullptr || !product->clientID) {
        return nullptr;
    }
    return GetDiceSkinFromID(*product->clientID);
}

std::shared_ptr<TarvoObjects::Product> ThemeManager::GetProductFromDiceSkin(const ShopDiceSkin* skin) const {
    Tarvo::Market::ProductManager* products = Catalogue();
    if (skin == nullptr || products == nullptr) {
        return nullptr;
    }
    return products->GetProductWithClientID(skin->name);
}

// Also false while there is no inventory, so false can mean "not known yet". DropUnownedLooks
// checks the inventory itself before it acts on this answer.
bool ThemeManager::IsSpecifiedDiceSkinUnlocked(const TarvoObjects::Product* product) const {
    Tarvo::Market::InventoryItemManager* inventory = Inventory();
    return product != nullptr && inventory != nullptr && inventory->HasPurchasedProduct(product);
}

std::shared_ptr<ShopDiceSkin> ThemeManager::GetRateUsDiceSkin() const {
    for (const auto& skin : m_shopDiceSkins) {
        if (skin && skin->isRateUs) {
            return skin;
        }
    }
    return nullptr;
}

// Queues the skin for the popup without buying it and without looking for duplicates; CheckReward
// does both itself. The vector is made on the first unlock, so a null pointer means nothing is
// waiting.
void ThemeManager::UnlockSkin(const std::shared_ptr<ShopDiceSkin>& skin) {
    if (!m_recentlyUnlocked) {
        m_recentlyUnlocked = std::make_unique<std::vector<std::shared_ptr<ShopDiceSkin>>>();
    }
    m_recentlyUnlocked->push_back(skin);
}

bool ThemeManager::IsDiceSkinAlreadyAddedToDiceUnlock(const ShopDiceSkin* skin) const {
    if (!m_recentlyUnlocked) {
        return false;
    }
    return std::any_of(m_recentlyUnlocked->begin(), m_recentlyUnlocked->end(),
                       [skin](const auto& queued) { return queued.get() == skin; });
}

// Hands the queue over to the caller and leaves null behind, so the same unlocks are not announced
// twice. A second call gives null until another skin is queued.
std::unique_ptr<std::vector<std::shared_ptr<ShopDiceSkin>>> ThemeManager::GetRecentlyUnlocked() {
    return std::move(m_recentlyUnlocked);
}

void ThemeManager::UnlockSpecifiedDiceSkin(const TarvoObjects::Product& product) {
    // A product that matches no dice skin skips the queue but is still bought below.
    if (auto skin = GetDiceSkinFromProduct(&product)) {
        UnlockSkin(skin);
    }
    if (Tarvo::Market::InventoryItemManager* inventory = Inventory()) {
        inventory->PurchaseInventoryItemsFromProduct(product);
    }
}

void ThemeManager::CheckPointsReward(int points) {
    CheckReward(Reward::POINTS, points);
}

void ThemeManager::CheckStarReward(int stars) {
    CheckReward(Reward::STARS, stars);
}

void ThemeManager::CheckChallengeReward(int levelNumber) {
    CheckReward(Reward::CHALLENGES, levelNumber);
}

// The LevelUp event brings no level with it, so the current one is read from XPManager.
void ThemeManager::CheckXPLevelReward() {
    if (Core::XP::XPManager* xp = Core::XP::XPManager::Instance()) {
        CheckReward(Reward::XP_LEVEL, xp->GetLevel());
    }
}

void ThemeManager::PlayUnlockedNewDiceForRecentlyUnlocked() {
    PopupDiceUnlockWidget::ShowFor(GetRecentlyUnlocked());
}

// The shared path of the four reward checks. The thresholds come from the catalogue product's
// extraData and not from the skin's own pointCount, starCount or challengeCount, so a skin without
// a product or without that data cannot be earned here.
void ThemeManager::CheckReward(Reward kind, int value) {
    Tarvo::Market::InventoryItemManager* inventory = Inventory();
    if (inventory == nullptr) {
        return;
    }
    for (const auto& skin : m_shopDiceSkins) {
        if (!skin || IsDiceSkinAlreadyAddedToDiceUnlock(skin.get())) {
            continue;
        }
        const auto product = GetProductFromDiceSkin(skin.get());
        if (!product || !product->extraData) {
            continue;
        }
        const TarvoObjects::Product::ExtraData& extra = *product->extraData;
        const int threshold = kind == Reward::POINTS       ? extra.costPointCount
                              : kind == Reward::STARS      ? extra.costStarCount
                              : kind == Reward::CHALLENGES ? extra.costChallengeCount
                                                           : extra.levelUnlockRequirement;
        // A threshold of 0 or less means this kind of reward does not unlock the skin. With
        // costStarCount 50, a value of 49 does nothing, while 50 buys the product and queues the
        // skin unless it is already owned. One call can unlock several skins.
        if (threshold > 0 && value >= threshold && !inventory->HasPurchasedProduct(product.get())) {
            inventory->PurchaseInventoryItemsFromProduct(*product);
            UnlockSkin(skin);
        }
    }
}

// Moves unlocks kept in the save data into the inventory. A saved 1 under the skin's defaultTitle
// marks an unlock still to be moved, and nothing is queued for the popup because the player has
// these skins already.
void ThemeManager::ConvertBucketDiceToMarketDice() {
    Tarvo::Market::InventoryItemManager* inventory = Inventory();
    if (inventory == nullptr) {
        return;
    }
    for (const auto& skin : m_shopDiceSkins) {
        if (!skin || SaveDataManager::GetInt(SaveKeys::Theme::UNLOCKED_SKIN, skin->defaultTitle, 0) != 1) {
            continue;
        }
        // A skin whose product is not in the catalogue yet waits for a later call.
        const auto product = GetProductFromDiceSkin(skin.get());
        if (!product || inventory->HasPurchasedProduct(product.get())) {
            continue;
        }
        inventory->PurchaseInventoryItemsFromProduct(*product);
        // Cleared once the purchase has been requested, so a later call does not buy the same
        // product again.
        SaveDataManager::SetInt(SaveKeys::Theme::UNLOCKED_SKIN, skin->defaultTitle, 0);
        // The skin with this title also brings the expert mode item, one unit of it. The item
        // needs a code, since the transaction names it by that.
        if (skin->defaultTitle == FREE_DICE_TITLE) {
            if (auto expert = inventory->GetInventoryItemWithClientID(EXPERT_MODE_ITEM_CLIENT_ID);
                expert && expert->code) {
                Tarvo::MutationHistoryManager::Instance()->DoInventoryTransaction(*expert->code, 1);
            }
        }
    }
}

void ThemeManager::HandleInventoryFetched(bool fromCache) {
    // The disk copy can be older than a purchase made elsewhere; only the back end's answer decides.
    if (!fromCache) {
        DropUnownedLooks();
    }
}

void ThemeManager::DropUnownedLooks() {
    Tarvo::Market::InventoryItemManager* inventory = Inventory();
    // Without a loaded inventory each product would look unowned, and the player would lose a look
    // they had paid for.
    if (inventory == nullptr || !inventory->HasInventory()) {
        return;
    }
    const auto skin = GetCurrentDiceSkin();
    if (skin && !skin->isDefault) {
        const auto product = GetProductFromDiceSkin(skin.get());
        // A selected skin without a product in the catalogue is kept, because its ownership cannot
        // be judged. The default skin was passed over above, as it needs no purchase.
        if (product && !IsSpecifiedDiceSkinUnlocked(product.get())) {
            const auto fallback = std::find_if(m_shopDiceSkins.begin(), m_shopDiceSkins.end(),
                                               [](const auto& candidate) { return candidate->isDefault; });
            if (fallback != m_shopDiceSkins.end()) {
                Engine::Log::Info("ThemeManager: " + skin->name + " is not owned; back to " +
                                  (*fallback)->name);
                SetCurrentDiceSkin(**fallback);
            }
        }
    }
    InventoryItemThemeManager* items =
        InventoryItemThemeManager::IsInitialized() ? InventoryItemThemeManager::Instance() : nullptr;
    if (items == nullptr) {
        return;
    }
    // The board follows the same rule as the dice, but its choice is held by the item manager, so
    // the fallback is equipped there.
    const InventoryItemAccessor* board = items->GetCurrentlyEquippeditemFromCatagory(BOARD_CATEGORY);
    if (board == nullptr || board->isDefault) {
        return;
    }
    const auto item = inventory->GetInventoryItemWithClientID(board->clientID);
    const InventoryItemAccessor* fallback = items->GetDefaultAccessorsOfCategory(BOARD_CATEGORY);
    // An item the inventory does not know stays equipped, and so does an unowned one when the
    // category has no default to put in its place.
    if (item && !inventory->GetPlayerOwnsInventoryItem(item.get()) && fallback != nullptr) {
        items->EquipItem(fallback->clientID, BOARD_CATEGORY);
    }
}
