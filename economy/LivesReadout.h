#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

// Shows the lives and, while a life is being waited for, the time to the next one: either in one
// text or in three fields (hours, minutes, seconds), with a bar that rises as the life approaches.
class LivesReadout : public Core::Utils::BaseBehaviour {
public:
    static constexpr float START_POS = -90.0f;

    // "04:59", or "01:02:03" once there are hours.
    static std::string FormatTime(std::int64_t millis);
    // The bar's offset for that wait: START_POS for a whole period, 0 when the life is due.
    static float BarPosition(std::int64_t millis, std::int64_t replenishTime);

    Engine::Ref<Engine::Text> m_livesText;
    Engine::Ref<Engine::RectTransform> m_fill;
    Engine::Ref<Engine::Text> m_hours;
    Engine::Ref<Engine::Text> m_minutes;
    Engine::Ref<Engine::Text> m_seconds;
    bool m_alwaysShow = false;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void HandleLifeReplenished();
    void ShowCount();
    void ShowTimer();
    void SetFill(float y);

    bool m_lifeReplenished = false;
};
