/*
 * Declares the reading and the writing of leaderboard scores, each with its own options class.
 * Both classes carry a list of codes, and the one for writing adds the score.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>
#include <vector>

namespace TarvoRequests {

// Score leaderboards; no feature of the game uses them.
class Leaderboard {
public:
    static constexpr const char* ENDPOINT = "/high-score";

    class GetLeaderboard : public BaseOptions {
    public:
        // Leaves the codes empty; "code" is then still sent, as an empty list.
        GetLeaderboard() = default;
        // Explicit, so that a bare vector of codes isn't silently turned into options.
        explicit GetLeaderboard(std::vector<std::string> codes) : m_codes(std::move(codes)) {}
        void UpdateArgs(JsonTable& args) const override;

        std::vector<std::string> m_codes;
    };
    class PostLeaderboard : public BaseOptions {
    public:
        // The score applies to the whole list: one request carries one score and any number of
        // codes.
        PostLeaderboard(int score, std::vector<std::string> codes)
            : m_score(score), m_codes(std::move(codes)) {}
        void UpdateArgs(JsonTable& args) const override;

        // The constructor always replaces this initial value, as there is no default constructor.
        int m_score = 0;
        std::vector<std::string> m_codes;
    };

    static std::string RequestLeaderboardScore(const GetLeaderboard& options,
                                               Tarvo::ErrorCallback errorCallback,
                                               Tarvo::HandlerCallback successCallback,
                                               Tarvo::HandlerCallback cacheCallback);
    static std::string PostLeaderboardScore(const PostLeaderboard& options,
                                            Tarvo::ErrorCallback errorCallback,
                                            Tarvo::HandlerCallback successCallback,
                                            Tarvo::HandlerCallback cacheCallback);

    Leaderboard() = delete;
};

} // namespace TarvoRequests
