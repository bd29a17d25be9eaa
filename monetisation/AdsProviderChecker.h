#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Core::Ads {

// Walks one waterfall list: the first provider that can be used is handed to the callback. A name
// this game has no provider for ends the walk, and the ad kind goes without a provider.
class AdsProviderChecker {
public:
    void BeginProviderChecks(std::vector<std::string> providers,
                             std::function<void(const std::string& name)> providerAvailableCallback);
    void CheckProvider(const std::string& name);
    void ProviderCanUseCallback(bool canUse);

private:
    std::int32_t m_index = 0;
    std::function<void(const std::string&)> m_providerAvailableCallback;
    std::vector<std::string> m_providers;
};

} // namespace Core::Ads
