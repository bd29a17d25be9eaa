/*
 * Requests the upgrades and passes them to the delegate as a list, using one handler for fresh
 * answers and one for cached ones that differ only in the flag they report.
 */
#include "backend/UpgradesServer.h"

#include "backend/RequestBaseBehaviour.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/requests/Upgrades.h"

// The base gets the delegate only if its object is also a RequestBaseBehaviour; for any other the
// cast gives null, while m_delegate still points to it.
UpgradesServer::UpgradesServer(IDelegate* delegate)
    : BaseServer(dynamic_cast<Core::Utils::RequestBaseBehaviour*>(delegate), "UpgradesServer"),
      m_delegate(delegate) {}

void UpgradesServer::RequestUpgrades() {
    TarvoRequests::BaseOptions options;
    options.cacheTimeOut = CACHE_TIME_OUT;
    const auto deliver = [this](bool cached) {
        return WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
            [this, cached](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
                std::vector<std::shared_ptr<Tarvo::TarvoUpgrade>> upgrades;
                for (int i = 0; i < answer->GetNumHits(); ++i) {
                    // Hits that give no upgrade are skipped, so the list can be shorter than the
                    // number of hits and hold no null.
                    if (auto upgrade = answer->GetHitFromIndex<Tarvo::TarvoUpgrade>(i)) {
                        upgrades.push_back(std::move(upgrade));
                    }
                }
                m_delegate->GotUpgrades(std::move(upgrades), cached);
            });
    };
    TarvoRequests::Upgrades::GetUpgrades(options, Tarvo::CacheSearchCriteria::Of<Tarvo::TarvoUpgrade>(),
                                         nullptr, deliver(false), deliver(true));
}
