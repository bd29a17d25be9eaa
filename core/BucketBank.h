#pragma once

#include "core/BucketBase.h"

namespace Core {

// Coins never drop below what the back end last saw.
class BucketBank : public BucketBase {
public:
    static constexpr const char* BANK_CURRENCY_AMMOUNT = SaveKeys::Bank::BANK_CURRENCY_AMMOUNT;
    static constexpr const char* BANK_CURRENCY_GIFT_REGISTRATION =
        SaveKeys::Bank::BANK_CURRENCY_GIFT_REGISTRATION;

    using BucketBase::BucketBase;

    void HandleBucketServerData(const JsonTable& data) override;
};

} // namespace Core
