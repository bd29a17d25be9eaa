/*
 * Keeps the newest log lines in a fixed ring and rewrites one label with all of them whenever a
 * line is added. The static entry point forwards to the instance created last, so a line logged
 * while there is none is dropped. Pressing and releasing only play animator states and leave the
 * ring alone.
 */
#include "shell/debug/MiniDebugConsole.h"

#include "engine/GameObject.h"

namespace {
const char* ColorName(MiniDebugConsole::DebugColor color) {
    switch (color) {
    case MiniDebugConsole::DebugColor::lime:
        return "lime";
    case MiniDebugConsole::DebugColor::red:
        return "red";
    case MiniDebugConsole::DebugColor::blue:
        return "blue";
    case MiniDebugConsole::DebugColor::white:
        break;
    }
    return "white";
}
} // namespace

void MiniDebugConsole::OnCreated() {
    s_currentInstance = this;
    // AddLine takes its indices modulo this size, so a size of zero would divide by zero there.
    if (m_bufferSize < 1) {
        m_bufferSize = 1;
    }
    m_buffer.assign(static_cast<std::size_t>(m_bufferSize), std::string());
    m_animator = GetGameObject()->GetComponent<Engine::Animator>();
    if (m_text.Get() == nullptr) {
        m_text = GetGameObject()->GetComponent<Engine::Text>();
    }
    if (Engine::Text* text = m_text.Get()) {
        text->SetText("");
    }
}

void MiniDebugConsole::OnDestroyed() {
    // A console created later may already have taken over, and its pointer must survive the end of
    // this one.
    if (s_currentInstance == this) {
        s_currentInstance = nullptr;
    }
}

void MiniDebugConsole::Log(const std::string& debugString, DebugColor color) {
    if (s_currentInstance == nullptr) {
        return;
    }
    std::string line = debugString;
    if (color != DebugColor::white) {
        line = std::string("<color=") + ColorName(color) + ">" + debugString + "</color>";
    }
    s_currentInstance->AddLine(line);
}

void MiniDebugConsole::AddLine(const std::string& line) {
    m_buffer[static_cast<std::size_t>(m_head)] = std::to_string(m_linecounter) + ">" + line;
    m_head = (m_head + 1) % m_bufferSize;
    ++m_linecounter;
    std::string joined;
    for (int i = 0; i < m_bufferSize; ++i) {
        const std::string& slot = m_buffer[static_cast<std::size_t>((m_head + i) % m_bufferSize)];
        // A written slot starts with its number, so an empty one has not been used yet.
        if (slot.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += "\n";
        }
        joined += slot;
    }
    if (Engine::Text* text = m_text.Get()) {
        text->SetText(joined);
    }
}

void MiniDebugConsole::OnPressedDown() {
    if (Engine::Animator* animator = m_animator.Get()) {
        animator->Play("Intro");
    }
}

void MiniDebugConsole::OnPressedUp() {
    if (Engine::Animator* animator = m_animator.Get()) {
        animator->Play("Outro");
    }
}
