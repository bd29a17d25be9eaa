/*
 * Fills one cell of the skin collection from a product and its skin. Configure stores both,
 * redraws the dice picture and picks a single look: equipped or equip for an unlocked skin,
 * otherwise the first requirement found in a fixed order. PlayLook then shows the group of that
 * look and hides the others. The static helpers read prices and requirements from the product,
 * turning missing or negative values into 0. A tap hands the stored product, index and skin to the
 * callback given to Configure.
 */
#include "economy/ShopItemCell.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/Currencies.h"
#include "economy/DiceSkinArt.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/render/TextMeasurer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/TextManager.h"
#include "shell/UIAnimator.h"
#include "shell/WidgetKit.h"

#include <string>

namespace {

using Core::Localisation::TextManager;

// The text of key with its "{0}" place holder filled.
std::string Filled(const char* key, int value) {
    std::string text = TextManager::Get(key);
    const std::size_t at = text.find("{0}");
    // Only the first place holder is replaced, and 3 is the length of "{0}": "{0} stars" with 25
    // gives "25 stars". A text without one is returned unchanged.
    if (at != std::string::npos) {
        text.replace(at, 3, std::to_string(value));
    }
    return text;
}

// A label the template leaves unset is skipped.
void SetText(const Engine::Ref<Engine::Text>& ref, const std::string& text) {
    if (Engine::Text* label = ref.Get()) {
        label->SetText(text);
    }
}

// One line at the largest size that fits the label's width.
void SetFittedText(const Engine::Ref<Engine::Text>& ref, const std::string& text, int largest) {
    Engine::Text* label = ref.Get();
    if (label == nullptr) {
        return;
    }
    const auto* rect = label->GetGameObject()->GetComponent<Engine::RectTransform>();
    // A width of 0, from a missing or unsized rectangle, switches the fitting off and the largest
    // size is used.
    const float width = rect != nullptr ? rect->GetSize().x : 0.0f;
    int size = largest;
    const Engine::TextMeasurer& measurer = Engine::Text::DefaultMeasurer();
    // Tries each size from the largest down, one step at a time. It stops at SMALLEST_FONT_SIZE
    // even if the text is still too wide, so a very long title is set at 24 and may overflow.
    while (width > 0.0f && size > ShopItemCell::SMALLEST_FONT_SIZE &&
           measurer.MeasureWidth(text, label->GetFontFace(), size) > width) {
        --size;
    }
    label->SetFontSize(size);
    label->SetText(text);
}

} // namespace

std::string ShopItemCell::TitleOf(const TarvoObjects::Product& product) {
    if (product.descriptions && product.descriptions->description1 &&
        !product.descriptions->description1->empty()) {
        return *product.descriptions->description1;
    }
    return product.name.value_or("");
}

// A missing or empty second description falls back to the product's name, not to the first
// description.
std::string ShopItemCell::DescriptionTwoOf(const TarvoObjects::Product& product) {
    if (product.descriptions && product.descriptions->description2 &&
        !product.descriptions->description2->empty()) {
        return *product.descriptions->description2;
    }
    return product.name.value_or("");
}

int ShopItemCell::CoinCost(const TarvoObjects::Product& product) {
    if (!product.costs || product.costs->empty()) {
        return 0;
    }
    // Only the first cost counts. A product whose first cost is in another currency answers 0,
    // even if a coin price follows it.
    const auto& price = product.costs->front();
    if (!price || price->relatedCode.value_or("") != Tarvo::Market::Currencies::CURRENCY_COINS) {
        return 0;
    }
    return price->value > 0 ? price->value : 0;
}

bool ShopItemCell::HasSocialCost(const TarvoObjects::Product& product) {
    if (!product.extraData) {
        return false;
    }
    const auto& extra = *product.extraData;
    // A link counts only when it is not empty; each of the other actions counts by its flag alone.
    return (extra.costUrl && !extra.costUrl->empty()) || extra.costFacebookShare ||
           extra.costFacebookInvite || extra.costFacebookLike || extra.costTwitterFollow;
}

int ShopItemCell::VideosNeeded(const TarvoObjects::Product& product) {
    return product.extraData && product.extraData->rewardVideoRequirement > 0
               ? product.extraData->rewardVideoRequirement
               : 0;
}

int ShopItemCell::VideosWatched(const ShopDiceSkin& skin) {
    // The count is stored under the skin's title id, so changing defaultTitle in the data would
    // start the count again from 0.
    return Core::Utils::SaveDataManager::GetInt(SaveKeys::Theme::SKIN_VIDEOS_WATCHED, skin.defaultTitle, 0);
}

