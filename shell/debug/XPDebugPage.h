#pragma once

#include "shell/debug/OvantisDebugPage.h"

// The experience page.
class XPDebugPage : public OvantisDebugPage {
public:
    void AddFunctionButtonsToList() override;
    void AddTextStringsToList() override {}

    void GiveXP();
    // The cosmetic item list it walks belongs to the item theme manager, which is not built yet.
    void UnlockAllItems() {}
};
