#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Log.h"
#include "engine/Ref.h"

#include <mutex>
#include <string>
#include <vector>

// Named logs for an on-screen console; log 0 gathers the engine's own log lines. Showing the console
// stops the game's clock and hiding it restores the time scale it had.
class IMGUIDebugView;

class IMGUIDebug : public Core::Utils::BaseBehaviour {
public:
    static constexpr int TOGGLE_WIDTH = 25;
    static constexpr const char* ENGINE_LOG_NAME = "Engine";

    IMGUIDebug();

    void Log(const std::string& name, const std::string& log);
    // The toggle button at the right edge.
    void ToggleDisplay();

    bool IsDisplayed() const { return m_display; }
    // The drawing; none until started, or without a canvas to draw on.
    IMGUIDebugView* GetView() const { return m_view.Get(); }
    std::vector<std::string> LogNames() const;
    // Empty for an unknown name.
    std::string LogContent(const std::string& name) const;
    // The selected log cut into text areas of at most m_max characters.
    std::vector<std::string> TextAreas(int index) const;

    bool m_started = false;
    int m_indexToShow = -1;
    int m_max = 16382;
    float m_scrollPosition = 0.0f;
    float m_timeScale = 1.0f;

protected:
    void OnStarted() override;
    void OnDestroyed() override;

private:
    void HandleLog(Engine::Log::Level level, const std::string& text);

    // The engine's log may write from any thread.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_logNames;
    std::vector<std::string> m_logContents;
    bool m_display = false;
    bool m_subscribed = false;
    Engine::Log::Sink m_previousSink;
    Engine::Ref<IMGUIDebugView> m_view;
};
