#pragma once

namespace Engine {
class GameObject;
}

namespace Core::Audio {

// The "AudioManager" template: the manager with its mixer (master, music and effects groups, then a
// ring of four one-shot groups under effects), the four snapshots and the game's clip group.
class AudioManagerTemplate {
public:
    static constexpr int ONE_SHOT_CHANNELS = 4;

    // Registers the template under AudioManager::TEMPLATE_PATH.
    static void Register();
    static Engine::GameObject* Build();
};

} // namespace Core::Audio
