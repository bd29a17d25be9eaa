/*
 * Builds the read and the write call for adventure progress. Both use the same endpoint and differ
 * in the verb, GET or PUT, and in the options they take. Each hands its request to the DorixServer
 * instance and returns the string that queueing gives back.
 */
#include "settings/requests/AdventureProgress.h"

#include "backend/requests/RequestFunction.h"
#include "settings/DorixServer.h"

namespace DorixRequests {

void AdventureProgress::UpdateAdventureProgressOptions::UpdateArgs(JsonTable& args) const {
    // Keeps the arguments the base options contribute; without this call the update would add only
    // the three below.
    BaseOptions::UpdateArgs(args);
    args.Set("level_id", m_levelId);
    args.Set("max_stars", m_maxStars);
    args.Set("high_score", m_highScore);
}

std::string AdventureProgress::RequestAdventureProgress(const TarvoRequests::BaseOptions& options,
                                                        Tarvo::ErrorCallback errorCallback,
                                                        Tarvo::HandlerCallback successCallback,
                                                        Tarvo::HandlerCallback cacheCallback) {
    return TarvoRequests::QueueWithOptions(TarvoRequests::NewRequest("GET", ENDPOINT), options,
                                           std::move(errorCallback), std::move(successCallback),
                                           std::move(cacheCallback), DorixServer::Instance());
}

// Takes the derived options type, whose constructor requires level, stars and score, so an update
// cannot be queued without them. They reach the request through the UpdateArgs override, not
// through code in this method.
std::string AdventureProgress::UpdateAdventureProgress(const UpdateAdventureProgressOptions& options,
                                                       Tarvo::ErrorCallback errorCallback,
                                                       Tarvo::HandlerCallback successCallback,
                                                       Tarvo::HandlerCallback cacheCallback) {
    return TarvoRequests::QueueWithOptions(TarvoRequests::NewRequest("PUT", ENDPOINT), options,
                                           std::move(errorCallback), std::move(successCallback),
                                           std::move(cacheCallback), DorixServer::Instance());
}

} // namespace DorixRequests
