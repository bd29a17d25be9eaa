/*
 * Lets callers log without holding a console: the static call finds the current instance, which
 * owns the ring and writes the label.
 */
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

// A ring of the last lines, numbered, in a text label.
class MiniDebugConsole : public Engine::Behaviour {
public:
    enum class DebugColor { white = 0, lime = 1, red = 2, blue = 3 };

    static void Log(const std::string& debugString, DebugColor color = DebugColor::white);
    static MiniDebugConsole* Current() { return s_currentInstance; }

    void OnPressedDown();
    void OnPressedUp();
    void OntestPressed() {}

    // Sizes the ring in OnCreated; changed later, it would no longer match the vector AddLine
    // indexes with it.
    int m_bufferSize = 26;
    Engine::Ref<Engine::Text> m_text;
    std::vector<std::string> m_buffer;
    // The slot the next line is written to.
    int m_head = 0;
    // Counts on past the ring's size, so the numbers shown keep rising.
    int m_linecounter = 1;
    Engine::Ref<Engine::Animator> m_animator;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void AddLine(const std::string& line);

    static inline MiniDebugConsole* s_currentInstance = nullptr;
};
