/*
 * Plays sources against a backend that makes no sound but records every voice, then reads those
 * records back. Time comes from the test world's frames, so a clip ends when enough frames have
 * run and not when a device reports it. The backend and the listener volume belong to the Audio
 * class and are shared by the whole process; the fixture replaces the backend for each test, while
 * a test that changes the listener volume has to put it back itself. Volumes multiply along the
 * way: source, one-shot scale, group chain, listener.
 */
#include "engine/audio/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/TestWorld.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/NullAudioBackend.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Engine;

namespace {

// One second at 100 samples a second: easy to count on the 1/60 s frame clock.
std::shared_ptr<const AudioClip> Clip(const char* name, double seconds = 1.0) {
    // The sample count is the length times 100, so half a second is 50 samples. They are all zero
    // because just the length matters here.
    return std::make_shared<const AudioClip>(name, 100,
                                             std::vector<int16_t>(static_cast<size_t>(seconds * 100), 0));
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The world is a member and so exists before this body creates an object in it. The backend
    // goes in before the source, so anything the source plays reaches the recorder.
    AudioSourceTest() {
        Audio::SetBackend(std::make_unique<NullAudioBackend>());
        m_source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    ~AudioSourceTest() override { Audio::SetBackend(nullptr); }

    // Works while the installed backend is the null one; the pointer is not checked. References
    // taken through it end when the backend is replaced.
    NullAudioBackend& Backend() const { return *Audio::GetNullBackend(); }
    const NullAudioBackend::Voice& Voice(AudioBackend::VoiceId id) const { return *Backend().FindVoice(id); }

    TestWorld m_world;
    AudioSource* m_source = nullptr;
};

TEST_F(AudioSourceTest, PlayLastsTheClipsLengthOnTheFrameClockAndARestartStopsTheOldVoice) {
    m_source->SetClip(Clip("Beep"));
    m_source->Play();
    const AudioBackend::VoiceId first = m_source->GetMainVoice();
    ASSERT_NE(first, 0u);
    m_world.RunSeconds(0.5);
    EXPECT_TRUE(m_source->IsPlaying());
    // The restart comes at 0.5 s, so the end moves from 1.0 s to 1.5 s. The checks at 1.4 s and
    // 1.6 s stand on either side of it.
    m_source->Play();
    EXPECT_TRUE(Voice(first).stopped);
    m_world.RunSeconds(0.9);
    EXPECT_TRUE(m_source->IsPlaying());
    m_world.RunSeconds(0.2);
    EXPECT_FALSE(m_source->IsPlaying());
}

TEST_F(AudioSourceTest, ALoopSwitchedOffEndsWithTheCycleItIsIn) {
    m_source->SetClip(Clip("Hum"));
    m_source->SetLoop(true);
    m_source->Play();
    m_world.RunSeconds(2.5);
    EXPECT_TRUE(m_source->IsPlaying());
    // At 2.5 s the third cycle is half done and runs out at 3.0 s: still playing at 2.9 s,
    // finished at 3.1 s.
    m_source->SetLoop(false);
    EXPECT_FALSE(Voice(m_source->GetMainVoice()).loop);
    m_world.RunSeconds(0.4);
    EXPECT_TRUE(m_source->IsPlaying());
    m_world.RunSeconds(0.2);
    EXPECT_FALSE(m_source->IsPlaying());
}

TEST_F(AudioSourceTest, APauseHoldsTheClipAndItsLayersAndMovesTheirEnd) {
    m_source->SetClip(Clip("Long"));
    m_source->Play();
    m_source->PlayOneShot(Clip("Layer", 0.5), 0.5f);
    const auto voices = Backend().VoicesOfSource(m_source->GetId());
    ASSERT_EQ(voices.size(), 2u);
    m_world.RunSeconds(0.5);
    m_source->Pause();
    EXPECT_FALSE(m_source->IsPlaying());
    EXPECT_TRUE(voices[0]->paused);
    EXPECT_TRUE(voices[1]->paused);
    // Half the clip is left at the pause, and these three seconds must not use it up. After
    // UnPause it still plays at 0.4 s and is over at 0.6 s.
    m_world.RunSeconds(3.0);
    m_source->UnPause();
    EXPECT_FALSE(voices[0]->paused);
    m_world.RunSeconds(0.4);
    EXPECT_TRUE(m_source->IsPlaying());
    m_world.RunSeconds(0.2);
    EXPECT_FALSE(m_source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerWithoutStoppingTheClipAndFollowTheVolume) {
    m_source->SetClip(Clip("Music", 4.0));
    m_source->SetVolume(0.8f);
    m_source->Play();
    m_source->PlayOneShot(Clip("Ping"), 0.5f);
    m_source->PlayOneShot(Clip("Pong"), 2.0f);
    const auto voices = Backend().VoicesOfSource(m_source->GetId());
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_FALSE(voices[0]->stopped);
    // A one-shot's volume is the source's times its own scale: 0.8 * 0.5 = 0.4. After the source
    // is clamped from 3.0 to 1.0, the same voice goes to 0.5 while it plays.
    EXPECT_FLOAT_EQ(voices[1]->volume, 0.4f);
    m_source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(m_source->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(voices[0]->volume, 1.0f);
    EXPECT_FLOAT_EQ(voices[1]->volume, 0.5f);
    m_source->Stop();
    for (const auto* voice : voices) {
        EXPECT_TRUE(voice->stopped) << voice->clipName;
    }
    EXPECT_FALSE(m_source->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectSilencesEverythingItPlays) {
    m_source->SetClip(Clip("Loop"));
    m_source->SetLoop(true);
    m_source->Play();
    m_source->PlayOneShot(Clip("Ping"));
    // The id is copied first because m_source dangles once its object is destroyed; the backend
    // can still find the voices by id.
    const uint64_t id = m_source->GetId();
    Object::DestroyImmediate(m_source->GetGameObject());
    m_world.RunFrames(1);
    for (const auto* voice : Backend().VoicesOfSource(id)) {
        EXPECT_TRUE(voice->stopped) << voice->clipName;
    }
}

TEST_F(AudioSourceTest, ASnapshotGivesEachGroupItsLevelTimesItsParents) {
    AudioMixer mixer("Mixer");
    const auto master = mixer.AddGroup("Master");
    const auto music = mixer.AddGroup("Music", master);
    const auto sfx = mixer.AddGroup("SFX", master);
    AudioMixerSnapshot* quiet = mixer.AddSnapshot("Quiet");
    // A group's gain is its own level times those of its parents, and a group the snapshot leaves
    // out counts as 1. Under Quiet, Music gets 0.5 * 0.5 = 0.25 and SFX 1 * 0.5 = 0.5; under None,
    // the silent Master takes both to 0.
    quiet->SetLevel(*master, 0.5f);
    quiet->SetLevel(*music, 0.5f);
    AudioMixerSnapshot* none = mixer.AddSnapshot("None");
    none->SetLevel(*master, 0.0f);

    EXPECT_EQ(mixer.FindMatchingGroups("").size(), 3u);
    EXPECT_EQ(mixer.FindMatchingGroups("Master/SFX").front(), sfx);
    EXPECT_FLOAT_EQ(mixer.GetEffectiveGain(*music), 1.0f);

    m_source->SetOutputAudioMixerGroup(sfx);
    m_source->SetClip(Clip("Beep"));
    m_source->Play();
    const NullAudioBackend::Voice& voice = Voice(m_source->GetMainVoice());
    // A transition of zero seconds takes effect at once, so no frames have to run before the gains
    // are read.
    quiet->TransitionTo(0.0f);
    EXPECT_EQ(mixer.GetCurrentSnapshot(), quiet);
    EXPECT_FLOAT_EQ(Backend().GroupGain(music->GetId()), 0.25f);
    EXPECT_FLOAT_EQ(Backend().EffectiveVolume(voice), 0.5f);
    none->TransitionTo(0.0f);
    EXPECT_FLOAT_EQ(Backend().EffectiveVolume(voice), 0.0f);
    EXPECT_FLOAT_EQ(Backend().GroupGain(music->GetId()), 0.0f);
}

TEST_F(AudioSourceTest, FireAndForgetPlaysOutsideEveryGroup) {
    Audio::PlayClipAtPoint(Clip("Pop"), AudioPoint{1, 2, 3}, 0.7f);
    // A null clip starts no voice, so the list below holds just the first call's.
    Audio::PlayClipAtPoint(nullptr, AudioPoint{});
    ASSERT_EQ(Backend().Voices().size(), 1u);
    EXPECT_EQ(Backend().Voices()[0].groupId, 0u);
    EXPECT_EQ(Backend().Voices()[0].sourceId, 0u);
    EXPECT_FLOAT_EQ(Backend().Voices()[0].volume, 0.7f);
}

} // namespace

namespace {

TEST_F(AudioSourceTest, TheListenerVolumeScalesEveryVoiceAndOutlivesAReplacedBackend) {
    m_source->SetClip(Clip("Beep"));
    m_source->SetVolume(0.5f);
    m_source->Play();
    Audio::SetListenerVolume(0.0f);
    EXPECT_EQ(Backend().EffectiveVolume(Voice(m_source->GetMainVoice())), 0.0f);
    Audio::SetListenerVolume(2.0f);
    EXPECT_EQ(Audio::ListenerVolume(), 1.0f) << "kept between 0 and 1";
    EXPECT_FLOAT_EQ(Backend().EffectiveVolume(Voice(m_source->GetMainVoice())), 0.5f);
    Audio::SetListenerVolume(0.25f);
    // The old backend's voices go with it, so nothing after this looks up the source's voice.
    Audio::SetBackend(std::make_unique<NullAudioBackend>());
    EXPECT_FLOAT_EQ(Backend().MasterGain(), 0.25f) << "a new backend starts at the listener's volume";
    // The listener volume outlives the backend, and the fixture does not reset it. Left at 0.25,
    // it would make later tests in this process quieter.
    Audio::SetListenerVolume(1.0f);
}

} // namespace