// Works for a first fill and for reuse of a cell. Product and skin may each be null: without a
// skin no dice are drawn, and without a product the title is empty and no look is shown.
void ShopItemCell::Configure(const ProductPtr& product, const SkinPtr& skin, int index, bool unlocked,
                             ClickCallback callback) {
    m_product = product;
    m_diceSkin = skin;
    m_index = index;
    m_isLocked = !unlocked;
    m_clickCallback = std::move(callback);
    ThemeManager* themes = ThemeManager::Instance();
    // Set before any PlayLook call, which reads it for the frame's outline.
    m_isEquipped = themes != nullptr && themes->HasEquippedDiceSkin(skin.get());
    DrawPicture();
    SetFittedText(m_title, product ? TitleOf(*product) : std::string(), TITLE_FONT_SIZE);
    if (Engine::GameObject* lock = m_lockOverlay.Get()) {
        lock->SetActive(m_isLocked);
    }
    if (!product) {
        PlayLook("");
        return;
    }
    // An unlocked skin shows no price or requirement, whatever the product still lists.
    if (unlocked) {
        SetText(m_priceText, TextManager::Get(m_isEquipped ? "ShopScreen.Equipped" : "ShopScreen.Equip"));
        PlayLook(m_isEquipped ? LOOK_EQUIPPED : LOOK_EQUIP);
        return;
    }
    const auto* extra = product->extraData ? &*product->extraData : nullptr;
    // The order of these branches is the priority, and only one requirement is shown. A product
    // with both a coin price and a star requirement shows just the coins; a level is shown only
    // when nothing else applies.
    if (const int coins = CoinCost(*product); coins > 0) {
        SetText(m_softCurrencyValue, std::to_string(coins));
        PlayLook(LOOK_SOFT_CURRENCY);
    } else if (HasSocialCost(*product)) {
        SetFittedText(m_urlText, DescriptionTwoOf(*product), SOCIAL_FONT_SIZE);
        PlayLook(LOOK_FACEBOOK);
    } else if (extra != nullptr && extra->costPointCount > 0) {
        SetText(m_challengeText, Filled("ShopScreen.PointsRequirement", extra->costPointCount));
        PlayLook(LOOK_CHALLENGE);
    } else if (extra != nullptr && extra->costChallengeCount > 0) {
        SetText(m_challengeText, Filled("ShopScreen.ChallengeRequirement", extra->costChallengeCount));
        PlayLook(LOOK_CHALLENGE);
    } else if (extra != nullptr && extra->costStarCount > 0) {
        SetText(m_challengeText, Filled("ShopScreen.StarRequirement", extra->costStarCount));
        PlayLook(LOOK_CHALLENGE);
    } else if (const int videos = VideosNeeded(*product); videos > 0) {
        // Capped at the number needed, so 5 watched of 3 reads "3 / 3". A single required video
        // shows the watch text instead of a count.
        const int watched = skin ? std::min(VideosWatched(*skin), videos) : 0;
        SetText(m_videoText, videos > 1 ? std::to_string(watched) + " / " + std::to_string(videos)
                                        : TextManager::Get("ShopScreen.WatchVideo"));
        PlayLook(LOOK_VIDEO);
    } else if (extra != nullptr && extra->levelUnlockRequirement > 0) {
        SetText(m_challengeText, Filled("ShopScreen.LevelRequirement", extra->levelUnlockRequirement));
        PlayLook(LOOK_LEVEL);
    } else {
        // Locked without a known requirement: every group is hidden and GetLook answers an empty
        // text.
        PlayLook("");
    }
}

void ShopItemCell::OnCellPressed() {
    if (m_clickCallback) {
        // The handler may rebuild the cells, this one included.
        const ClickCallback callback = m_clickCallback;
        callback(m_product, m_index, m_diceSkin);
    }
}

void ShopItemCell::PlayLook(const char* look) {
    m_look = look;
    // Copied into a string so that the comparisons below go by content; comparing the char
    // pointers themselves would compare addresses.
    const std::string name = look;
    const auto show = [](const Engine::Ref<Engine::GameObject>& group, bool on) {
        if (Engine::GameObject* object = group.Get()) {
            object->SetActive(on);
        }
    };
    show(m_equipGroup, name == LOOK_EQUIP);
    show(m_equippedGroup, name == LOOK_EQUIPPED);
    // The level look shares the challenge group, since Configure writes its text into the same
    // label.
    show(m_challengeGroup, name == LOOK_CHALLENGE || name == LOOK_LEVEL);
    show(m_facebookGroup, name == LOOK_FACEBOOK);
    show(m_softCurrencyGroup, name == LOOK_SOFT_CURRENCY);
    show(m_videoGroup, name == LOOK_VIDEO);
    // The outline follows m_isEquipped rather than the look, and a width of 0 removes it when a
    // reused cell is no longer equipped.
    if (Engine::Image* frame = m_frame.Get()) {
        frame->SetOutline(m_isEquipped ? 10.0f : 0.0f, WidgetKit::POSITIVE);
    }
    UI::UIAnimator* animator = m_animator.Get();
    // The groups are already set by now, so a cell in an inactive hierarchy shows the right
    // content and only misses the animation.
    if (animator != nullptr && !name.empty() && GetGameObject()->IsActiveInHierarchy()) {
        animator->PlayAnimation(name, nullptr);
    }
}

void ShopItemCell::DrawPicture() {
    Engine::GameObject* holder = m_image.Get();
    if (holder == nullptr) {
        return;
    }
    // Runs from the last child to the first because each destroyed child shortens the list.
    // Immediate destruction clears the old dice before new ones are added to the same holder.
    for (std::size_t i = holder->ChildCount(); i > 0; --i) {
        Engine::Object::DestroyImmediate(holder->GetChild(i - 1));
    }
    if (!m_diceSkin) {
        return;
    }
    // A pair of dice: the skin's second colour behind its first.
    using namespace WidgetKit;
    const float side = RectTransform::Of(holder)->GetSizeDelta().x;
    // All sizes scale with the holder's width. For a width of 200 the back die is 124 wide and
    // sits at (40, 32); the front one is about 134 wide at (-28, -24), so the two overlap.
    const float small = side * 0.62f;
    RectTransform* back = Rect("Back", holder, {{small, small}, {side * 0.2f, side * 0.16f}});
    DiceSkinArt::BuildPreview(back->GetGameObject(), small, *m_diceSkin, 2, 1);
    // Built after the back die and slightly larger, so that it reads as the nearer of the two.
    RectTransform* front =
        Rect("Front", holder, {{small * 1.08f, small * 1.08f}, {-side * 0.14f, -side * 0.12f}});
    DiceSkinArt::BuildPreview(front->GetGameObject(), small * 1.08f, *m_diceSkin, 5, 0);
}
