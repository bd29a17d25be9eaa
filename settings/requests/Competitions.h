/*
 * Declares static calls for listing competitions, reading one and sending a team's score. The two
 * calls about a single competition have their own options types, which carry its id beside the
 * common request options. The class is a plain holder of these calls and cannot be constructed.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace DorixRequests {

// The seasonal team competitions.
class Competitions {
public:
    static constexpr const char* ENDPOINT = "competitions";
    // A cached competition older than this only feeds the cache callback: the request is sent.
    static constexpr int GET_COMPETITION_CACHE_TIME_OUT = 10;

    // Has no UpdateArgs override, as the id is not sent as an argument: GetCompetition reads it
    // through the getter and sets it as the request's uriObject.
    class GetCompetitionOptions : public TarvoRequests::BaseOptions {
    public:
        explicit GetCompetitionOptions(std::string competitionID)
            : m_competitionID(std::move(competitionID)) {}
        const std::string& GetCompetitionID() const { return m_competitionID; }

        std::string m_competitionID;
    };
    // Its data takes two ways into the request: the competition id through the getter, the team id
    // and score through UpdateArgs.
    class SendCompetitonDorixScoreOptions : public TarvoRequests::BaseOptions {
    public:
        // Competition id first, then team id: both are strings, so a swap would compile. They are
        // taken by value and moved into the fields, which spares a copy for temporaries.
        SendCompetitonDorixScoreOptions(std::string competitionID, std::string teamID, int score)
            : m_competitionID(std::move(competitionID)), m_teamID(std::move(teamID)), m_score(score) {}
        const std::string& GetCompetitionID() const { return m_competitionID; }
        void UpdateArgs(JsonTable& args) const override;

        std::string m_competitionID;
        std::string m_teamID;
        int m_score = 0;
    };

    static std::string GetCompetitions(const TarvoRequests::BaseOptions& options,
                                       Tarvo::ErrorCallback errorCallback,
                                       Tarvo::HandlerCallback successCallback,
                                       Tarvo::HandlerCallback cacheCallback);
    // Sets the caller's options' cache time-out to GET_COMPETITION_CACHE_TIME_OUT first.
    static std::string GetCompetition(GetCompetitionOptions& options, Tarvo::ErrorCallback errorCallback,
                                      Tarvo::HandlerCallback successCallback,
                                      Tarvo::HandlerCallback cacheCallback);
    // Leaves the caller's options unchanged, including the cache time-out, unlike GetCompetition.
    static std::string SendCompetitonDorixScore(const SendCompetitonDorixScoreOptions& options,
                                                Tarvo::ErrorCallback errorCallback,
                                                Tarvo::HandlerCallback successCallback,
                                                Tarvo::HandlerCallback cacheCallback);

    Competitions() = delete;
};

} // namespace DorixRequests
