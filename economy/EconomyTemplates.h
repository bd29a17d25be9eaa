#pragma once

// The templates of the economy's widgets and popups, under the paths the game opens them by.
class EconomyTemplates {
public:
    static void Register();

    EconomyTemplates() = delete;
};
