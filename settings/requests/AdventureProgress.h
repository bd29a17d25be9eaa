/*
 * Declares static calls that read and update the player's adventure progress, with an options type
 * for what an update sends. A caller builds the options, passes its callbacks and gets back the
 * string from queueing; the class itself cannot be constructed.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace DorixRequests {

// The player's adventure progress on the back end.
class AdventureProgress {
public:
    static constexpr const char* ENDPOINT = "/dorix/adventure-progress";

    class UpdateAdventureProgressOptions : public TarvoRequests::BaseOptions {
    public:
        // Three plain ints in a row, so the compiler will not catch a swapped order. All three are
        // set here, which means the zero defaults of the fields never take effect.
        UpdateAdventureProgressOptions(int level, int stars, int highScore)
            : m_levelId(level), m_maxStars(stars), m_highScore(highScore) {}
        void UpdateArgs(JsonTable& args) const override;

        int m_levelId = 0;
        int m_maxStars = 0;
        int m_highScore = 0;
    };

    static std::string RequestAdventureProgress(const TarvoRequests::BaseOptions& options,
                                                Tarvo::ErrorCallback errorCallback,
                                                Tarvo::HandlerCallback successCallback,
                                                Tarvo::HandlerCallback cacheCallback);
    static std::string UpdateAdventureProgress(const UpdateAdventureProgressOptions& options,
                                               Tarvo::ErrorCallback errorCallback,
                                               Tarvo::HandlerCallback successCallback,
                                               Tarvo::HandlerCallback cacheCallback);

    AdventureProgress() = delete;
};

} // namespace DorixRequests
