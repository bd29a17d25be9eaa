/*
 * Offers reads and posts of leaderboard scores for a list of codes, with IDelegate as the way
 * scores or an error come back to the caller. The single-code overloads wrap their argument in a
 * one-element list, so the list versions carry the work.
 */
#pragma once

#include "backend/BaseServer.h"
#include "backend/JsonTable.h"
#include "backend/QueueItem.h"
#include "settings/HighScoreObject.h"

#include <memory>
#include <string>
#include <vector>

namespace TarvoServer {

// Score leaderboards; nothing in the game creates it.
class LeaderboardServer : public Core::Utils::BaseServer {
public:
    static constexpr int CACHE_TIME_OUT = 5000;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Highest score first.
        virtual void
        LeaderboardSuccess(std::vector<std::shared_ptr<TarvoObjects::HighScoreObject>> scores) = 0;
        virtual void LeaderboardFail(const JsonTable& error) = 0;
    };

    explicit LeaderboardServer(IDelegate* delegate);

    void GetLeaderboard(std::vector<std::string> codes = {});
    // An empty code still makes a list of one empty entry, which differs from the default empty
    // list.
    void GetLeaderboard(const std::string& code) { GetLeaderboard(std::vector<std::string>{code}); }
    void PostLeaderboardData(int score, std::vector<std::string> codes = {});
    void PostLeaderboardData(int score, const std::string& code) {
        PostLeaderboardData(score, std::vector<std::string>{code});
    }

private:
    Tarvo::ErrorCallback OnFail();
    Tarvo::HandlerCallback OnSuccess();

    IDelegate* m_delegate;
};

} // namespace TarvoServer
