#pragma once

#include "economy/SubscriptionManager.h"

// The game's subscription manager; the boot creates it through Instance before anything reaches
// the base.
class DorixSubscriptionManager : public Tarvo::Market::SubscriptionManager {
public:
    // None when the running manager is not the game's.
    static DorixSubscriptionManager* Instance() { return GetTypedInstance<DorixSubscriptionManager>(); }

protected:
    void Init() override {}
};
