#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <array>
#include <functional>
#include <string>

namespace DorixServerObjects {
class LevelSettings;
}
namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace Engine

// One level of the adventure map: locked, playable with its best stars, or the level the last game
// completed or unlocked, which plays its stars or its unlock once.
class LevelTile : public Core::Utils::BaseBehaviour {
public:
    using LevelCallback = std::function<void(int level)>;
    using ChunkCallback = std::function<void()>;

    static constexpr int MAX_STARS = 3;
    static constexpr float UNLOCK_DELAY = 1.2f;
    static constexpr float STAR_DELAY = 0.5f;
    static constexpr float BETWEEN_STARS_DELAY = 0.2f;

    static constexpr const char* ANIM_LOCKED = "Locked";
    static constexpr const char* ANIM_ACTIVE = "Active";
    static constexpr const char* ANIM_MASTERED = "Mastered";
    static constexpr const char* ANIM_STAR_1TO2 = "Star-1to2";
    static constexpr const char* ANIM_STAR_1TO3 = "Star-1to3";
    static constexpr const char* ANIM_UNLOCKING = "Unlocking";
    static constexpr const char* ANIM_2STAR = "2Star";
    static constexpr const char* ANIM_STAR_1 = "Star - 1";
    static constexpr const char* ANIM_1STAR = "1Star";
    static constexpr const char* ANIM_FULL = "Full";
    static constexpr const char* ANIM_EMPTY = "Empty";

    // Set in the template.
    Engine::Ref<Engine::Text> m_levelName;
    Engine::Ref<Engine::Button> m_button;
    Engine::Ref<Engine::Image> m_face;
    Engine::Ref<Engine::GameObject> m_lock;
    std::array<Engine::Ref<Engine::Text>, MAX_STARS> m_stars;

    // The best stars of an adventure level; a level below the highest unlocked one that never stored
    // its stars counts one. 0 without settings.
    static int GetNumberStars(int levelNumber, const DorixServerObjects::LevelSettings* level);

    // level may be null: a slot past the catalogue's end shows nothing.
    void Configure(int levelIndex, const DorixServerObjects::LevelSettings* level,
                   LevelCallback onLevelClicked, ChunkCallback onCompletedChunk);
    void OnPressedCell();

    int GetLevelIndex() const { return m_levelIndex; }
    // The state the tile shows, and each star's ("Full" or "Empty", or "1Star" once awarded).
    const std::string& GetState() const { return m_state; }
    const std::string& GetStarState(int star) const { return m_starStates[static_cast<std::size_t>(star)]; }
    bool IsInteractable() const;

private:
    void Show(const std::string& state);
    void ShowStar(int star, const std::string& state);
    Engine::Routine Unlock();
    Engine::Routine AwardStars(int stars);

    int m_levelIndex = -1;
    LevelCallback m_onLevelClicked;
    ChunkCallback m_onCompletedChunk;
    std::string m_state;
    std::array<std::string, MAX_STARS> m_starStates;
};
