/*
 * Decides how a milestone flag looks. Configure and OnEnabled both lead to FlagState, which waits
 * briefly, compares the milestone with the just-completed and the unlocked level, and passes one
 * of three state names to Show. Show keeps the name and tints the pennant to match.
 */
#include "gameplay/MapFlag.h"

#include "engine/WaitSeconds.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"
#include "shell/WidgetKit.h"

#include <string>

namespace {
constexpr Engine::ColorF PENNANT_DOWN = Engine::ColorF::FromRgba(0x8A8DB0FF);
}

void MapFlag::Configure(int level) {
    // The first milestone stays: later calls change neither the number nor the state.
    if (m_configured) {
        return;
    }
    m_milestoneNumber = level;
    m_configured = true;
    if (Engine::Text* number = m_number.Get()) {
        number->SetText(std::to_string(level));
    }
    // An inactive flag starts its routine from OnEnabled instead, once m_configured is set.
    if (IsActiveAndEnabled()) {
        StartRoutine(FlagState());
    }
}

void MapFlag::OnEnabled() {
    BaseBehaviour::OnEnabled();
    if (m_configured) {
        StartRoutine(FlagState());
    }
}

Engine::Routine MapFlag::FlagState() {
    co_await Engine::WaitSeconds{ANIM_WAIT_TIME};
    const LevelManager* levels = LevelManager::Instance();
    const int justCompleted =
        levels != nullptr ? levels->GetJustCompletedLevel() : LevelManager::NO_LEVEL_COMPLETED;
    const int unlocked = LevelManager::GetCurrentUnlockedLevel();
    // For milestone 10, an unlocked level of 10 raises the flag, 11 leaves it flying and 9 keeps
    // it down, unless level 10 was just completed.
    if (justCompleted == m_milestoneNumber || unlocked == m_milestoneNumber) {
        if (Core::Audio::AudioManager::IsInitialized()) {
            if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
                audio->PlayOneShot("FlagUp", AudioChannels::CHANNEL_SFX, 1.0f);
            }
        }
        Show(ANIM_FLAG_UP);
    } else {
        Show(m_milestoneNumber < unlocked ? ANIM_FLAG_LOOP : ANIM_FLAG_DOWN);
    }
}

void MapFlag::Show(const std::string& state) {
    m_state = state;
    if (Engine::Image* pennant = m_pennant.Get()) {
        // The state is a std::string, so this compares text, not pointers.
        pennant->SetColor(state == ANIM_FLAG_DOWN ? PENNANT_DOWN
                          : state == ANIM_FLAG_UP ? WidgetKit::GOLD
                                                  : WidgetKit::POSITIVE);
    }
}
