#pragma once

// The start screen's template, under the start screen's name: the title over three dice, Play and
// Quit.
class StartScreenTemplate {
public:
    static void Register();

    StartScreenTemplate() = delete;
};
