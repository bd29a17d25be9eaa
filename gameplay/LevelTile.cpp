#include "gameplay/LevelTile.h"

#include "core/SaveDataManager.h"
#include "gameplay/LevelManager.h"

#include <algorithm>
#include <string>

int LevelTile::GetNumberStars(int levelNumber, const DorixServerObjects::LevelSettings* level) {
    if (level == nullptr) {
        return 0;
    }
    const int fallback = levelNumber < LevelManager::GetCurrentUnlockedLevel() ? 1 : 0;
    const int stars = Core::Utils::SaveDataManager::GetInt(LevelManager::MAX_STARS_KEY,
                                                           std::to_string(levelNumber), fallback);
    return std::min(stars, MAX_STARS);
}
