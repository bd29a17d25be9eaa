#pragma once

#include "core/BaseBehaviour.h"

namespace DorixServerObjects {
class LevelSettings;
}

// One level of the adventure map.
class LevelTile : public Core::Utils::BaseBehaviour {
public:
    static constexpr int MAX_STARS = 3;

    // The best stars of an adventure level; a level below the highest unlocked one that never stored
    // its stars counts one. 0 without settings.
    static int GetNumberStars(int levelNumber, const DorixServerObjects::LevelSettings* level);
};
