/*
 * Reads and writes leaderboard scores on one endpoint, where the HTTP method tells the two apart.
 * Both option classes send their codes as a JSON list built by the same helper.
 */
#include "backend/requests/Leaderboard.h"

#include "backend/requests/RequestFunction.h"

namespace TarvoRequests {
namespace {

// Keeps order and duplicates, and builds a list even for a single code: {"a"} becomes ["a"], and
// no codes become [].
JsonList Codes(const std::vector<std::string>& codes) {
    JsonList list;
    for (const std::string& code : codes) {
        list.Push(code);
    }
    return list;
}

} // namespace

void Leaderboard::GetLeaderboard::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    args.Set("code", Codes(m_codes));
}

// A score of 1200 with the codes "a" and "b" gives score = 1200 and code = ["a", "b"], next to
// whatever the base class adds.
void Leaderboard::PostLeaderboard::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    args.Set("score", m_score);
    args.Set("code", Codes(m_codes));
}

std::string Leaderboard::RequestLeaderboardScore(const GetLeaderboard& options,
                                                 Tarvo::ErrorCallback errorCallback,
                                                 Tarvo::HandlerCallback successCallback,
                                                 Tarvo::HandlerCallback cacheCallback) {
    // No cache flag is set, so the defaults of Request apply.
    return QueueWithOptions(NewRequest("GET", ENDPOINT), options, std::move(errorCallback),
                            std::move(successCallback), std::move(cacheCallback));
}

std::string Leaderboard::PostLeaderboardScore(const PostLeaderboard& options,
                                              Tarvo::ErrorCallback errorCallback,
                                              Tarvo::HandlerCallback successCallback,
                                              Tarvo::HandlerCallback cacheCallback) {
    // Goes out as a PUT, in spite of the method's name.
    return QueueWithOptions(NewRequest("PUT", ENDPOINT), options, std::move(errorCallback),
                            std::move(successCallback), std::move(cacheCallback));
}

} // namespace TarvoRequests
