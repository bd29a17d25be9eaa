/*
 * Fetches which friends stand on which adventure level and sends the player's own progress. A
 * fetch asks for the friend list and the progress records together, joins them by id in the answer
 * and hands the delegate a map grouped by level. An update is sent without any callbacks, so its
 * outcome is not reported. Both requests carry this server's request group id and the same cache
 * time-out.
 */
#include "settings/AdventureServer.h"

#include "backend/RequestBaseBehaviour.h"
#include "backend/ResponseObjectHandler.h"
#include "settings/PlayerAdventureProgress.h"
#include "settings/PlayerFriendCollection.h"
#include "settings/requests/AdventureProgress.h"

// The delegate is also offered to the base as a request behaviour; the cast gives null when its
// class is not one. The pointer is kept without ownership and is called unchecked, so it must not
// be null.
AdventureServer::AdventureServer(IDelegate* delegate)
    : BaseServer(dynamic_cast<Core::Utils::RequestBaseBehaviour*>(delegate), "AdventureServer"),
      m_delegate(delegate) {}

void AdventureServer::GetAdventureFriends() {
    TarvoRequests::BaseOptions options;
    options.cacheTimeOut = CACHE_TIME_OUT;
    options.requestGroupId = m_requestGroupId;
    DorixRequests::AdventureProgress::RequestAdventureProgress(
        options, nullptr,
        WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
            [this](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
                std::map<int, std::vector<std::string>> friendsOnMap;
                const auto collection = answer->GetHelperObject<DorixServerObjects::PlayerFriendCollection>();
                if (collection && collection->facebookFriendIds) {
                    for (const std::string& id : *collection->facebookFriendIds) {
                        // Each friend's record is found by the id plus the suffix: "42" looks up
                        // "42_dorix_player_adventure_progress". A friend without a record is left
                        // out.
                        const auto progress =
                            answer->GetHelperObject<DorixServerObjects::PlayerAdventureProgress>(
                                id + PROGRESS_ID_SUFFIX);
                        if (progress) {
                            friendsOnMap[progress->currentLevel].push_back(progress->facebookId.value_or(""));
                        }
                    }
                }
                // Also reached when the friend list is absent, so the delegate then gets an empty
                // map instead of no call.
                m_delegate->GotAdventureFriends(std::move(friendsOnMap));
            }),
        nullptr);
}

void AdventureServer::UpdateAdventureData(int level, int stars, int highScore) {
    DorixRequests::AdventureProgress::UpdateAdventureProgressOptions options(level, stars, highScore);
    options.cacheTimeOut = CACHE_TIME_OUT;
    options.requestGroupId = m_requestGroupId;
    DorixRequests::AdventureProgress::UpdateAdventureProgress(options, nullptr, nullptr, nullptr);
}
