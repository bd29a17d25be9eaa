#pragma once

#include "economy/ShopDiceSkin.h"
#include "engine/Ref.h"
#include "shell/PopupBase.h"

#include <memory>
#include <vector>

namespace Engine {
class GameObject;
class Text;
} // namespace Engine
namespace UI {
class UIAnimator;
}

// Celebrates newly unlocked dice skins one after another; the last one dismissed closes it and lets
// the daily bonus come if it is due.
class PopupDiceUnlockWidget : public Core::Utils::PopupBase {
public:
    using SkinList = std::vector<std::shared_ptr<ShopDiceSkin>>;

    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopUpDiceUnlock";
    static constexpr const char* ANIM_DICE_UNLOCKED = "DiceUnlocked";
    static constexpr const char* FREE_DICE_TITLE = "ShopScreen.FreeDiceTitle";

    // Set in the template.
    Engine::Ref<Engine::Text> m_diceName;
    Engine::Ref<Engine::GameObject> m_diceImage;
    Engine::Ref<UI::UIAnimator> m_anim;
    // "2 / 3" while there are several.
    Engine::Ref<Engine::Text> m_counter;

    // Opens the popup for the skins. Every opener goes through here: with no skin (a null or empty
    // queue) nothing opens and null is answered, since the popup cannot show nothing.
    static PopupDiceUnlockWidget* ShowFor(std::unique_ptr<SkinList> skins);

    // The list holds at least one skin.
    void Init(SkinList skins);
    void ClosePopup();
    void OnBackPressed() override;

    const SkinList& GetSkins() const { return m_skins; }
    int GetCurrentIndex() const { return currentIndex; }

private:
    void ShowSkin(int index);

    SkinList m_skins;
    int currentIndex = 0;
};
