/*
 * Gathers log text under names for the on-screen console and stops the game's clock while it is
 * shown. On start it takes the place of the engine log's sink, passing each line on to the
 * previous one, and it puts that one back when destroyed. Names and contents are two lists matched
 * by index and guarded by one mutex.
 */
#include "shell/debug/IMGUIDebug.h"

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "shell/debug/IMGUIDebugView.h"

// Slot 0 must exist from the start, since HandleLog writes to it without looking it up.
IMGUIDebug::IMGUIDebug() : m_logNames{ENGINE_LOG_NAME}, m_logContents{""} {}

void IMGUIDebug::OnStarted() {
    m_started = true;
    // The sink holds a bare pointer to this object, so OnDestroyed has to take it out again.
    m_previousSink = Engine::Log::SetSink(
        [this](Engine::Log::Level level, const std::string& text) { HandleLog(level, text); });
    m_subscribed = true;
    Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    m_view = IMGUIDebugView::Create(this);
}

void IMGUIDebug::OnDestroyed() {
    if (IMGUIDebugView* view = m_view.Get()) {
        Engine::Object::Destroy(view->GetGameObject());
    }
    // If the start never ran, m_previousSink is empty, and setting it would remove the engine's
    // own sink.
    if (m_subscribed) {
        Engine::Log::SetSink(m_previousSink);
        m_subscribed = false;
    }
}

void IMGUIDebug::HandleLog(Engine::Log::Level level, const std::string& text) {
    const char* kind = level == Engine::Log::Level::ERROR     ? "Error"
                       : level == Engine::Log::Level::WARNING ? "Warning"
                                                              : "Log";
    {
        std::lock_guard lock(m_mutex);
        // The engine's log carries no stack trace.
        m_logContents[0] += std::string(kind) + " : " + text + "\nStack Trace : " + "\n\n";
    }
    // Called after the lock is released: a sink that logs again would re-enter HandleLog and block
    // on the mutex.
    if (m_previousSink) {
        m_previousSink(level, text);
    }
}

void IMGUIDebug::Log(const std::string& name, const std::string& log) {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_logNames.size(); ++i) {
        if (m_logNames[i] == name) {
            m_logContents[i] = m_logContents[i] + "\n" + log;
            return;
        }
    }
    // New names go at the end, so an index selected earlier keeps pointing at the same log.
    m_logNames.push_back(name);
    m_logContents.push_back(log);
}

void IMGUIDebug::ToggleDisplay() {
    m_display = !m_display;
    // While the console is shown the scale is 0, so this check keeps the saved one: shown at 0.5,
    // it stores 0.5, and hiding sets 0.5 again.
    if (Engine::Time::TimeScale() != 0.0f) {
        m_timeScale = Engine::Time::TimeScale();
    }
    Engine::Time::SetTimeScale(m_display ? 0.0f : m_timeScale);
}

std::vector<std::string> IMGUIDebug::LogNames() const {
    std::lock_guard lock(m_mutex);
    return m_logNames;
}

std::string IMGUIDebug::LogContent(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_logNames.size(); ++i) {
        if (m_logNames[i] == name) {
            return m_logContents[i];
        }
    }
    return {};
}

std::vector<std::string> IMGUIDebug::TextAreas(int index) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> areas;
    if (index < 0 || index >= static_cast<int>(m_logContents.size()) || m_max <= 0) {
        return areas;
    }
    const std::string& content = m_logContents[static_cast<std::size_t>(index)];
    // With m_max at 16382, a log of 40000 gives pieces of 16382, 16382 and 7236. An m_max of 0
    // would never advance, hence the check above.
    for (std::size_t at = 0; at < content.size(); at += static_cast<std::size_t>(m_max)) {
        areas.push_back(content.substr(at, static_cast<std::size_t>(m_max)));
    }
    return areas;
}
