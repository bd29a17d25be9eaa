/*
 * Shows one calendar day by pushing each value into the engine objects the template wired up. Each
 * setter records its value for the getters and then updates the view, skipping objects that are
 * absent, so the getters answer even without a label or group. SetDiceSkin is the exception:
 * without a container it records nothing.
 */
#include "engagement/DailyBonusTickBox.h"

#include "economy/DiceSkinArt.h"
#include "economy/ShopDiceSkin.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/TextManager.h"
#include "shell/WidgetKit.h"

namespace {

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* live = object.Get()) {
        live->SetActive(active);
    }
}

} // namespace

std::string DailyBonusTickBox::FormatBonus(int bonus) {
    if (bonus < 1000) {
        return std::to_string(bonus);
    }
    // Thousands with at most one decimal: 1500 is 1.5, 12000 is 12.
    const int tenths = bonus / 100;
    std::string number = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        number += "." + std::to_string(tenths % 10);
    }
    std::string format = Core::Localisation::TextManager::Get("Coins.FiveDigitsFormat");
    const std::size_t at = format.find("{0}");
    // A localised format without the placeholder would lose the number, so a plain K suffix is
    // used.
    if (at == std::string::npos) {
        return number + "K";
    }
    return format.replace(at, 3, number);
}

void DailyBonusTickBox::SetDayNumber(const std::string& text) {
    m_dayText = text;
    if (Engine::Text* label = m_dayNumber.Get()) {
        label->SetText(text);
    }
}

void DailyBonusTickBox::SetBonus(int bonus) {
    m_bonus = bonus;
    SetActive(m_coinValue, bonus != 0);
    if (Engine::Text* label = m_bonusText.Get()) {
        label->SetText(bonus != 0 ? "+" + FormatBonus(bonus) : "");
    }
}

void DailyBonusTickBox::EnableTick(bool enable) {
    m_ticked = enable;
    SetActive(m_tick, enable);
    if (Engine::Image* background = m_background.Get()) {
        background->SetColor(enable ? WidgetKit::NEUTRAL : WidgetKit::WHITE);
    }
}

void DailyBonusTickBox::ShowBonusDice(bool enable) {
    m_dice = enable;
    SetActive(m_diceContainer, enable);
}

void DailyBonusTickBox::SetDiceSkin(const std::shared_ptr<ShopDiceSkin>& skin) {
    Engine::GameObject* container = m_diceContainer.Get();
    // A null skin leaves the current die in place, and a repeated name avoids building the same
    // die twice.
    if (!skin || container == nullptr || skin->name == m_skinName) {
        return;
    }
    m_skinName = skin->name;
    // The plain die (and any earlier skin's) stays, hidden under the new one.
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        container->GetChild(i)->SetActive(false);
    }
    // Built after the loop above, which would otherwise hide the new die too.
    Engine::RectTransform* die = WidgetKit::Fill("Skin" + skin->name, container);
    DiceSkinArt::BuildPreview(die->GetGameObject(), DIE_SIDE, *skin, 6, 0);
}

void DailyBonusTickBox::EnableTodayGroup(bool enable) {
    m_today = enable;
    SetActive(m_todayGroup, enable);
}
