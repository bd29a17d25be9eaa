/*
 * Builds the competition calls: the whole list, one competition, and a score sent for a team. All
 * share one endpoint; the verb and the request's uriObject tell them apart. Each request goes to
 * the DorixServer instance, and the string from queueing is returned.
 */
#include "settings/requests/Competitions.h"

#include "backend/requests/RequestFunction.h"
#include "settings/DorixServer.h"

namespace DorixRequests {

// The competition id is left out of the arguments on purpose of the split with
// SendCompetitonDorixScore, which puts it in uriObject.
void Competitions::SendCompetitonDorixScoreOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    args.Set("team_id", m_teamID);
    args.Set("score", m_score);
}

std::string Competitions::GetCompetitions(const TarvoRequests::BaseOptions& options,
                                          Tarvo::ErrorCallback errorCallback,
                                          Tarvo::HandlerCallback successCallback,
                                          Tarvo::HandlerCallback cacheCallback) {
    return TarvoRequests::QueueWithOptions(TarvoRequests::NewRequest("GET", ENDPOINT), options,
                                           std::move(errorCallback), std::move(successCallback),
                                           std::move(cacheCallback), DorixServer::Instance());
}

// The options are a non-const reference because the time-out is written into them. A value the
// caller chose is lost, and the new one stays in its object after the call.
std::string Competitions::GetCompetition(GetCompetitionOptions& options, Tarvo::ErrorCallback errorCallback,
                                         Tarvo::HandlerCallback successCallback,
                                         Tarvo::HandlerCallback cacheCallback) {
    options.cacheTimeOut = GET_COMPETITION_CACHE_TIME_OUT;
    auto request = TarvoRequests::NewRequest("GET", ENDPOINT);
    // The id is what sets this request apart from GetCompetitions, which uses the same verb and
    // endpoint.
    request->uriObject = options.GetCompetitionID();
    return TarvoRequests::QueueWithOptions(request, options, std::move(errorCallback),
                                           std::move(successCallback), std::move(cacheCallback),
                                           DorixServer::Instance());
}

std::string Competitions::SendCompetitonDorixScore(const SendCompetitonDorixScoreOptions& options,
                                                   Tarvo::ErrorCallback errorCallback,
                                                   Tarvo::HandlerCallback successCallback,
                                                   Tarvo::HandlerCallback cacheCallback) {
    auto request = TarvoRequests::NewRequest("PUT", ENDPOINT);
    // Names the competition being scored; the team and the score come from the options'
    // UpdateArgs.
    request->uriObject = options.GetCompetitionID();
    return TarvoRequests::QueueWithOptions(request, options, std::move(errorCallback),
                                           std::move(successCallback), std::move(cacheCallback),
                                           DorixServer::Instance());
}

} // namespace DorixRequests
