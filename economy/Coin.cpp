#include "economy/Coin.h"

#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <random>

namespace {
// Where each of the six moves starts, below and around the balance.
constexpr Engine::Vector2 MOVE_STARTS[] = {{-260.0f, -520.0f}, {-140.0f, -640.0f}, {0.0f, -700.0f},
                                           {140.0f, -640.0f},  {260.0f, -520.0f},  {60.0f, -460.0f}};
// Its own draws: a coin's path must not move the shared random source that deals the dice.
int PickMove() {
    static std::minstd_rand draws(7);
    return std::uniform_int_distribution<int>(0, 5)(draws);
}
} // namespace

void Coin::PlayMoveAnim() {
    const int pick = PickMove();
    Fly(MOVE_STARTS[pick], {0.0f, 0.0f});
}

void Coin::PlayPurchaseAnim() {
    const int pick = PickMove();
    Fly({MOVE_STARTS[pick].x * 0.5f, -900.0f}, {0.0f, 0.0f});
}

void Coin::PlayDropAnim() {
    Fly({0.0f, 0.0f}, {0.0f, -400.0f});
}

void Coin::Fly(Engine::Vector2 from, Engine::Vector2 to) {
    m_from = from;
    m_to = to;
    m_elapsed = 0.0f;
    m_flying = true;
    GetGameObject()->SetActive(true);
    if (auto* rect = GetGameObject()->GetComponent<Engine::RectTransform>()) {
        rect->SetAnchoredPosition(from);
    }
}

void Coin::OnFrame() {
    if (!m_flying) {
        return;
    }
    m_elapsed += Engine::Time::DeltaTime();
    const float t = std::min(m_elapsed / FLIGHT_TIME, 1.0f);
    // Fast out, slowing into the balance.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    if (auto* rect = GetGameObject()->GetComponent<Engine::RectTransform>()) {
        rect->SetAnchoredPosition(
            {m_from.x + (m_to.x - m_from.x) * eased, m_from.y + (m_to.y - m_from.y) * eased});
    }
    if (t >= 1.0f) {
        CoinArrivesAtDestination();
    }
}

void Coin::CoinArrivesAtDestination() {
    if (!m_flying) {
        return;
    }
    m_flying = false;
    GetGameObject()->SetActive(false);
    if (m_callback) {
        m_callback(this);
    }
}
