#pragma once

#include "core/BaseBehaviour.h"
#include "economy/Product.h"
#include "economy/ShopDiceSkin.h"
#include "engine/Ref.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine
namespace UI {
class UIAnimator;
}

// One skin of the collection: its picture and title, and what it takes (equip it, a coin price, a
// social action, videos, a level, or a points, stars or adventure requirement). A tap anywhere on
// the cell calls the screen's handler.
class ShopItemCell : public Core::Utils::BaseBehaviour {
public:
    using ProductPtr = std::shared_ptr<TarvoObjects::Product>;
    using SkinPtr = std::shared_ptr<ShopDiceSkin>;
    using ClickCallback = std::function<void(const ProductPtr& product, int index, const SkinPtr& skin)>;

    // The looks a cell plays, by state name.
    static constexpr const char* LOOK_EQUIP = "Equip";
    static constexpr const char* LOOK_EQUIPPED = "Equipped";
    static constexpr const char* LOOK_CHALLENGE = "Challenge";
    static constexpr const char* LOOK_FACEBOOK = "Facebook";
    static constexpr const char* LOOK_SOFT_CURRENCY = "SoftCurrency";
    // Looks of the unlocks the catalogue's extra data adds: videos and the experience level.
    static constexpr const char* LOOK_VIDEO = "Video";
    static constexpr const char* LOOK_LEVEL = "Level";

    static constexpr const char* TEMPLATE_PATH = "Prefabs/Widgets/ShopItemCell";
    // The title's and the social pill's sizes; a longer text steps down to fit its one line.
    static constexpr int TITLE_FONT_SIZE = 42;
    static constexpr int SOCIAL_FONT_SIZE = 32;
    static constexpr int SMALLEST_FONT_SIZE = 24;

    // Set in the template.
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::Text> m_priceText;
    Engine::Ref<Engine::Text> m_challengeText;
    Engine::Ref<Engine::Text> m_urlText;
    Engine::Ref<Engine::Text> m_softCurrencyValue;
    Engine::Ref<Engine::Text> m_videoText;
    // Where the skin's picture is drawn; rebuilt at every configure.
    Engine::Ref<Engine::GameObject> m_image;
    Engine::Ref<Engine::GameObject> m_lockOverlay;
    Engine::Ref<Engine::Image> m_frame;
    Engine::Ref<UI::UIAnimator> m_animator;
    // One group per look, shown while that look plays.
    Engine::Ref<Engine::GameObject> m_equipGroup;
    Engine::Ref<Engine::GameObject> m_equippedGroup;
    Engine::Ref<Engine::GameObject> m_challengeGroup;
    Engine::Ref<Engine::GameObject> m_facebookGroup;
    Engine::Ref<Engine::GameObject> m_softCurrencyGroup;
    Engine::Ref<Engine::GameObject> m_videoGroup;

    // The product's "description_1", else its name.
    static std::string TitleOf(const TarvoObjects::Product& product);
    static std::string DescriptionTwoOf(const TarvoObjects::Product& product);
    // The coin price; 0 for none.
    static int CoinCost(const TarvoObjects::Product& product);
    static bool HasSocialCost(const TarvoObjects::Product& product);
    // Videos needed and finished so far towards the skin.
    static int VideosNeeded(const TarvoObjects::Product& product);
    static int VideosWatched(const ShopDiceSkin& skin);

    void Configure(const ProductPtr& product, const SkinPtr& skin, int index, bool unlocked,
                   ClickCallback callback);
    void OnCellPressed();

    const ProductPtr& GetProduct() const { return m_product; }
    const SkinPtr& GetDiceSkin() const { return m_diceSkin; }
    int GetIndex() const { return m_index; }
    bool IsLocked() const { return m_isLocked; }
    bool IsEquipped() const { return m_isEquipped; }
    // The look now shown; empty for a locked cell without requirement.
    const std::string& GetLook() const { return m_look; }

private:
    void PlayLook(const char* look);
    void DrawPicture();

    ProductPtr m_product;
    SkinPtr m_diceSkin;
    int m_index = 0;
    bool m_isLocked = true;
    bool m_isEquipped = false;
    std::string m_look;
    ClickCallback m_clickCallback;
};
