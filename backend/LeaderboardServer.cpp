/*
 * Sends leaderboard reads and score posts and reports their outcome to a delegate. Both requests
 * carry the same cache timeout and group id settings and share one pair of callbacks, so a post is
 * answered with a sorted score list just as a read is.
 */
#include "backend/LeaderboardServer.h"

#include "backend/RequestBaseBehaviour.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/requests/Leaderboard.h"

#include <algorithm>

namespace TarvoServer {

// The cast gives the base class a null pointer when the delegate is not also a
// RequestBaseBehaviour. The callbacks use m_delegate unchecked.
LeaderboardServer::LeaderboardServer(IDelegate* delegate)
    : BaseServer(dynamic_cast<Core::Utils::RequestBaseBehaviour*>(delegate), "LeaderboardServer"),
      m_delegate(delegate) {}

Tarvo::ErrorCallback LeaderboardServer::OnFail() {
    return WhileAlive<const Tarvo::ErrorTable&>(
        [this](const Tarvo::ErrorTable& error) { m_delegate->LeaderboardFail(error); });
}

Tarvo::HandlerCallback LeaderboardServer::OnSuccess() {
    return WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
        [this](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
            auto scores = answer->GetHelperObjects<TarvoObjects::HighScoreObject>();
            // The hit at index 0 is fetched apart from the helper objects and joins them only when
            // present, before the sort places it.
            if (auto first = answer->GetHitFromIndex<TarvoObjects::HighScoreObject>(0)) {
                scores.push_back(std::move(first));
            }
            // Highest score first; entries with equal scores come in no guaranteed order.
            std::sort(scores.begin(), scores.end(),
                      [](const auto& a, const auto& b) { return a->score > b->score; });
            m_delegate->LeaderboardSuccess(std::move(scores));
        });
}

void LeaderboardServer::GetLeaderboard(std::vector<std::string> codes) {
    TarvoRequests::Leaderboard::GetLeaderboard options(std::move(codes));
    options.cacheTimeOut = CACHE_TIME_OUT;
    options.requestGroupId = m_requestGroupId;
    TarvoRequests::Leaderboard::RequestLeaderboardScore(options, OnFail(), OnSuccess(), nullptr);
}

void LeaderboardServer::PostLeaderboardData(int score, std::vector<std::string> codes) {
    TarvoRequests::Leaderboard::PostLeaderboard options(score, std::move(codes));
    options.cacheTimeOut = CACHE_TIME_OUT;
    options.requestGroupId = m_requestGroupId;
    TarvoRequests::Leaderboard::PostLeaderboardScore(options, OnFail(), OnSuccess(), nullptr);
}

} // namespace TarvoServer
