#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"

#include <functional>
#include <optional>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Text;
} // namespace Engine

// The game-over offer to multiply the coins a game earned (1.5, 2 or 3 times) for a rewarded video.
class GameOverDoubleCoinsWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* VIDEO_LOCATION = "gameover_double_coins";
    static constexpr const char* COIN_DESCRIPTION = "Double your coins";
    static constexpr const char* DOUBLE_COINS_TOP = "GameOverDoubleCoinssWidget.DoubleCoinsTop";
    static constexpr const char* TRIPLE_COINS_TOP = "GameOverDoubleCoinssWidget.TripleCoinsTop";
    static constexpr const char* MULTIPLY_COINS_TOP = "GameOverDoubleCoinssWidget.MultiplyCoinsTop";
    static constexpr const char* DOUBLE_COINS_TOP_SUCCESS = "GameOverDoubleCoinssWidget.DoubleCoinsTopSucess";
    static constexpr const char* COINS = "GameOverCounbleCoinsWidget.Coins";

    // One step of the settings' offer table.
    struct Step {
        int threshold = 0;
        // Percent.
        int appearanceProb = 0;
        int prob15x = 0;
        int prob2x = 0;
        int prob3x = 0;
    };
    // A random integer in [0, maxExclusive).
    using RandomInt = std::function<int(int maxExclusive)>;

    // The multiplier offered for that many coins, or none: the step whose threshold is below the
    // coins and closest to them (the first of equal ones), its chance of appearing, then its weights.
    static std::optional<float> ChooseMultiplier(const std::vector<Step>& steps, int coins,
                                                 const RandomInt& random);
    // The same from the settings and the shared random source, when a video can be shown.
    static bool CanShowDoubleCoins(int coins, float& multiplier);

    void Configure(int coins, float multiplier);
    // The widget's button.
    void OnWatchVideoForDouble();

    int GetCoins() const { return m_coins; }
    float GetMultiplier() const { return m_multiplier; }

    // Set in the template; any may be missing.
    Engine::Ref<Engine::Button> m_doublePointsButton;
    Engine::Ref<Engine::Text> m_textCoinsWon;
    Engine::Ref<Engine::Text> m_textCoins;
    Engine::Ref<Engine::Text> m_doubleCoinsButtonTextTop;
    Engine::Ref<Engine::GameObject> m_videoIcon;

private:
    void HandleVideoResult(int result);
    void Hide();

    int m_coins = 0;
    float m_multiplier = 1.0f;
};
