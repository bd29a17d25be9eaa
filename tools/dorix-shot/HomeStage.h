#pragma once

#include "core/BaseBehaviour.h"
#include "engine/ui/Canvas.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The start screen staged for a picture, shared by the scenes of the screens and popups met from
// it: the managers set up as the boot would (singletons only come to life outside a scene build),
// the start screen under the root canvas, then the scene's steps, each at its frame.
class HomeStage final : public Core::Utils::BaseBehaviour {
public:
    using Step = std::function<void()>;

    std::string m_languageTag = "en-GB";
    // Runs once the managers exist, before the start screen is built.
    Step m_prepare;
    // Frame 0 runs right after the start screen is built.
    std::vector<std::pair<int, Step>> m_steps;
    Engine::Ref<Engine::Canvas> m_canvas;

    // The stage under that scene name: prepare, then the steps at their frames.
    static void Register(const std::string& scene, std::vector<std::pair<int, Step>> steps,
                         Step prepare = nullptr, const char* languageTag = "en-GB");

protected:
    void OnStarted() override;
    void OnFrame() override;

private:
    void RunSteps();
    int m_frame = 0;
};
