#pragma once

// The promotion placements the back end names and the game asks for.
class CrossPromotionLocations {
public:
    static constexpr const char* AMBIENT = "Ambient";
    static constexpr const char* INTERSTITIAL = "Interstitial";
    static constexpr const char* BOOT_INTERS = "Boot";
    static constexpr const char* SETTINGS = "Settings Popup";
    static constexpr const char* BANNER = "Banner";
    static constexpr const char* FEATURE = "Feature";

    CrossPromotionLocations() = delete;
};
