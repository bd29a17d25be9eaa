#pragma once

// The UI showcase: one screen with a panel, a title, a wrapped paragraph, an Arabic line, a button
// in each of its three states, switches, a scroll list and a grid of dice tiles. Registered as a
// template (under a canvas, it fills it) and as a scene (a canvas with the template in it).
class UIDemo {
public:
    static constexpr const char* TEMPLATE_PATH = "Demo/UIShowcase";
    static constexpr const char* SCENE_NAME = "UIDemo";

    static void Register();

    UIDemo() = delete;
};
