/*
 * Carries mission news between a card and its listeners, so that neither needs a pointer to the
 * other; the int sent with MissionRewarded is the reward amount.
 */
#pragma once

#include "core/Event.h"

// The mission cards' news.
class MissionEvents {
public:
    static inline Core::Events::Event<> MissionCompleteAnimationDone;
    static inline Core::Events::Event<> RequestedSwapMission;
    static inline Core::Events::Event<int> MissionRewarded;

    static void SendMissionCompleteAnimationDoneEvent() { MissionCompleteAnimationDone.Send(); }
    static void SendSwapMissionRequestEvent() { RequestedSwapMission.Send(); }
    static void SendMissionRewardedEventEvent(int reward) { MissionRewarded.Send(reward); }

    MissionEvents() = delete;
};
