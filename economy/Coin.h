/*
 * Flies a coin between two points by moving its rectangle each frame, then hides it and reports
 * back. A play method sets the end points through Fly, OnFrame advances the flight, and
 * CoinArrivesAtDestination closes it. The object is deactivated, not destroyed, so it can be
 * played again.
 */
#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Vector2.h"

#include <array>
#include <functional>

namespace Engine {
class RectTransform;
}

// One flying coin. Its moves are drawn paths toward the balance (the widget's spawn point is where it
// lands); it calls back when it arrives.
class Coin : public Engine::Behaviour {
public:
    static constexpr const char* ANIM_COINMOVE01 = "CoinMove01";
    static constexpr const char* ANIM_COINMOVE02 = "CoinMove02";
    static constexpr const char* ANIM_COINMOVE03 = "CoinMove03";
    static constexpr const char* ANIM_COINMOVE04 = "CoinMove04";
    static constexpr const char* ANIM_COINMOVE05 = "CoinMove05";
    static constexpr const char* ANIM_COINMOVE06 = "CoinMove06";
    static constexpr const char* ANIM_COINPURCHASEDMOVE01 = "CoinPurchasedMove01";
    static constexpr const char* ANIM_COINPURCHASEDMOVE02 = "CoinPurchasedMove02";
    static constexpr const char* ANIM_COINPURCHASEDMOVE03 = "CoinPurchasedMove03";
    static constexpr const char* ANIM_COINPURCHASEDMOVE04 = "CoinPurchasedMove04";
    static constexpr const char* ANIM_COINPURCHASEDMOVE05 = "CoinPurchasedMove05";
    static constexpr const char* ANIM_COINPURCHASEDMOVE06 = "CoinPurchasedMove06";
    static constexpr const char* ANIM_COINSPENDDROP02 = "CoinSpendDrop02";
    static constexpr std::array<const char*, 6> s_animsMove = {
        ANIM_COINMOVE01, ANIM_COINMOVE02, ANIM_COINMOVE03, ANIM_COINMOVE04, ANIM_COINMOVE05, ANIM_COINMOVE06};
    static constexpr std::array<const char*, 6> s_purchaseAnim = {
        ANIM_COINPURCHASEDMOVE01, ANIM_COINPURCHASEDMOVE02, ANIM_COINPURCHASEDMOVE03,
        ANIM_COINPURCHASEDMOVE04, ANIM_COINPURCHASEDMOVE05, ANIM_COINPURCHASEDMOVE06};
    // Seconds from launch to arrival.
    static constexpr float FLIGHT_TIME = 0.5f;

    // Call before playing; with an empty callback the coin lands silently.
    void Init(std::function<void(Coin*)> callback) { m_callback = std::move(callback); }
    void PlayMoveAnim();
    // Starts lower and closer to the middle than the plain move: a start x of -260 becomes -130.
    void PlayPurchaseAnim();
    void PlayDropAnim();
    // Clears the flying flag before the callback, so a repeated call does nothing and the callback
    // may launch the coin again.
    void CoinArrivesAtDestination();
    bool IsFlying() const { return m_flying; }

protected:
    // Eases out: halfway through the time, 1 - 0.5 * 0.5 = 0.75 of the path is covered.
    void OnFrame() override;

private:
    // Restarts the clock; a flight already under way is replaced without its callback.
    void Fly(Engine::Vector2 from, Engine::Vector2 to);

    std::function<void(Coin*)> m_callback;
    Engine::Vector2 m_from;
    Engine::Vector2 m_to;
    float m_elapsed = 0.0f;
    bool m_flying = false;
};
