#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace DorixServerObjects {

// One level: an adventure level of the catalogue, or the endless or expert level of the settings.
class LevelSettings : public Tarvo::ServerObjectDocument {
public:
    // A special cell.
    class GridData : public Tarvo::ServerObjectBase {
    public:
        // Counted row by row: row * gridWidth + column.
        std::int32_t index = 0;
        // Object id of the block template the cell carries.
        Tarvo::ServerString type;

    protected:
        void AddMappings() override;
    };

    // Relative weight of each die value, index 0 the blank die.
    Tarvo::ServerArray<float> numberProbabilities;
    // Relative weight of each piece shape: single, double, L.
    Tarvo::ServerArray<float> shapeProbabilities;
    Tarvo::ServerArray<Tarvo::ServerRecord<GridData>> gridData;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    std::int32_t starPlayRequirement = 0;
    // The score needed for each star, in star order.
    Tarvo::ServerArray<std::int32_t> starThresholds;
    std::int32_t levelNumber = 0;

    // By level number, ascending; a missing other sorts first.
    int CompareTo(const LevelSettings* other) const;

protected:
    void AddMappings() override;
};

} // namespace DorixServerObjects
