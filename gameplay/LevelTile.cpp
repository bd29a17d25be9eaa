/*
 * Shows one level of the adventure map as locked, open or just completed, and reports taps on it.
 * Configure derives the look from the saved progress and LevelManager's just-completed level, then
 * starts a routine when an unlock or new stars must be revealed over time. Show and ShowStar store
 * the state name and apply its look directly, so the routines reveal things by calling them again
 * later.
 */
#include "gameplay/LevelTile.h"

#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/WaitSeconds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"
#include "shell/WidgetKit.h"

#include <algorithm>
#include <string>

namespace {

constexpr Engine::ColorF LOCKED_FACE = Engine::ColorF::FromRgba(0x8A8DB0FF);
constexpr Engine::ColorF STAR_EMPTY = Engine::ColorF::FromRgba(0xFFFFFF55);

void PlayClip(std::string_view clip) {
    // Without an audio manager the tile works silently.
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(clip, AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
}

} // namespace

int LevelTile::GetNumberStars(int levelNumber, const DorixServerObjects::LevelSettings* level) {
    if (level == nullptr) {
        return 0;
    }
    // A level below the unlocked one was passed, so it counts one star even without a record. With
    // 4 unlocked and no records, level 2 shows 1 star and level 4 shows 0.
    const int fallback = levelNumber < LevelManager::GetCurrentUnlockedLevel() ? 1 : 0;
    const int stars = Core::Utils::SaveDataManager::GetInt(LevelManager::MAX_STARS_KEY,
                                                           std::to_string(levelNumber), fallback);
    return std::min(stars, MAX_STARS);
}

bool LevelTile::IsInteractable() const {
    const Engine::Button* button = m_button.Get();
    return button != nullptr && button->IsInteractable();
}

void LevelTile::Show(const std::string& state) {
    m_state = state;
    // Only the locked and mastered states have a face colour of their own; the others share the
    // action colour. The label and stars are hidden just while locked.
    const bool locked = state == ANIM_LOCKED;
    if (Engine::Image* face = m_face.Get()) {
        face->SetColor(locked ? LOCKED_FACE : state == ANIM_MASTERED ? WidgetKit::GOLD : WidgetKit::ACTION);
    }
    if (Engine::GameObject* lock = m_lock.Get()) {
        lock->SetActive(locked);
    }
    if (Engine::Text* label = m_levelName.Get()) {
        label->GetGameObject()->SetActive(!locked);
    }
    for (const auto& star : m_stars) {
        if (Engine::Text* text = star.Get()) {
            text->GetGameObject()->SetActive(!locked);
        }
    }
}

void LevelTile::ShowStar(int star, const std::string& state) {
    // The index is not checked, so callers must keep it from 0 up to, but not including,
    // MAX_STARS.
    m_starStates[static_cast<std::size_t>(star)] = state;
    if (Engine::Text* text = m_stars[static_cast<std::size_t>(star)].Get()) {
        text->SetColor(state == ANIM_EMPTY ? STAR_EMPTY : WidgetKit::GOLD);
    }
}

void LevelTile::Configure(int levelIndex, const DorixServerObjects::LevelSettings* level,
                          LevelCallback onLevelClicked, ChunkCallback onCompletedChunk) {
    m_levelIndex = levelIndex;
    m_onLevelClicked = std::move(onLevelClicked);
    m_onCompletedChunk = std::move(onCompletedChunk);
    // A slot of the last, partial chunk past the catalogue's end.
    GetGameObject()->SetActive(level != nullptr);
    if (level == nullptr) {
        return;
    }
    const int unlocked = LevelManager::GetCurrentUnlockedLevel();
    const LevelManager* levels = LevelManager::Instance();
    const int justCompleted =
        levels != nullptr ? levels->GetJustCompletedLevel() : LevelManager::NO_LEVEL_COMPLETED;
    Engine::Button* button = m_button.Get();
    // Clears stars left from an earlier Configure, since the locked and just-completed paths below
    // do not reset them.
    for (int star = 0; star < MAX_STARS; ++star) {
        ShowStar(star, ANIM_EMPTY);
    }
    if (levelIndex > unlocked) {
        Show(ANIM_LOCKED);
        if (button != nullptr) {
            button->SetInteractable(false);
        }
        return;
    }
    // Both tests matter. Completing level 4 for the first time unlocks 5, so tile 5 starts locked
    // and then opens; replaying level 2 with 5 unlocked must not unlock tile 3 again. With nothing
    // completed, -2 + 1 is -1, which matches no tile.
    if (justCompleted + 1 == levelIndex && unlocked == levelIndex) {
        Show(ANIM_LOCKED);
        StartRoutine(Unlock());
    } else {
        const int stars = GetNumberStars(levelIndex, level);
        if (justCompleted == levelIndex) {
            Show(stars >= 3 ? ANIM_STAR_1TO3 : stars == 2 ? ANIM_STAR_1TO2 : ANIM_STAR_1);
            // The stars are still empty here; the routine fills them one at a time.
            StartRoutine(AwardStars(stars));
        } else {
            Show(stars == 2 ? ANIM_2STAR : stars >= 3 ? ANIM_MASTERED : ANIM_ACTIVE);
            for (int star = 0; star < MAX_STARS; ++star) {
                ShowStar(star, star < stars ? ANIM_FULL : ANIM_EMPTY);
            }
        }
    }
    if (Engine::Text* label = m_levelName.Get()) {
        label->SetText(std::to_string(levelIndex + 1));
    }
    if (button != nullptr) {
        // The button responds at once, even while Unlock is still waiting to change the locked
        // look.
        button->SetInteractable(true);
    }
}

Engine::Routine LevelTile::Unlock() {
    co_await Engine::WaitSeconds{UNLOCK_DELAY};
    PlayClip("LevelUnlocked");
    // This state is not ANIM_LOCKED, so Show hides the lock and brings back the label and stars.
    Show(ANIM_UNLOCKING);
}

Engine::Routine LevelTile::AwardStars(int stars) {
    double waited = 0.0;
    for (int star = 0; star < std::min(stars, MAX_STARS); ++star) {
        // Times are measured from the start of the routine, and each wait covers just the rest. If
        // the delays were 1.0 and 0.5, stars would come at 1.0, 1.5 and 2.0 after waits of 1.0,
        // 0.5 and 0.5.
        const double at = STAR_DELAY + BETWEEN_STARS_DELAY * star;
        co_await Engine::WaitSeconds{static_cast<float>(at - waited)};
        waited = at;
        PlayClip("StarAwarded" + std::to_string(star + 1));
        ShowStar(star, ANIM_1STAR);
    }
    // Called after the last star has been shown, and only from the tile of the level just
    // completed.
    if (m_onCompletedChunk) {
        m_onCompletedChunk();
    }
}

void LevelTile::OnPressedCell() {
    if (!m_onLevelClicked) {
        return;
    }
    PlayClip("ButtonPositive");
    m_onLevelClicked(m_levelIndex);
}
