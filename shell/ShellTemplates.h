#pragma once

// The shell's templates: the generic popups and the loading widgets, each under the exact path the
// game opens it by.
class ShellTemplates {
public:
    static void Register();

    ShellTemplates() = delete;
};
