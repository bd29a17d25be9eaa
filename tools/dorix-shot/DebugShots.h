#pragma once

// Scenes of the debug tools, in a build with the debug menu only:
//
//   dorix-shot --scene Shots/DebuggingPanel --frames 20 --out docs/debugging-panel.png
class DebugShots {
public:
    static constexpr const char* DEBUGGING_PANEL = "Shots/DebuggingPanel";

    static void Register();

    DebugShots() = delete;
};
