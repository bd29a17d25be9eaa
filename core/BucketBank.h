#pragma once

#include "core/BucketBase.h"

namespace Core {

// Coins never drop below what the back end last saw.
class BucketBank : public BucketBase {
public:
    static constexpr const char* BANK_CURRENCY_AMMOUNT = "bank_currency_ammount";
    static constexpr const char* BANK_CURRENCY_GIFT_REGISTRATION = "bank_currency_gift_registration";

    using BucketBase::BucketBase;

    void HandleBucketServerData(const JsonTable& data) override;
};

} // namespace Core
