/*
 * Pages through a list of dice skins inside a single popup. ShowFor filters the list and opens the
 * popup, Init takes the list over and shows the first page, and ShowSkin redraws name, counter and
 * preview for one index. ClosePopup doubles as "next": it advances while skins remain and really
 * closes only on the last. The back key takes the same path, so it cannot skip skins either.
 */
#include "economy/PopupDiceUnlockWidget.h"

#include "economy/DiceSkinArt.h"
#include "economy/ProductManager.h"
#include "economy/ShopItemCell.h"
#include "engagement/PopupDailyBonus.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/TextManager.h"
#include "shell/UIAnimator.h"

namespace {

void Play(const Core::Audio::AudioClipReference& clip) {
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(clip, AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
}

} // namespace

PopupDiceUnlockWidget* PopupDiceUnlockWidget::ShowFor(std::unique_ptr<SkinList> skins) {
    if (!skins) {
        return nullptr;
    }
    // Null entries must go before the emptiness test, because ShowSkin dereferences its entry
    // unchecked. A list of {null, A} opens with A alone, and one of nulls only opens nothing.
    std::erase(*skins, nullptr);
    if (skins->empty()) {
        return nullptr;
    }
    PopupDiceUnlockWidget* popup = ShowPopup<PopupDiceUnlockWidget>(TEMPLATE_PATH);
    if (popup != nullptr) {
        popup->Init(std::move(*skins));
    }
    return popup;
}

void PopupDiceUnlockWidget::Init(SkinList skins) {
    m_skins = std::move(skins);
    ShowSkin(0);
}

void PopupDiceUnlockWidget::ShowSkin(int index) {
    currentIndex = index;
    if (index < 0 || static_cast<std::size_t>(index) >= m_skins.size()) {
        return;
    }
    const ShopDiceSkin& skin = *m_skins[static_cast<std::size_t>(index)];
    // Stays on the label when the skin is not free and no product can be found under its name.
    std::string title = "error";
    if (skin.isFree) {
        title = Core::Localisation::TextManager::Get(FREE_DICE_TITLE);
    } else if (Tarvo::Market::ProductManager::IsInitialized()) {
        if (const auto product =
                Tarvo::Market::ProductManager::Instance()->GetProductWithClientID(skin.name)) {
            title = product->descriptions && product->descriptions->description1
                        ? *product->descriptions->description1
                        : ShopItemCell::TitleOf(*product);
        }
    }
    SetLabelText(m_diceName.Get(), title);
    if (Engine::Text* counter = m_counter.Get()) {
        counter->GetGameObject()->SetActive(m_skins.size() > 1);
        // The index counts from 0 and the label from 1, so index 0 of three skins reads "1 / 3".
        counter->SetText(std::to_string(index + 1) + " / " + std::to_string(m_skins.size()));
    }
    if (Engine::GameObject* holder = m_diceImage.Get()) {
        // Clears the previous skin's preview before the next is built in the same holder. Going
        // from the last child down keeps the remaining indices valid while children disappear.
        for (std::size_t i = holder->ChildCount(); i > 0; --i) {
            Engine::Object::DestroyImmediate(holder->GetChild(i - 1));
        }
        const float side = Engine::RectTransform::Of(holder)->GetSizeDelta().x;
        DiceSkinArt::BuildPreview(holder, side, skin, 6, 0);
    }
    if (UI::UIAnimator* anim = m_anim.Get(); anim != nullptr && GetGameObject()->IsActiveInHierarchy()) {
        anim->PlayAnimation(ANIM_DICE_UNLOCKED, nullptr);
    }
    Play(AudioClips::YouWin());
}

void PopupDiceUnlockWidget::ClosePopup() {
    if (IsClosing()) {
        return;
    }
    // With three skins, indices 0 and 1 move on to the next page; at index 2 the test is 3 < 3, so
    // the popup closes.
    if (static_cast<std::size_t>(currentIndex + 1) < m_skins.size()) {
        ShowSkin(currentIndex + 1);
        return;
    }
    Play(AudioClips::ButtonPositive());
    Close();
    PopupDailyBonus::CheckForDailyBonusPopup(PopupDailyBonus::Locations::START_SCREEN);
}

void PopupDiceUnlockWidget::OnBackPressed() {
    // As every popup: only the top one of a stack of one answers the back key.
    if (NumPopupsActive() == 1) {
        ClosePopup();
    }
}
