#pragma once

// The consent popups, the reminder widget and the toggle box they share, built from the widget kit.
class ConsentTemplates {
public:
    static void Register();

    ConsentTemplates() = delete;
};
