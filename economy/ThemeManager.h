#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"
#include "economy/Product.h"
#include "economy/ShopDiceSkin.h"
#include "economy/Theme.h"
#include "gameplay/BubbleColours.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How the game looks for this player: the selected dice skin and board theme. The skins and themes are
// authored data shipped with the game.
class ThemeManager : public Core::Utils::SingletonBehaviour<ThemeManager> {
public:
    static constexpr const char* SELECTED_SKIN_ID_KEY = SaveKeys::Theme::SELECTED_SKIN_ID;
    static constexpr const char* SELECTED_SKIN_KEY = SaveKeys::Theme::SELECTED_SKIN;
    static constexpr const char* SELECTED_THEME_KEY = SaveKeys::Theme::SELECTED_THEME;
    static constexpr const char* DICE_SKINS_PATH = "skins/dice_skins";
    static constexpr const char* THEMES_PATH = "themes/themes";
    static constexpr int NORMAL_THEME = 0;
    static constexpr int EXPERT_THEME = 1;
    // The old free skin also carried the expert mode.
    static constexpr const char* FREE_DICE_TITLE = "ShopScreen.FreeDiceTitle";
    static constexpr const char* EXPERT_MODE_ITEM_CLIENT_ID = "inventory_expert_mode";
    // The cosmetic categories whose equipped item is a dice skin (by its name) and a board look.
    static constexpr const char* DICE_CATEGORY = "dice";
    static constexpr const char* BOARD_CATEGORY = "board";

    static ThemeManager* Instance() { return SingletonBehaviour::Instance(); }

    const std::vector<std::shared_ptr<ShopDiceSkin>>& GetShopDiceSkins() const { return m_shopDiceSkins; }
    const std::vector<std::shared_ptr<Theme>>& GetThemes() const { return m_themes; }

    // The skin named by the stored selection; null when no skin has that name.
    std::shared_ptr<ShopDiceSkin> GetCurrentDiceSkin() const;
    // The selected skin, else the default one, so that dice can always be built; null only without
    // any skin.
    std::shared_ptr<ShopDiceSkin> GetCurrentDiceSkinOrDefault() const;
    void SetCurrentDiceSkin(const ShopDiceSkin& skin);
    // An index into the collection; one outside it changes nothing.
    void SetCurrentDiceSkin(int index);
    bool HasEquippedDiceSkin(const ShopDiceSkin* skin) const;
    std::shared_ptr<ShopDiceSkin> GetDiceSkinFromID(std::string_view assetName) const;
    // The skin whose name is the product's client id; null for none.
    std::shared_ptr<ShopDiceSkin> GetDiceSkinFromProduct(const TarvoObjects::Product* product) const;
    // The catalogue product whose client id is the skin's name; null for none (also before the catalogue).
    std::shared_ptr<TarvoObjects::Product> GetProductFromDiceSkin(const ShopDiceSkin* skin) const;
    bool IsSpecifiedDiceSkinUnlocked(const TarvoObjects::Product* product) const;
    std::shared_ptr<ShopDiceSkin> GetRateUsDiceSkin() const;

    // Skins unlocked since the last celebration, kept in memory only; a skin can be queued twice.
    void UnlockSkin(const std::shared_ptr<ShopDiceSkin>& skin);
    bool IsDiceSkinAlreadyAddedToDiceUnlock(const ShopDiceSkin* skin) const;
    // The queue, which is emptied; null when nothing was queued.
    std::unique_ptr<std::vector<std::shared_ptr<ShopDiceSkin>>> GetRecentlyUnlocked();
    // Queues the product's skin and grants the product.
    void UnlockSpecifiedDiceSkin(const TarvoObjects::Product& product);

    // Grant and queue the skins whose product's threshold the value reaches.
    void CheckPointsReward(int points);
    void CheckStarReward(int stars);
    void CheckChallengeReward(int levelNumber);
    // The same rule for the products whose "levelUnlockRequirement" the player's experience level
    // reaches (the collection checks it as it opens, the level-up as it happens).
    void CheckXPLevelReward();
    // Opens the unlock popup with the queue, which is emptied; nothing opens when nothing is queued.
    void PlayUnlockedNewDiceForRecentlyUnlocked();
    // Skins an old save unlocked by a flag of its own become the player's products, once each.
    void ConvertBucketDiceToMarketDice();

    // The theme at the stored index; the normal board when the index names none, null without themes.
    // The normal board shows the look of the equipped board item when one is equipped.
    std::shared_ptr<Theme> GetCurrentTheme() const;
    // The look of the equipped board item; null when none or the default is equipped.
    std::shared_ptr<Theme> GetEquippedBoardTheme() const;
    BubbleColours GetBubbleColours() const;
    std::string GetGridPiecePrefab() const;
    // The theme whose cell template is that path, or null.
    std::shared_ptr<Theme> GetThemeFromGridPrefab(std::string_view path) const;
    void SetExpertMode(bool on);
    // A selected skin or equipped board look the player does not own (another account's, after a
    // swap) goes back to the default every player owns. Nothing changes before the inventory and
    // the catalogue can tell.
    void DropUnownedLooks();

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void LoadSkins();
    void LoadThemes();
    void ConvertLegacySkinIndex();
    enum class Reward { POINTS, STARS, CHALLENGES, XP_LEVEL };
    void CheckReward(Reward kind, int value);
    void HandleInventoryFetched(bool fromCache);

    std::vector<std::shared_ptr<ShopDiceSkin>> m_shopDiceSkins;
    std::vector<std::shared_ptr<ShopDiceSkin>> m_legacyDiceSkins;
    std::vector<std::shared_ptr<Theme>> m_themes;
    std::map<std::string, std::shared_ptr<ShopDiceSkin>, std::less<>> m_skinDict;
    std::unique_ptr<std::vector<std::shared_ptr<ShopDiceSkin>>> m_recentlyUnlocked;
};
