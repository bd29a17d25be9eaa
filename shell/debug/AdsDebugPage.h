#pragma once

#include "shell/debug/OvantisDebugPage.h"

// The advertising page: its title and frame time only.
class AdsDebugPage : public OvantisDebugPage {
public:
    void AddFunctionButtonsToList() override {}
    void AddTextStringsToList() override {}

    void LoadBanner() {}
    void DestroyBanner() {}
    void ShowInterstitial() {}
    void ShowReward() {}
};
