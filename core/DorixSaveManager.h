#pragma once

#include "backend/TarvoSaveDataManager.h"
#include "core/Event.h"

// The game's save store: the game's buckets after the back end's and the core's, the move of old
// saved coins, the no-ads flag and the default dice into the market (at every start and whenever the
// catalogue arrives), and the event of a better endless score arriving from the back end.
class DorixSaveManager : public Tarvo::Utils::TarvoSaveDataManager {
public:
    using HighScoreUpdateDelegate = Core::Events::Delegate<int>;

    static inline Core::Events::Event<int> HighScoreUpdated;

    // None when the running store is not a DorixSaveManager.
    static DorixSaveManager* Instance() { return GetTypedInstance<DorixSaveManager>(); }

    static void SendHighScoreUpdatedEvent(int score);

    static constexpr const char* DATA_MIGRATION_DESCRIPTION = "Data migration";

protected:
    void CreateBuckets() override;
    void ProcessMigrationDataToMarket() override;
    void OnCreated() override;
    void OnDestroyed() override;
};
