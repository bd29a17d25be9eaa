/*
 * Passes a clip, by reference or by name, to the audio manager on the board's channel; with no
 * manager the call does nothing, so callers need no check.
 */
#include "gameplay/BoardSounds.h"

#include "shell/AudioManager.h"

void BoardSounds::Play(const Core::Audio::AudioClipReference& clip) {
    if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
        audio->PlayOneShot(clip, CHANNEL, 1.0f);
    }
}

void BoardSounds::Play(std::string_view clipName) {
    if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
        audio->PlayOneShot(clipName, CHANNEL, 1.0f);
    }
}
