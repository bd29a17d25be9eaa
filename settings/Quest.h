#pragma once

#include "backend/ServerObjectDocument.h"

#include <cstdint>

namespace TarvoObjects {

class Quest : public Tarvo::ServerObjectDocument {
public:
    class ValueObjective : public Tarvo::ServerObjectBase {
    public:
        Tarvo::ServerString description;
        Tarvo::ServerString generatedId;
        // The event type handed to the quest engine.
        Tarvo::ServerString objective;
        Tarvo::ServerString comparator;
        std::int32_t objectValue = 0;
        bool accumulates = false;

    protected:
        void AddMappings() override;
    };

    class SubQuest : public Tarvo::ServerObjectBase {
    public:
        Tarvo::ServerString description;
        // The step's id.
        Tarvo::ServerString generatedId;
        Tarvo::ServerArray<Tarvo::ServerRecord<ValueObjective>> valueObjectives;

    protected:
        void AddMappings() override;
    };

    class Reward : public Tarvo::ServerObjectBase {
    public:
        std::int32_t bonus = 0;
        std::int32_t rewardAmount = 0;
        // Code and object type of the rewarded resource.
        Tarvo::ServerString rewardType;
        Tarvo::ServerString resourceObjectType;

    protected:
        void AddMappings() override;
    };

    Tarvo::ServerString description;
    Tarvo::ServerString categoryId;
    Tarvo::ServerString questType;
    Tarvo::ServerString clientId;
    Tarvo::ServerString status;
    Tarvo::ServerArray<Tarvo::ServerRecord<SubQuest>> subQuests;
    Tarvo::ServerArray<Tarvo::ServerRecord<Reward>> rewards;
    // The quest's id in the quest engine; a quest without it is skipped.
    Tarvo::ServerString uniqueID;

protected:
    void AddMappings() override;
};

} // namespace TarvoObjects
