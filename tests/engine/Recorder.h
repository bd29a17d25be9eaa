/*
 * Turns the hooks a behaviour receives into lines of text, so tests can compare which ones ran and
 * in what order. The overrides go through Write, which adds the label and appends to one journal
 * shared by all recorders; other test behaviours add lines with Note. A test calls Take before an
 * action to drop old lines and again after it to get the new ones.
 */
#pragma once

#include "engine/Behaviour.h"

#include <string>
#include <vector>

// A behaviour that writes every hook it gets to a shared journal as "<label>:<hook>".
class Recorder : public Engine::Behaviour {
public:
    explicit Recorder(std::string label = "r") : m_label(std::move(label)) {}

    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    static void Note(const std::string& line) { Journal().push_back(line); }
    // The journal so far, emptied.
    static std::vector<std::string> Take() {
        std::vector<std::string> lines;
        // Swapping with an empty vector hands the lines over without copying and leaves the
        // journal empty.
        lines.swap(Journal());
        return lines;
    }

    const std::string& Label() const { return m_label; }

protected:
    void Write(const char* hook) { Note(m_label + ":" + hook); }

    void OnCreated() override { Write("created"); }
    void OnStarted() override { Write("started"); }
    void OnEnabled() override { Write("enabled"); }
    void OnDisabled() override { Write("disabled"); }
    void OnFrame() override { Write("frame"); }
    void OnLateFrame() override { Write("late"); }
    void OnDestroyed() override { Write("destroyed"); }
    void OnAppPause(bool paused) override { Write(paused ? "pause:true" : "pause:false"); }
    void OnAppFocus(bool focused) override { Write(focused ? "focus:true" : "focus:false"); }
    void OnAppQuit() override { Write("quit"); }

private:
    std::string m_label;
};
