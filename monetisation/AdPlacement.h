#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Core::Ads {

// What a provider reports with a reward or a click; the advertising manager ignores it.
class AdPlacement {
public:
    AdPlacement(std::string placementName, std::string rewardName, std::int32_t rewardAmount)
        : m_placementName(std::move(placementName)), m_rewardName(std::move(rewardName)),
          m_rewardAmount(rewardAmount) {}

    const std::string& getPlacementName() const { return m_placementName; }
    const std::string& getRewardName() const { return m_rewardName; }
    std::int32_t getRewardAmount() const { return m_rewardAmount; }

private:
    std::string m_placementName;
    std::string m_rewardName;
    std::int32_t m_rewardAmount = 0;
};

} // namespace Core::Ads
