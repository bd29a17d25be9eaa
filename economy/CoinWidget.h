#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class Coin;

// The coin balance on a screen. A rise flies coins into it and counts up as they land; a fall counts
// down frame by frame.
class CoinWidget : public Core::Utils::BaseBehaviour {
public:
    enum class BehaviourType {
        GAMEPLAY_SCREEN = 0,
        SHOP_SCREEN = 1,
        START_SCREEN = 2,
        CHALLENGE_SCREEN = 3,
        NONE = 4
    };

    static constexpr const char* TEMPLATE_PATH = "Prefabs/Widgets/CoinWidget";
    static constexpr const char* FIVE_DIGITS_FORMAT = "Coins.FiveDigitsFormat";
    static constexpr int MAX_COINS = 5;
    static constexpr int COINS_LIMIT = 30;
    static constexpr float SMALL_DELAY = 0.1f;
    static constexpr float MEDIUM_DELAY = 0.3f;

    static CoinWidget* CreateWidget(Engine::GameObject* container, BehaviourType type);
    // Numbers from 10^maxDigits on are shown in thousands through the localised format.
    static std::string FormatNumber(int number, int maxDigits);
    static const char* TypeName(BehaviourType type);

    void Init(BehaviourType type) { m_locationType = type; }
    void OnButtonPress();

    int GetShownValue() const { return m_followValue; }
    int GetTargetValue() const { return m_value; }
    int GetNumFlyingCoins() const { return m_numFlyingCoins; }
    // Coin objects made so far, idle and in flight.
    std::size_t GetPooledCoins() const { return m_coinGOFree.size() + m_coinGOUsed.size(); }

    Engine::Ref<Engine::Text> m_balanceText;
    Engine::Ref<Engine::RectTransform> m_coinSpawn;
    BehaviourType m_locationType = BehaviourType::NONE;

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void HandleCurrencyUpdated(int newTotal);
    void HandleBankFetched();
    void Show(int value);
    Engine::Routine LaunchCoin(int index, float delay);
    Coin* TakeCoin();
    void CoinArrived(Coin* coin);

    int m_value = 0;
    int m_followValue = 0;
    std::vector<Engine::Ref<Coin>> m_coinGOFree;
    std::vector<Engine::Ref<Coin>> m_coinGOUsed;
    int m_numFlyingCoins = 0;
    int m_totalIncPerFlyingCoin = 0;
};
