/*
 * Builds the features that answer the back end's requests and keeps them in m_features. Each is
 * handed the back end itself, on which it registers its routes, so this is meant to run once per
 * back end: a second call would add a second set of features and routes.
 */
#include "tests/support/loopback/LoopbackAnalytics.h"
#include "tests/support/loopback/LoopbackAssets.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackCompetitions.h"
#include "tests/support/loopback/LoopbackConsent.h"
#include "tests/support/loopback/LoopbackFacebook.h"
#include "tests/support/loopback/LoopbackGameSettings.h"
#include "tests/support/loopback/LoopbackGameStorage.h"
#include "tests/support/loopback/LoopbackLevels.h"
#include "tests/support/loopback/LoopbackPartialOnlineData.h"
#include "tests/support/loopback/LoopbackPostcards.h"
#include "tests/support/loopback/LoopbackQuests.h"

namespace TestSupport {

// Each feature of the back end registers its routes in its constructor; add one line per feature.
void LoopbackBackend::InstallFeatures() {
    // Route handlers such as those of LoopbackGameSettings capture the feature's address, so a
    // feature has to live as long as its routes. Holding it by pointer keeps that address fixed
    // when m_features grows.
    m_features.push_back(std::make_unique<LoopbackGameSettings>(*this));
    m_features.push_back(std::make_unique<LoopbackLevels>(*this));
    m_features.push_back(std::make_unique<LoopbackConsent>(*this));
    m_features.push_back(std::make_unique<LoopbackCompetitions>(*this));
    m_features.push_back(std::make_unique<LoopbackQuests>(*this));
    m_features.push_back(std::make_unique<LoopbackPostcards>(*this));
    m_features.push_back(std::make_unique<LoopbackAnalytics>(*this));
    m_features.push_back(std::make_unique<LoopbackAssets>(*this));
    m_features.push_back(std::make_unique<LoopbackPartialOnlineData>(*this));
    m_features.push_back(std::make_unique<LoopbackGameStorage>(*this));
    m_features.push_back(std::make_unique<LoopbackFacebook>(*this));
}

} // namespace TestSupport
