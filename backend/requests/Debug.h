/*
 * Declares the log upload and its options: the caller builds the options from a text and a
 * category, then hands them to DebugDump.
 */
#pragma once

#include "backend/BaseOptions.h"
#include "backend/QueueItem.h"

#include <string>

namespace TarvoRequests {

// A piece of log text for the back end.
class Debug {
public:
    static constexpr const char* ENDPOINT = "debug-dump";

    class DebugDumpOptions : public BaseOptions {
    public:
        // Both parameters are strings, so swapping them compiles; the text comes first.
        DebugDumpOptions(std::string logText, std::string logCategory);
        void UpdateArgs(JsonTable& args) const override;

        std::string m_logText;
        std::string m_logCategory;
    };

    static std::string DebugDump(const DebugDumpOptions& options, Tarvo::ErrorCallback errorCallback,
                                 Tarvo::HandlerCallback successCallback,
                                 Tarvo::HandlerCallback cacheCallback);

    Debug() = delete;
};

} // namespace TarvoRequests
