/*
 * Renders a list of notes into one mono 16-bit clip. Each note is produced sample by sample, from
 * an oscillator driven by a running phase or from filtered noise, then shaped by its envelope and
 * added to one buffer of doubles. Only the finished mix is scaled to the peak and rounded to
 * integers. The noise state runs on from note to note, so reordering noise notes changes their
 * samples.
 */
#include "engine/audio/ClipSynth.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Engine {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

double Oscillator(ClipSynth::Wave wave, double phase) {
    // phase in cycles, [0, 1)
    switch (wave) {
    case ClipSynth::Wave::SINE:
        return std::sin(TWO_PI * phase);
    case ClipSynth::Wave::TRIANGLE:
        // Rises from -1 at phase 0 to 1 at 0.5 and falls back: 0.25 and 0.75 both give 0.
        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case ClipSynth::Wave::SQUARE:
        return phase < 0.5 ? 1.0 : -1.0;
    case ClipSynth::Wave::SAW:
        return 2.0 * phase - 1.0;
    case ClipSynth::Wave::NOISE:
        break;
    }
    // NOISE has no phase; Render takes it from NextNoise instead.
    return 0.0;
}

// xorshift32: the same noise on every machine.
double NextNoise(uint32_t& state) {
    // The state must never be 0, because these shifts would then yield 0 forever.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}

double Envelope(const ClipSynth::Note& note, double t) {
    double level = 1.0;
    if (note.attack > 0.0 && t < note.attack) {
        level *= t / note.attack;
    }
    const double left = note.duration - t;
    // The fades multiply where they overlap: with attack 0.005, release 0.03 and duration 0.02,
    // the level peaks near 0.5.
    if (note.release > 0.0 && left < note.release) {
        level *= std::max(0.0, left / note.release);
    }
    if (note.decay > 0.0) {
        level *= std::exp(-t / note.decay);
    }
    return level;
}

} // namespace

std::shared_ptr<const AudioClip> ClipSynth::Render(std::string name, std::span<const Note> notes,
                                                   const Options& options) {
    const int rate = std::max(options.frequency, 1000);
    double length = options.length;
    if (length <= 0.0) {
        for (const Note& note : notes) {
            length = std::max(length, note.start + note.duration);
        }
    }
    const auto total = static_cast<size_t>(std::ceil(std::max(length, 0.0) * rate));
    std::vector<double> mix(total, 0.0);

    uint32_t noiseState = 0x9E3779B9u;
    for (const Note& note : notes) {
        if (note.duration <= 0.0 || total == 0) {
            continue;
        }
        const auto first = static_cast<int64_t>(std::llround(note.start * rate));
        const auto count = static_cast<int64_t>(std::llround(note.duration * rate));
        // Log of the frequency ratio, so pitch moves evenly: 440 to 880 passes about 622 Hz
        // halfway.
        const double glide = note.frequencyEnd > 0.0 && note.frequency > 0.0
                                 ? std::log(note.frequencyEnd / note.frequency)
                                 : 0.0;
        double filtered = 0.0;
        double phase = 0.0;
        for (int64_t i = 0; i < count; ++i) {
            int64_t at = first + i;
            if (at >= static_cast<int64_t>(total)) {
                if (!options.wrap) {
                    break;
                }
                // With 1000 samples in total, position 1050 lands on 50. A note longer than the
                // clip overlaps itself.
                at %= static_cast<int64_t>(total);
            }
            if (at < 0) {
                continue;
            }
            const double t = static_cast<double>(i) / rate;
            double frequency = note.frequency;
            if (glide != 0.0) {
                frequency *= std::exp(glide * t / note.duration);
            }
            if (note.vibratoDepth > 0.0) {
                frequency *= 1.0 + note.vibratoDepth * std::sin(TWO_PI * note.vibratoRate * t);
            }
            double value = 0.0;
            if (note.wave == Wave::NOISE) {
                // One-pole low-pass with the note's frequency as its cut-off.
                const double smoothing = 1.0 - std::exp(-TWO_PI * frequency / rate);
                filtered += smoothing * (NextNoise(noiseState) - filtered);
                value = filtered;
            } else {
                value = Oscillator(note.wave, phase);
                // Adding up phase, rather than computing it from t, keeps the wave continuous
                // while glide or vibrato changes the frequency.
                phase += frequency / rate;
                phase -= std::floor(phase);
            }
            mix[static_cast<size_t>(at)] += value * note.gain * Envelope(note, t);
        }
    }

    double loudest = 0.0;
    for (double v : mix) {
        loudest = std::max(loudest, std::abs(v));
    }
    // Only ever scales down: a loudest value of 1.8 with peak 0.9 gives 0.5, while a quieter mix
    // keeps its level.
    const double scale = loudest > options.peak && loudest > 0.0 ? options.peak / loudest : 1.0;
    std::vector<int16_t> samples(total);
    for (size_t i = 0; i < total; ++i) {
        const double v = std::clamp(mix[i] * scale, -1.0, 1.0);
        samples[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return std::make_shared<const AudioClip>(std::move(name), rate, std::move(samples));
}

} // namespace Engine
