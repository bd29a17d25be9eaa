#include "shell/AudioChannel.h"

#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace Core::Audio {

void AudioChannel::Init(std::shared_ptr<Engine::AudioMixerGroup> mixerGroup) {
    m_audioMixerGroup = std::move(mixerGroup);
    Engine::AudioSource* source = GetGameObject()->GetComponent<Engine::AudioSource>();
    if (source == nullptr) {
        source = GetGameObject()->AddComponent<Engine::AudioSource>();
    }
    source->SetOutputAudioMixerGroup(m_audioMixerGroup);
    m_audioSource = source;
}

void AudioChannel::SetLooping(bool looping, Engine::GameObject* instigator) {
    if (Engine::AudioSource* source = m_audioSource.Get()) {
        source->SetLoop(looping);
    }
    m_instigator = looping ? Engine::Ref<Engine::GameObject>(instigator) : Engine::Ref<Engine::GameObject>();
    m_hasInstigator = looping && instigator != nullptr;
}

void AudioChannel::Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping,
                        Callback callback, Engine::GameObject* instigator) {
    Engine::AudioSource* source = m_audioSource.Get();
    if (source == nullptr || !clip.audioClip || (source->IsPlaying() && !force)) {
        return;
    }
    source->SetClip(clip.audioClip);
    m_callback = std::move(callback);
    source->SetVolume(clip.volume * m_baseVolume);
    SetLooping(looping, instigator);
    // Only this play's end may run the action just stored.
    CancelCalls(&AudioChannel::OnClipEnd);
    CallLater(&AudioChannel::OnClipEnd, static_cast<float>(clip.audioClip->GetLength()));
    source->Play(delay);
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume) {
    Engine::AudioSource* source = m_audioSource.Get();
    if (source == nullptr || !clip.audioClip) {
        return;
    }
    source->PlayOneShot(clip.audioClip, volume * clip.volume);
}

void AudioChannel::Stop() {
    if (Engine::AudioSource* source = m_audioSource.Get()) {
        source->Stop();
    }
}

void AudioChannel::OnClipEnd() {
    if (m_callback) {
        // Taken out first: the action may start the next play, which stores its own.
        Callback callback = std::move(m_callback);
        m_callback = nullptr;
        callback();
    }
}

void AudioChannel::OnFrame() {
    BaseBehaviour::OnFrame();
    if (m_hasInstigator && !m_instigator) {
        m_hasInstigator = false;
        Stop();
    }
}

void AudioChannel::Pause(float time) {
    m_channelPaused = true;
    StartFade(0.0f, time);
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    StartFade(m_baseVolume, time);
}

void AudioChannel::StartFade(float target, float time) {
    Engine::AudioSource* source = m_audioSource.Get();
    if (source == nullptr) {
        return;
    }
    // A negative time would fade away from the target for ever: it counts as at once.
    if (time <= 0.0f) {
        if (target <= 0.0f) {
            source->Pause();
        } else {
            source->UnPause();
        }
        return;
    }
    RunFade(Lerp(target, time));
}

void AudioChannel::StopFade() {
    if (m_pauseFn.IsRunning()) {
        StopRoutine(m_pauseFn);
    }
    m_pauseFn = Engine::RoutineHandle();
}

void AudioChannel::RunFade(Engine::Routine fade) {
    StopFade();
    m_pauseFn = IsActiveAndEnabled() ? StartRoutine(std::move(fade)) : Engine::RoutineHandle();
}

Engine::Routine AudioChannel::Lerp(float volume, float time) {
    Engine::AudioSource* source = m_audioSource.Get();
    if (source == nullptr) {
        co_return;
    }
    // A source's volume never leaves [0, 1], so a target outside it would never be reached.
    const float target = std::clamp(volume, 0.0f, 1.0f);
    const float start = source->GetVolume();
    // A fade up always resumes the source: one paused at once keeps its volume, and a fade that
    // starts at its target would otherwise end with the source still paused.
    if (target > 0.0f) {
        source->UnPause();
    }
    while (true) {
        const float current = source->GetVolume();
        if (current == target) {
            if (target <= 0.0f) {
                source->Pause();
            }
            co_return;
        }
        const float dt = Engine::Time::DeltaTime();
        const float step = std::abs(target - start) * dt / time;
        if (dt > 0.0f) {
            // Towards the target and never past it, even when something else moved the volume
            // meanwhile (a fade that started at its target has no pace of its own: it snaps).
            const float next = target > current ? current + step : current - step;
            const bool reached = step == 0.0f || (target > current ? next >= target : next <= target);
            source->SetVolume(reached ? target : next);
        }
        co_await Engine::NextFrame{};
        source = m_audioSource.Get();
        if (source == nullptr) {
            co_return;
        }
    }
}

} // namespace Core::Audio
