#pragma once

// The promotion interstitial and the in-screen promotion slot, built from the widget kit.
class CrossPromotionTemplates {
public:
    static void Register();

    CrossPromotionTemplates() = delete;
};
