#pragma once

#include "monetisation/Provider.h"

namespace Core::Analytics {

// A provider of a service the game no longer uses: every operation does nothing. Never registered.
class TenjinProvider : public Provider {
public:
    TenjinProvider() : Provider(std::nullopt) {}

    void StartSession() override {}
    void FlushSession() override {}
    void LogAdEventInternal(const std::string&) override {}
    void LogEventInternal(const std::string&, const JsonTable*) override {}
    void LogErrorEventInternal(const std::string&, const std::string&) override {}
    void StartTimedEventInternal(const std::string&, const JsonTable*) override {}
    void StopTimedEventInternal(const std::string&) override {}
};

} // namespace Core::Analytics
