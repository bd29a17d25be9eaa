#pragma once

#include "engagement/DailyBonusRules.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "shell/PopupBase.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace Engine
class DailyBonusTickBox;
class ShopDiceSkin;

// The daily roll: once per calendar day a calendar strip of the streak and two dice; the roll pays
// its coins (a double doubles, ten pays 100, double five 200) on top of the day's comeback bonus.
// The day and the streak are stored when the popup opens, so an offer counts as taken however it
// ends, but never before it really opened.
class PopupDailyBonus : public Core::Utils::PopupBase {
public:
    enum class Locations : int { IN_GAME = 0, START_SCREEN = 1 };

    static constexpr const char* TEMPLATE_PATH = "Prefabs/PopUps/PopupDailyRoll";
    static constexpr const char* PAYOUT_DESCRIPTION = "Daily bonus score";
    static constexpr int TICK_BOXES = DailyBonusRules::MAX_NUMBER_OF_TICK_BOXES_ON_SCREEN;
    static constexpr std::array<const char*, 3> DICE_PRODUCTS = {"Dice Skin 0 Pizza", "Dice Skin 0 Pool",
                                                                 "Dice Skin 0 Scifi"};

    // What the popup needs of the skins: by default the catalogue and the ledger. A skin without a
    // product counts as owned, so its seventh day pays coins instead of a skin that could not be
    // granted. Coins go through the coin account.
    struct Hooks {
        std::function<bool(const std::string& productClientId)> ownsSkin;
        std::function<void(const std::string& productClientId)> grantSkin;
        // The skin's look for its calendar cell; none leaves the cell's plain die.
        std::function<std::shared_ptr<ShopDiceSkin>(const std::string& productClientId)> skinLook;
    };
    static Hooks s_hooks;
    // The streak index of the run, re-read at each opening.
    static inline int s_numberOfContinuousDays = 0;

    // Set in the template.
    std::array<Engine::Ref<DailyBonusTickBox>, TICK_BOXES> m_tickBoxes;
    Engine::Ref<Engine::RectTransform> m_strip;
    float m_cellStep = 120.0f;
    std::array<Engine::Ref<Engine::GameObject>, 2> m_spinnyDice;
    Engine::Ref<Engine::Button> m_rollButton;
    Engine::Ref<Engine::Button> m_collectButton;
    Engine::Ref<Engine::Text> m_collectText;
    Engine::Ref<Engine::GameObject> m_closeButton;
    Engine::Ref<Engine::Text> m_celebrationText;
    Engine::Ref<Engine::Text> m_totalText;

    static void CheckForDailyBonusPopup(Locations location);
    static bool IsTimeForDailyBonus();
    static void RecordBoot();
    static void FinishedDailyBonusPopup(int result);

    void Init(Locations location);
    void OnRollPressed();
    void OnCollectPressed();
    void OnClosePressed();
    void OnBackPressed() override;

    int GetStreakIndex() const { return m_streakIndex; }
    int GetDailyBonus() const { return m_dailyBonus; }
    int GetTotalBonusScore() const { return m_totalBonusScore; }
    bool IsRollDone() const { return m_rollDone; }
    bool IsRewarded() const { return m_rewarded; }
    int GetStripStart() const { return m_stripStart; }
    DailyBonusTickBox* GetTickBox(int i) const;
    DailyBonusRules::Roll GetRoll() const { return {m_dice1Value, m_dice2Value}; }
    // The skin product given on seventh-day number k.
    std::string SkinProductFor(int k) const;

private:
    void FixDiceSkinOrder();
    void BuildCalendar();
    bool SkinOnOffer(int k) const;
    void ShowFace(int die, int face);
    Engine::Routine Roll();
    Engine::Routine ScrollToNextWeek();
    Engine::Routine LeaveSoon();
    void Exit();

    Locations m_location = Locations::START_SCREEN;
    std::array<int, 4> m_dailyBonusDiceSkins{};
    int m_streakIndex = 0;
    int m_stripStart = 0;
    int m_dice1Value = 5;
    int m_dice2Value = 5;
    int m_dailyBonus = 0;
    int m_totalBonusScore = 0;
    bool m_rollDone = false;
    bool m_rewarded = false;
    bool m_collecting = false;
    bool m_left = false;
};
