/*
 * Maps level documents and their special cells to server keys, and orders levels by number.
 */
#include "settings/LevelSettings.h"

namespace DorixServerObjects {

// Only the number counts: 3 against 5 gives -1, and two different levels with the same number give
// 0.
int LevelSettings::CompareTo(const LevelSettings* other) const {
    if (other == nullptr) {
        return 1;
    }
    if (levelNumber < other->levelNumber) {
        return -1;
    }
    return levelNumber > other->levelNumber ? 1 : 0;
}

void LevelSettings::AddMappings() {
    ServerObjectDocument::AddMappings();
    AddMapping({
        {"number_probabilities", &LevelSettings::numberProbabilities},
        {"shape_probabilities", &LevelSettings::shapeProbabilities},
        {"grid_data", &LevelSettings::gridData},
        {"grid_width", &LevelSettings::gridWidth},
        {"grid_height", &LevelSettings::gridHeight},
        {"star_play_requirement", &LevelSettings::starPlayRequirement},
        {"star_thresholds", &LevelSettings::starThresholds},
        {"level_number", &LevelSettings::levelNumber},
    });
}

// Cells derive from the plain object base, not the document, so only their own two keys are
// registered here.
void LevelSettings::GridData::AddMappings() {
    AddMapping({
        {"index", &GridData::index},
        {"type", &GridData::type},
    });
}

} // namespace DorixServerObjects
