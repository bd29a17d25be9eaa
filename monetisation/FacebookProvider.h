#pragma once

#include "monetisation/Provider.h"

namespace Core::Analytics {

// Logs the same events as app events of the social network's SDK, once that SDK is initialised.
class FacebookProvider : public Provider {
public:
    static constexpr const char* NAME = "Facebook";

    FacebookProvider() : Provider(std::string(NAME)) {}

    void StartSession() override {}
    void FlushSession() override {}
    void LogAdEventInternal(const std::string& name) override;
    void LogEventInternal(const std::string& name, const JsonTable* parameters) override;
    void LogErrorEventInternal(const std::string&, const std::string&) override {}
    void StartTimedEventInternal(const std::string&, const JsonTable*) override {}
    void StopTimedEventInternal(const std::string&) override {}
};

} // namespace Core::Analytics
