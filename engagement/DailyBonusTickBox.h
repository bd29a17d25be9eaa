#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"

#include <memory>
#include <string>

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

class ShopDiceSkin;

// One day of the daily roll's calendar strip.
class DailyBonusTickBox : public Core::Utils::BaseBehaviour {
public:
    static constexpr float DIE_SIDE = 80.0f;

    // Set in the template.
    Engine::Ref<Engine::Image> m_background;
    Engine::Ref<Engine::Text> m_dayNumber;
    Engine::Ref<Engine::Text> m_bonusText;
    Engine::Ref<Engine::GameObject> m_coinValue;
    Engine::Ref<Engine::GameObject> m_tick;
    Engine::Ref<Engine::GameObject> m_diceContainer;
    Engine::Ref<Engine::GameObject> m_todayGroup;

    void SetDayNumber(const std::string& text);
    // 0 hides the coin value.
    void SetBonus(int bonus);
    void EnableTick(bool enable);
    void ShowBonusDice(bool enable);
    // The die of a skin day drawn in the skin's look; none keeps the plain die.
    void SetDiceSkin(const std::shared_ptr<ShopDiceSkin>& skin);
    void EnableTodayGroup(bool enable);

    int GetBonus() const { return m_bonus; }
    bool IsTicked() const { return m_ticked; }
    bool IsToday() const { return m_today; }
    bool ShowsDice() const { return m_dice; }
    const std::string& GetDayText() const { return m_dayText; }
    // The skin the die is drawn in; empty for the plain die.
    const std::string& GetDiceSkinName() const { return m_skinName; }

    // "1.5K" style from 1000 on.
    static std::string FormatBonus(int bonus);

private:
    int m_bonus = 0;
    bool m_ticked = false;
    bool m_today = false;
    bool m_dice = false;
    std::string m_dayText;
    std::string m_skinName;
};
