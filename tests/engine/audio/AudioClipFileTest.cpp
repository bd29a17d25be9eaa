/*
 * Takes clips from WAV files on disk, from a faithful round trip to damaged input, and then opens
 * audio where no driver works. Each failure must leave the game running in silence and be logged
 * once, so the tests gather the engine's log lines and look at their number, level and text. Files
 * live in a temporary directory, and the log sink and the driver variable are put back before a
 * test ends.
 */
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Engine::AudioClip;
using Engine::Log;
using Engine::WavFile;

// Every engine log line while it lives.
class Lines {
public:
    Lines() {
        // The sink holds a pointer to this object, so the object must not be copied or moved and
        // has to outlive the sink. The destructor puts the earlier sink back, which means nested
        // instances must end in reverse order.
        m_previous = Log::SetSink([this](Log::Level level, const std::string& text) {
            m_lines.push_back({level, text});
        });
    }
    ~Lines() { Log::SetSink(m_previous); }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    int Count(Log::Level level) const {
        int count = 0;
        for (const auto& line : m_lines) {
            count += line.first == level ? 1 : 0;
        }
        return count;
    }
    const std::vector<std::pair<Log::Level, std::string>>& All() const { return m_lines; }

private:
    Log::Sink m_previous;
    std::vector<std::pair<Log::Level, std::string>> m_lines;
};

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Both ends of the 16-bit range are here, so a sign or scaling mistake in the round trip would
// show.
const std::vector<int16_t> SAMPLES = {0, 1000, -1000, 32767, -32768, 7};

TEST(AudioClipFileTest, AClipFromAFileHasTheSamplesWritten) {
    TestSupport::TempDir dir;
    const AudioClip made("Tone", 22050, SAMPLES);
    ASSERT_TRUE(WavFile::Write(dir.Path() / "Tone.wav", made));
    Lines lines;
    const auto clip = AudioClip::FromFile("Tone", dir.Path() / "Tone.wav");
    EXPECT_EQ(clip->GetFrequency(), 22050);
    EXPECT_EQ(clip->GetSampleCount(), SAMPLES.size());
    EXPECT_DOUBLE_EQ(clip->GetLength(), static_cast<double>(SAMPLES.size()) / 22050);
    EXPECT_EQ(clip->GetSamples(), SAMPLES);
    EXPECT_TRUE(lines.All().empty());
}

TEST(AudioClipFileTest, AMissingOrDamagedFileIsReportedOnceAndPlaysSilence) {
    TestSupport::TempDir dir;
    // Six samples take 12 bytes after a 44-byte header, 56 in all. Cutting to 44 leaves a header
    // that still announces six samples; dropping 3 bytes leaves 9 of the 12, and the announced
    // count stays six.
    const std::string good = WavFile::Encode(22050, SAMPLES);
    std::string stereo = good;
    // Byte 22 is the low byte of the channel count in a WAV header, so this turns mono into stereo
    // and changes nothing else.
    stereo[22] = 2;
    const struct {
        const char* name;
        std::string bytes; // empty: no file at all
        std::size_t length;
    } cases[] = {
        {"missing", "", 0},
        {"not a sound", "hello, this is text and no sound at all", 0},
        {"stereo", stereo, 0},
        {"header only", good.substr(0, 44), SAMPLES.size()},
        {"samples cut short", good.substr(0, good.size() - 3), SAMPLES.size()},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.Path() / (std::string(c.name) + ".wav");
        if (!c.bytes.empty()) {
            WriteBytes(file, c.bytes);
        }
        Lines lines;
        const auto clip = AudioClip::FromFile(c.name, file);
        // The header promises what it promises; a source keeps its time, in silence.
        EXPECT_EQ(clip->GetSampleCount(), c.length) << c.name;
        // Asking again and again must not log again: the count checked below covers the load and
        // all three rounds together.
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(clip->GetSamples().empty()) << c.name;
            (void)clip->GetLength();
        }
        EXPECT_EQ(lines.Count(Log::Level::WARNING), 1) << c.name;
        EXPECT_EQ(lines.Count(Log::Level::ERROR), 0) << c.name;
        ASSERT_FALSE(lines.All().empty());
        EXPECT_NE(lines.All().front().second.find(c.name), std::string::npos) << lines.All().front().second;
    }
}

TEST(AudioClipFileTest, WithoutASoundDeviceTheGameSaysOnceThatSoundIsOffAndPlaysSilently) {
    // A driver that cannot open stands for a machine without a sound device.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    const std::string kept = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "dorix-no-such-driver", 1);
    Lines lines;
    std::unique_ptr<Engine::AudioBackend> backend = Engine::Audio::OpenDeviceOrSilence();
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would pass the bad driver name on to later tests.
    if (before != nullptr) {
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->GetName(), "null");
    ASSERT_EQ(lines.All().size(), 1u);
    EXPECT_EQ(lines.All().front().first, Log::Level::INFO);
    EXPECT_NE(lines.All().front().second.find("sound is off"), std::string::npos)
        << lines.All().front().second;

    Engine::AudioBackend::VoiceStart start;
    start.clip = std::make_shared<const AudioClip>("Tone", 22050, SAMPLES);
    // The silent backend still hands out a non-zero voice id, so callers can treat it like a
    // working device.
    EXPECT_NE(backend->StartVoice(start), 0u);
}

} // namespace
