#include "gameplay/ScoreBar.h"

#include "engine/ui/RectTransform.h"
#include "gameplay/GameplayEvents.h"

void ScoreBar::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::AddToScore.Subscribe<&ScoreBar::HandleAddToScore>(this);
    GameplayEvents::Restart.Subscribe<&ScoreBar::HandleRestart>(this);
}

void ScoreBar::OnStarted() {
    BaseBehaviour::OnStarted();
    Engine::RectTransform* target = m_scoreTarget.Get();
    if (target == nullptr) {
        target = Engine::RectTransform::Of(GetGameObject());
    }
    s_position = target->GetPosition();
}

void ScoreBar::OnDestroyed() {
    GameplayEvents::AddToScore.Unsubscribe<&ScoreBar::HandleAddToScore>(this);
    GameplayEvents::Restart.Unsubscribe<&ScoreBar::HandleRestart>(this);
    BaseBehaviour::OnDestroyed();
}

void ScoreBar::HandleAddToScore(int score) {
    m_score += score;
    if (m_onScoreChanged) {
        m_onScoreChanged(m_score);
    }
}

void ScoreBar::HandleRestart() {
    m_score = 0;
    if (m_onScoreChanged) {
        m_onScoreChanged(m_score);
    }
}

void ScoreBar::SetScoreTarget(Engine::RectTransform* target) {
    m_scoreTarget = target;
}
