#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Vector2.h"

#include <functional>

namespace Engine {
class RectTransform;
}

// The score of the game in progress on the gameplay screen.
class ScoreBar : public Core::Utils::BaseBehaviour {
public:
    // Where a game ended.
    enum class GameoverLocation {
        GAME_OVER = 0,
        PAUSE_QUIT = 1,
        PAUSE_RETRY = 2,
        VIDEO_NO_THANKS = 3,
        CHALLENGE_COMPLETE = 4,
    };

    // Where cleared dice fly: the score text on the screen, taken when the score bar starts.
    static Engine::Vector2 GetPosition() { return s_position; }
    // The bonus queue is playing; the turn and the pieces wait while it is.
    static bool IsAnimating() { return s_animating; }

    int Score() const { return m_score; }
    // The score text: where dice fly, and what shows the score.
    void SetScoreTarget(Engine::RectTransform* target);
    // Shows the score wherever the screen wants it.
    void SetScoreChanged(std::function<void(int)> onChanged) { m_onScoreChanged = std::move(onChanged); }

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleAddToScore(int score);
    void HandleRestart();

    static inline Engine::Vector2 s_position;
    static inline bool s_animating = false;

    Engine::Ref<Engine::RectTransform> m_scoreTarget;
    std::function<void(int)> m_onScoreChanged;
    int m_score = 0;
};
