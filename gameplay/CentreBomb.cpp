/*
 * Plays the bomb each time its object is enabled: it is centred and scaled to the board, its
 * animation and drop sound start, and a routine then times the blast and the ending. The board has
 * to be set before enabling, since without it the placing is skipped. The routine calls the event
 * methods itself, and the last of them deactivates the parent.
 */
#include "gameplay/CentreBomb.h"

#include "engine/GameObject.h"
#include "engine/WaitSeconds.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BoardSounds.h"
#include "gameplay/GridCreator.h"
#include "shell/AudioClips.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/UIAnimator.h"

#include <algorithm>

void CentreBomb::OnEnabled() {
    BaseBehaviour::OnEnabled();
    // Rearmed at each enabling, so the same object can drop again.
    m_cleared = false;
    if (const GridCreator* board = m_gridCreator.Get()) {
        const auto corners = board->GetWorldCorners();
        // The box around all four corners gives the centre in whatever order they come.
        Engine::Vector2 low = corners[0];
        Engine::Vector2 high = corners[0];
        for (const Engine::Vector2& corner : corners) {
            low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
            high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
        }
        Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
        rect->SetPosition((low + high) * 0.5f);
        // A 5-wide board takes the bomb at its own size; it covers the inner cells of wider boards.
        const float scale = static_cast<float>(board->GetGridWidth() - 2) / 3.0f;
        // A 7-wide board gives (7 - 2) / 3, about 1.67.
        rect->SetLocalScale(scale);
    }
    if (UI::UIAnimator* animator = GetGameObject()->GetComponent<UI::UIAnimator>()) {
        animator->PlayAnimation(ANIM_CENTRE_BOMB_VFX, nullptr);
    }
    BoardSounds::Play(AudioClips::CentreBombDrop());
    StartRoutine(Sequence());
}

Engine::Routine CentreBomb::Sequence() {
    co_await Engine::WaitSeconds{CLEAR_SECONDS};
    AnimEventPlaySFX(SFX_EXPLODE);
    AnimEventHapticFeedback();
    AnimEventClearCentreOfGrid();
    // Only the remainder is waited, 0.9 - 0.45 = 0.45 seconds, as both constants count from the
    // drop.
    co_await Engine::WaitSeconds{END_SECONDS - CLEAR_SECONDS};
    AnimEventEndAnimation();
}

void CentreBomb::AnimEventClearCentreOfGrid() {
    // Once per drop, whatever the clip's events say.
    if (m_cleared) {
        return;
    }
    m_cleared = true;
    if (GridCreator* board = m_gridCreator.Get()) {
        board->DoCentreBomb();
    }
}

void CentreBomb::AnimEventPlaySFX(const std::string& soundName) {
    BoardSounds::Play(soundName);
}

void CentreBomb::AnimEventHapticFeedback() {
    Core::Utils::HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.Trigger(true);
}

void CentreBomb::AnimEventEndAnimation() {
    // A bomb without a parent hides itself.
    Engine::GameObject* parent = GetGameObject()->GetParent();
    (parent != nullptr ? parent : GetGameObject())->SetActive(false);
}
