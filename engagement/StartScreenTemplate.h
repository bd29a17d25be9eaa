#pragma once

// The start screen's template (with the popups it opens): mode selection and best score, the two
// play buttons, settings, rating and quit.
class StartScreenTemplate {
public:
    static void Register();

    StartScreenTemplate() = delete;
};
