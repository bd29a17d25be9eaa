#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Engine {

class AudioClip;

// Makes clips from a list of notes, so the game can ship sounds without sound files. Rendering is
// plain arithmetic on the notes (noise comes from a fixed generator), so a list always gives the
// same samples.
class ClipSynth {
public:
    static constexpr int DEFAULT_FREQUENCY = 22050;

    enum class Wave : uint8_t { SINE, TRIANGLE, SQUARE, SAW, NOISE };

    struct Note {
        // Seconds from the start of the clip.
        double start = 0.0;
        double duration = 0.1;
        // Hz; for NOISE the cut-off of its low-pass filter.
        double frequency = 440.0;
        // > 0: glides (exponentially) to this frequency over the note.
        double frequencyEnd = 0.0;
        Wave wave = Wave::SINE;
        double gain = 0.5;
        // Linear fade in and fade out at the note's edges, seconds.
        double attack = 0.005;
        double release = 0.03;
        // > 0: exponential decay time constant, seconds (plucks, bells); 0 holds the level.
        double decay = 0.0;
        // Vibrato: rate in Hz, depth as a fraction of the frequency.
        double vibratoRate = 0.0;
        double vibratoDepth = 0.0;
    };

    struct Options {
        int frequency = DEFAULT_FREQUENCY;
        // Seconds; 0 takes the end of the last note.
        double length = 0.0;
        // A loop: what runs past the end continues at the start, so the loop has no seam.
        bool wrap = false;
        // The loudest sample is scaled down to this when it is above it.
        double peak = 0.9;
    };

    static std::shared_ptr<const AudioClip> Render(std::string name, std::span<const Note> notes,
                                                   const Options& options);
    static std::shared_ptr<const AudioClip> Render(std::string name, std::span<const Note> notes) {
        return Render(std::move(name), notes, Options{});
    }
};

} // namespace Engine
