#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class GameObject;
}
class WatchVideoCountdownButtonWidget;

// The countdown variant of the continue offer: when the settings ask for it, a single video button
// with a running countdown takes the place of the continue and no-thanks buttons; when the countdown
// runs out the game ends as if the player had declined.
class GameOverWatchVideoWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr float COUNTDOWN_BUTTON_INTRO_DELAY = 0.4f;
    static constexpr const char* NO_THANKS_EVENT = "game_over_no_thanks_pressed";

    // The countdown variant is in use (the settings' oneMoreChanceVariant).
    static bool IsCountdownVariant();
    // The player took the offer: the countdown never ends the game.
    void StopCountdown();

    // Set in the template.
    Engine::Ref<WatchVideoCountdownButtonWidget> m_watchVideoCountdownButtonWidget;
    Engine::Ref<Engine::GameObject> m_ContinuePlayingButton;
    Engine::Ref<Engine::GameObject> m_noThanksButton;

protected:
    void OnEnabled() override;

private:
    Engine::Routine StartCountdown();
    static void CountdownEnded();

    Engine::RoutineHandle m_intro;
};
