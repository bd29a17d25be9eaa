/*
 * Forwards each call to the function of the same name in Tarvo::AnalyticUAEvents, with no
 * arguments, state or checks of its own, so any condition for sending a milestone has to be looked
 * for there.
 */
#pragma once

#include "monetisation/TarvoAnalyticUAEvents.h"

namespace Core {

// The advertising side's door to the acquisition milestones.
class AnalyticUAEvents {
public:
    static void TryToSendEventYSessionsInXHours() {
        // The Tarvo prefix is needed: inside this class the plain name AnalyticUAEvents means the
        // class itself, and the call would recurse without end.
        Tarvo::AnalyticUAEvents::TryToSendEventYSessionsInXHours();
    }
    static void BeginYTimeSpentInXHours() { Tarvo::AnalyticUAEvents::BeginYTimeSpentInXHours(); }
    static void EndYTimeSpentInXHours() { Tarvo::AnalyticUAEvents::EndYTimeSpentInXHours(); }
    static void TryToSendEventYAdsWatchedInXHours() {
        Tarvo::AnalyticUAEvents::TryToSendEventYAdsWatchedInXHours();
    }
    static void TryToSendEventYInterAdsWatchedInXHours() {
        Tarvo::AnalyticUAEvents::TryToSendEventYInterAdsWatchedInXHours();
    }
    static void TryToSendEventYRewardAdsWatchedInXHours() {
        Tarvo::AnalyticUAEvents::TryToSendEventYRewardAdsWatchedInXHours();
    }
    static void TryToSendEventYPlayableAdsWatchedInXHours() {
        Tarvo::AnalyticUAEvents::TryToSendEventYPlayableAdsWatchedInXHours();
    }
    static void TryToSendEventYAdsClickedInXHours() {
        Tarvo::AnalyticUAEvents::TryToSendEventYAdsClickedInXHours();
    }

    AnalyticUAEvents() = delete;
};

} // namespace Core
