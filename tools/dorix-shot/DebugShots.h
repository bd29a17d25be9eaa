#pragma once

// Scenes of the debug tools, in a build with the debug menu only:
//
//   dorix-shot --scene Shots/DebuggingPanel --frames 20 --out docs/debugging-panel.png
//   dorix-shot --scene Shots/DebugConsole --frames 20 --out docs/debug-console.png
class DebugShots {
public:
    static constexpr const char* DEBUGGING_PANEL = "Shots/DebuggingPanel";
    static constexpr const char* DEBUG_CONSOLE = "Shots/DebugConsole";

    static void Register();

    DebugShots() = delete;
};
