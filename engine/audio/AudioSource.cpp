/*
 * Tracks one main voice and a list of one-shot layers, passing changes on to the backend. The
 * backend is not asked whether a voice has ended: IsPlaying and DropEndedLayers compare stored
 * start and end times with the unscaled clock. Resume shifts those times by the length of the
 * pause. A main voice keeps its id after its clip runs out; Stop or the next Play clears it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {
namespace {

std::atomic<uint64_t> s_nextSourceId{1};

} // namespace

AudioSource::AudioSource() : m_id(s_nextSourceId.fetch_add(1)) {}

AudioSource::~AudioSource() {
    Stop();
}

double AudioSource::Now() {
    return Time::UnscaledTimeSinceStart();
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    AudioBackend& backend = Audio::GetBackend();
    if (m_mainVoice != 0) {
        backend.SetVoiceVolume(m_mainVoice, m_volume);
    }
    for (const Layer& layer : m_layers) {
        // Each layer keeps its own scale: volume 0.5 with scale 0.8 plays at 0.4.
        backend.SetVoiceVolume(layer.voice, m_volume * layer.volumeScale);
    }
}

void AudioSource::SetLoop(bool loop) {
    if (loop == m_loop) {
        return;
    }
    // Read before m_loop changes, because IsPlaying depends on it.
    const bool wasPlaying = IsPlaying();
    m_loop = loop;
    if (!wasPlaying || m_mainLength <= 0.0) {
        return;
    }
    double secondsLeft = 0.0;
    if (!loop) {
        // The clip ends at the end of the cycle it is in.
        const double elapsed = std::max(0.0, Now() - m_mainStart);
        // A 2 s clip begun 5 s ago is 1 s into its cycle: the start moves to 1 s ago and 1 s is
        // left, so IsPlaying turns false when the cycle ends.
        const double cycle = std::fmod(elapsed, m_mainLength);
        m_mainStart = Now() - cycle;
        secondsLeft = m_mainLength - cycle;
    }
    Audio::GetBackend().SetVoiceLooping(m_mainVoice, loop, secondsLeft);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    // The group id is handed over when a voice starts, so a new group applies from the next Play
    // or PlayOneShot.
    m_output = std::move(group);
}

void AudioSource::Play(uint64_t delaySamples) {
    AudioBackend& backend = Audio::GetBackend();
    if (m_mainVoice != 0) {
        backend.StopVoice(m_mainVoice);
        m_mainVoice = 0;
    }
    // Comes after the old voice is stopped, so that voice is not briefly resumed. Paused one-shots
    // do carry on.
    Resume();
    if (!m_clip) {
        return;
    }
    AudioBackend::VoiceStart start;
    start.clip = m_clip;
    start.sourceId = m_id;
    start.groupId = m_output ? m_output->GetId() : 0;
    start.volume = m_volume;
    start.loop = m_loop;
    start.delaySamples = delaySamples;
    m_mainVoice = backend.StartVoice(start);
    m_mainLength = m_clip->GetLength();
    // The delay counts in the clip's own samples: 22050 at 44100 per second puts the start 0.5 s
    // ahead. IsPlaying is already true during the delay.
    m_mainStart = Now() + static_cast<double>(delaySamples) / m_clip->GetFrequency();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) {
        return;
    }
    // Ended layers are pruned here, which keeps the list from growing with every one-shot.
    DropEndedLayers();
    AudioBackend& backend = Audio::GetBackend();
    AudioBackend::VoiceStart start;
    start.clip = clip;
    start.sourceId = m_id;
    start.groupId = m_output ? m_output->GetId() : 0;
    start.volume = m_volume * volumeScale;
    const AudioBackend::VoiceId voice = backend.StartVoice(start);
    if (voice == 0) {
        return;
    }
    if (m_paused) {
        backend.SetVoicePaused(voice, true);
    }
    // While paused the end counts from m_pausedAt, since Resume adds the whole pause. Paused at
    // 10, a 2 s clip added at 13 ends at 12; resuming at 15 adds 5, giving 17, which is 2 s after
    // the resume.
    m_layers.push_back(Layer{voice, volumeScale, (m_paused ? m_pausedAt : Now()) + clip->GetLength()});
}

void AudioSource::Stop() {
    m_paused = false;
    // With nothing started, returning here avoids creating a backend just to destroy a source.
    if (m_mainVoice == 0 && m_layers.empty()) {
        return;
    }
    AudioBackend& backend = Audio::GetBackend();
    if (m_mainVoice != 0) {
        backend.StopVoice(m_mainVoice);
        m_mainVoice = 0;
    }
    for (const Layer& layer : m_layers) {
        backend.StopVoice(layer.voice);
    }
    m_layers.clear();
}

void AudioSource::Pause() {
    // A second Pause must not overwrite m_pausedAt, or the time paused so far would be lost.
    if (m_paused) {
        return;
    }
    m_paused = true;
    m_pausedAt = Now();
    AudioBackend& backend = Audio::GetBackend();
    if (m_mainVoice != 0) {
        backend.SetVoicePaused(m_mainVoice, true);
    }
    for (const Layer& layer : m_layers) {
        backend.SetVoicePaused(layer.voice, true);
    }
}

void AudioSource::UnPause() {
    Resume();
}

void AudioSource::Resume() {
    if (!m_paused) {
        return;
    }
    m_paused = false;
    const double pausedFor = Now() - m_pausedAt;
    m_mainStart += pausedFor;
    AudioBackend& backend = Audio::GetBackend();
    if (m_mainVoice != 0) {
        backend.SetVoicePaused(m_mainVoice, false);
    }
    for (Layer& layer : m_layers) {
        layer.end += pausedFor;
        backend.SetVoicePaused(layer.voice, false);
    }
}

bool AudioSource::IsPlaying() const {
    // A clip of length 0 never counts as playing, even when looping.
    if (m_mainVoice == 0 || m_paused || m_mainLength <= 0.0) {
        return false;
    }
    return m_loop || Now() < m_mainStart + m_mainLength;
}

void AudioSource::DropEndedLayers() {
    // Ends are not shifted until Resume, so comparing them now would drop layers that still have
    // sound left.
    if (m_paused) {
        return;
    }
    const double now = Now();
    std::erase_if(m_layers, [now](const Layer& layer) { return layer.end <= now; });
}

} // namespace Engine
