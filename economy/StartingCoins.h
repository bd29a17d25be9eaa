#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"

// Grants the one-time starting coins: at once without a network, else on the first settings answer.
class StartingCoins : public Core::Utils::SingletonBehaviour<StartingCoins> {
public:
    static constexpr const char* GIFT_KEY = SaveKeys::Bank::BANK_CURRENCY_GIFT_REGISTRATION;
    static constexpr const char* GIFT_DESCRIPTION = "Free coins awarded";

    static StartingCoins* Instance() { return SingletonBehaviour::Instance(); }

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void HandleGameSettingsUpdated();
    void GiveCoins();
};
