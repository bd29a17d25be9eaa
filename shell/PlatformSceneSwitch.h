#pragma once

#include "core/BaseBehaviour.h"

#include <string>

// The launch scene's only job: load the main scene on its first frame.
class PlatformSceneSwitch : public Core::Utils::BaseBehaviour {
public:
    std::string m_mainScene;
    std::string m_webGLScene;

protected:
    void OnStarted() override;
};
