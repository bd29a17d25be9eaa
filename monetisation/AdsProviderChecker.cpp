/*
 * Walks a list of provider names in order until one can be used, then hands that name to the
 * callback. BeginProviderChecks starts at the front, and each refusal moves m_index to the next
 * name. When the list is empty or runs out, the callback is not called.
 */
#include "monetisation/AdsProviderChecker.h"

#include "monetisation/AdsProviderMAX.h"

namespace Core::Ads {

void AdsProviderChecker::BeginProviderChecks(
    std::vector<std::string> providers, std::function<void(const std::string&)> providerAvailableCallback) {
    m_providers = std::move(providers);
    m_providerAvailableCallback = std::move(providerAvailableCallback);
    m_index = 0;
    if (!m_providers.empty()) {
        CheckProvider(m_providers.front());
    }
}

void AdsProviderChecker::CheckProvider(const std::string& name) {
    if (name == AdsProviderMAX::PROVIDER_NAME) {
        // The lambda holds a plain this, so the checker must outlive the answer.
        AdsProviderMAX::CanUseProvider([this](bool canUse) { ProviderCanUseCallback(canUse); });
    }
    // A provider this game does not have: the walk stops here.
}

void AdsProviderChecker::ProviderCanUseCallback(bool canUse) {
    const auto index = static_cast<size_t>(m_index);
    if (index >= m_providers.size()) {
        return;
    }
    if (canUse) {
        if (m_providerAvailableCallback) {
            m_providerAvailableCallback(m_providers[index]);
        }
        return;
    }
    ++m_index;
    if (static_cast<size_t>(m_index) < m_providers.size()) {
        CheckProvider(m_providers[static_cast<size_t>(m_index)]);
    }
}

} // namespace Core::Ads
