#pragma once

// The popups of the home screen: settings, the what's-new announcements, the daily roll and the
// rating prompt.
class EngagementTemplates {
public:
    static void Register();

    EngagementTemplates() = delete;
};
