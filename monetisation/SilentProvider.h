#pragma once

#include "monetisation/Provider.h"

#include <optional>
#include <string>

namespace Core::Analytics {

// A provider of a service the game no longer uses: every operation does nothing. Never registered.
class SilentProvider : public Provider {
public:
    void StartSession() override {}
    void FlushSession() override {}
    void LogAdEventInternal(const std::string&) override {}
    void LogEventInternal(const std::string&, const JsonTable*) override {}
    void LogErrorEventInternal(const std::string&, const std::string&) override {}
    void StartTimedEventInternal(const std::string&, const JsonTable*) override {}
    void StopTimedEventInternal(const std::string&) override {}

protected:
    explicit SilentProvider(std::optional<std::string> name) : Provider(std::move(name)) {}
};

} // namespace Core::Analytics
