/*
 * Runs the base start-up, then loads the scene named by m_mainScene.
 */
#include "shell/PlatformSceneSwitch.h"

#include "engine/SceneManager.h"

void PlatformSceneSwitch::OnStarted() {
    BaseBehaviour::OnStarted();
    Engine::SceneManager::LoadScene(m_mainScene);
}
