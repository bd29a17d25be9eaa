/*
 * Drives the SDL mixer backend through its voice calls on SDL's dummy driver, so real conversion
 * and channel handling run without a device. Each test opens its own backend and is skipped if SDL
 * cannot open audio. Zero is the id for a voice that did not start, and the backend keeps a
 * converted copy of a clip beyond the voice that needed it, until ReleaseUnused is called.
 */
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using Engine::AudioBackend;
using Engine::SdlMixerAudioBackend;

namespace {

// SDL's silent audio driver: the mixer runs without a sound device.
std::unique_ptr<SdlMixerAudioBackend> OpenSilent() {
    // Has to come before Open, because SDL picks its audio driver when audio is initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return SdlMixerAudioBackend::Open();
}

TEST(SdlMixerAudioBackendTest, VoicesStartStopAndStayWithinTheChannelLimit) {
    auto backend = OpenSilent();
    if (!backend) {
        GTEST_SKIP() << "SDL audio cannot be opened here";
    }
    const auto clip =
        std::make_shared<const Engine::AudioClip>("Tone", 22050, std::vector<int16_t>(22050, 1000));
    AudioBackend::VoiceStart start;
    start.clip = clip;
    start.groupId = 7;
    start.loop = true;
    const AudioBackend::VoiceId first = backend->StartVoice(start);
    ASSERT_NE(first, 0u);
    backend->SetGroupGain(7, 0.5f);
    backend->SetVoiceVolume(first, 0.3f);
    backend->SetVoicePaused(first, true);
    backend->SetVoicePaused(first, false);
    backend->SetVoiceLooping(first, false, 0.2);
    backend->StopVoice(first);
    // A stopped voice and a voice that never was are ignored.
    backend->StopVoice(first);
    backend->SetVoiceVolume(first, 1.0f);
    backend->SetVoicePaused(12345, true);

    int started = 0;
    // The voices loop, so none ends and frees its channel during the count. With 200 attempts
    // against an upper bound of 128, some must be turned away with id 0, which shows that a full
    // mixer refuses and does not fail.
    for (int i = 0; i < 200; ++i) {
        started += backend->StartVoice(start) != 0 ? 1 : 0;
    }
    EXPECT_GT(started, 16);
    EXPECT_LE(started, 128);
    AudioBackend::VoiceStart empty;
    // A start without a clip is answered with 0 as well.
    EXPECT_EQ(backend->StartVoice(empty), 0u);
}

// Low memory: a clip no voice plays gives up its converted copy; one still playing keeps it.
TEST(SdlMixerAudioBackendTest, ReleasingUnusedKeepsOnlyTheClipsStillPlaying) {
    auto backend = OpenSilent();
    if (!backend) {
        GTEST_SKIP() << "SDL audio cannot be opened here";
    }
    AudioBackend::VoiceStart playing;
    playing.clip =
        std::make_shared<const Engine::AudioClip>("Loop", 22050, std::vector<int16_t>(22050, 1000));
    playing.loop = true;
    // The copy takes over loop = true, so this voice cannot run out by itself; StopVoice is what
    // makes its clip unused.
    AudioBackend::VoiceStart stopped = playing;
    stopped.clip = std::make_shared<const Engine::AudioClip>("Once", 22050, std::vector<int16_t>(22050, 500));
    const AudioBackend::VoiceId keep = backend->StartVoice(playing);
    const AudioBackend::VoiceId gone = backend->StartVoice(stopped);
    ASSERT_NE(keep, 0u);
    ASSERT_NE(gone, 0u);
    backend->StopVoice(gone);
    // Still two: stopping a voice does not drop the converted copy, which is left for
    // ReleaseUnused.
    EXPECT_EQ(backend->ConvertedClipCount(), 2u);
    backend->ReleaseUnused();
    EXPECT_EQ(backend->ConvertedClipCount(), 1u);
    // The released clip plays again, converted anew.
    EXPECT_NE(backend->StartVoice(stopped), 0u);
    EXPECT_EQ(backend->ConvertedClipCount(), 2u);
    backend->StopVoice(keep);
}

TEST(SdlMixerAudioBackendTest, AClipFromAFilePlaysAndADamagedOnePlaysNothing) {
    auto backend = OpenSilent();
    if (!backend) {
        GTEST_SKIP() << "SDL audio cannot be opened here";
    }
    TestSupport::TempDir dir;
    const std::string bytes = Engine::WavFile::Encode(22050, std::vector<int16_t>(2205, 1000));
    std::ofstream(dir.Path() / "good.wav", std::ios::binary) << bytes;
    // The whole file is 44 header bytes and 4410 bytes of samples. The first 100 bytes keep the
    // header intact but just 56 bytes of sound, so the damage lies in the samples.
    std::ofstream(dir.Path() / "cut.wav", std::ios::binary) << bytes.substr(0, 100);
    int warnings = 0;
    const Engine::Log::Sink previous =
        Engine::Log::SetSink([&warnings](Engine::Log::Level level, const std::string&) {
            // The comparison adds 1 for any level other than INFO.
            warnings += level != Engine::Log::Level::INFO;
        });
    AudioBackend::VoiceStart start;
    start.clip = Engine::AudioClip::FromFile("good", dir.Path() / "good.wav");
    EXPECT_NE(backend->StartVoice(start), 0u);
    start.clip = Engine::AudioClip::FromFile("cut", dir.Path() / "cut.wav");
    EXPECT_EQ(backend->StartVoice(start), 0u);
    // Started a second time to show that the damaged clip is refused again without a second
    // warning.
    EXPECT_EQ(backend->StartVoice(start), 0u);
    // The sink refers to the local counter, so it must be taken out before this function returns.
    Engine::Log::SetSink(previous);
    EXPECT_EQ(warnings, 1);
}

} // namespace
