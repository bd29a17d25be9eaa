#pragma once

#include "core/SingletonBehaviour.h"
#include "monetisation/CrossPromotionCache.h"
#include "monetisation/CrossPromotionLocation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TarvoObjects {
class Player;
}

namespace Tarvo {

class ResponseObjectHandler;

// The promotions of the maker's other games, by placement, as the back end's "cross-promotion" list
// gives them; asked again for a new player and once the back end knows the player's country.
class CrossPromotionManager : public Core::Utils::SingletonBehaviour<CrossPromotionManager> {
public:
    static CrossPromotionManager* Instance() { return SingletonBehaviour::Instance(); }

    // None for an unknown or empty name.
    CrossPromotionLocation* GetLocationSettings(const std::string& location);
    bool CanShowCrossPromotionAtLocation(const std::string& location);
    // Whole seconds allowed for preparing a video or loading a still; 0 until the settings give it.
    static std::int64_t MaxWaitTime() { return s_maxWaitTime; }
    // The promotions need the network: no slot or interstitial is offered while it is lost.
    static bool HasNetworkConnection();

    CrossPromotionCache& Cache() { return *m_cache; }

    // One ad of the list and the record of its placement, in the list's order.
    using Entry = std::pair<std::shared_ptr<TarvoObjects::CrossPromotionLocationInfo>,
                            std::shared_ptr<TarvoObjects::CrossPromotionAd>>;
    // Takes a whole list, as an answer brings it (tools show placements without a back end).
    void ApplyList(const std::vector<Entry>& entries);

protected:
    void Init() override;
    void OnDestroyed() override;

private:
    void RequestCrossPromotion();
    void HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>& player);
    void HandleCountryCode();
    void HandleAnswer(const std::shared_ptr<ResponseObjectHandler>& answer);

    std::map<std::string, std::unique_ptr<CrossPromotionLocation>> m_locationInfo;
    std::unique_ptr<CrossPromotionCache> m_cache;
    static inline std::int64_t s_maxWaitTime = 0;
};

} // namespace Tarvo
