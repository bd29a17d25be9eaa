#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"

#include <functional>

namespace Tarvo::Market {

// The subscription offer: whether the player holds the subscription and when the full-screen offer
// opens at boot.
class SubscriptionManager : public Core::Utils::SingletonBehaviour<SubscriptionManager> {
public:
    static constexpr const char* FULL_SCREEN_POPUP_PATH = "PopUps/PopUpSubscriptionFullScreen";
    static constexpr const char* SHOWN_ON_BOOT = SaveKeys::Subscriptions::SHOWN_ON_BOOT;
    static constexpr const char* TIMES_SHOWN_AUTO = SaveKeys::Subscriptions::TIMES_SHOWN_AUTO;
    static constexpr const char* FULL_SCREEN_X_BOOTS_MET = SaveKeys::Subscriptions::FULL_SCREEN_X_BOOTS_MET;

    // Whether the player owns the subscription; the market fills it in. Until then nobody does.
    static inline std::function<bool()> IsSubscribed;

    static SubscriptionManager* Instance() { return SingletonBehaviour::Instance(); }

    // The boot count this start counts as: the sessions before it, plus this one.
    static int CurrentBoot();
    // Whether the schedule opens the offer on that boot: from the Xth boot on, then every Yth boot
    // after it (only once when Y is 0 or less).
    static bool IsScheduledBoot(int boot, int afterXBoots, int everyYBoots, int timesShown);

    // Opens the offer when the feature and its full-screen settings are on, the subscription is not
    // owned and the schedule says so; true when it opened.
    virtual bool TryShowFullScreenPopUp();

protected:
    void Init() override {}
};

} // namespace Tarvo::Market
