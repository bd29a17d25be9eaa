/*
 * Builds the audio manager's object in code rather than from a stored asset. The mixer groups come
 * first, because the snapshots set levels on them; then the clip group is filled from the sound
 * library, and the component that receives all of it is added last. Register hands Build over as a
 * function, and Build returns the root object that carries the manager.
 */
#include "shell/AudioManagerTemplate.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "shell/AudioManager.h"
#include "shell/GameSoundLibrary.h"

#include <string>

namespace Core::Audio {

void AudioManagerTemplate::Register() {
    Engine::Resources::RegisterTemplate(AudioManager::TEMPLATE_PATH, &AudioManagerTemplate::Build);
}

Engine::GameObject* AudioManagerTemplate::Build() {
    auto mixer = std::make_shared<Engine::AudioMixer>("DorixMixer");
    // The order of the AddGroup calls matters, since a channel's number is its group's index:
    // master 0, music 1, effects 2, one-shots 3 to 6.
    const auto master = mixer->AddGroup("Master");
    const auto music = mixer->AddGroup("Music", master);
    const auto sfx = mixer->AddGroup("SFX", master);
    std::vector<std::shared_ptr<Engine::AudioMixerGroup>> oneShots;
    for (int i = 1; i <= ONE_SHOT_CHANNELS; ++i) {
        oneShots.push_back(mixer->AddGroup("OneShot" + std::to_string(i), sfx));
    }

    Engine::AudioMixerSnapshot* all = mixer->AddSnapshot("All");
    Engine::AudioMixerSnapshot* none = mixer->AddSnapshot("None");
    none->SetLevel(*master, 0.0f);
    Engine::AudioMixerSnapshot* musicOnly = mixer->AddSnapshot("Music");
    musicOnly->SetLevel(*sfx, 0.0f);
    Engine::AudioMixerSnapshot* sfxOnly = mixer->AddSnapshot("SFX");
    sfxOnly->SetLevel(*music, 0.0f);
    // Music sits under the effects so that sounds stay clear.
    for (Engine::AudioMixerSnapshot* snapshot : {all, musicOnly}) {
        // The effects-only snapshot stays out of this loop, because 0.6 would overwrite the zero
        // just set for its music.
        snapshot->SetLevel(*music, 0.6f);
    }

    auto clips = std::make_shared<AudioClipGroup>();
    for (const std::string& name : GameSoundLibrary::Names()) {
        AudioClipReference entry;
        entry.name = name;
        entry.audioClip = GameSoundLibrary::Get(name);
        clips->audioClips.push_back(std::move(entry));
    }

    Engine::GameObject* root = Engine::GameObject::Create("AudioManager");
    AudioManager* manager = root->AddComponent<AudioManager>();
    manager->m_audioMixer = mixer;
    manager->m_audioClips = clips;
    manager->m_allSnapshot = all;
    manager->m_noneSnapshot = none;
    manager->m_musicSnapshot = musicOnly;
    manager->m_sfxSnapshot = sfxOnly;
    manager->m_oneShotGroups = oneShots;
    return root;
}

} // namespace Core::Audio
