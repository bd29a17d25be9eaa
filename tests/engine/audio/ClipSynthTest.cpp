/*
 * Renders short note lists into clips and measures the loudest sample in chosen stretches, which
 * avoids comparing against stored audio. The tests cover repeatable output, scaling to a peak, and
 * what becomes of a note that outlasts a loop.
 */
#include "engine/audio/ClipSynth.h"
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using Engine::ClipSynth;

namespace {

int Peak(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) {
        // Widened to int before abs, because 32768, the size of the lowest sample, does not fit in
        // 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

TEST(ClipSynthTest, TheSameNotesGiveTheSameSamplesAndTheLengthOfTheLastNote) {
    const std::vector<ClipSynth::Note> notes = {
        {0.0, 0.1, 440, 0, ClipSynth::Wave::SINE, 0.5},
        {0.05, 0.15, 2000, 500, ClipSynth::Wave::NOISE, 0.5},
    };
    const auto first = ClipSynth::Render("a", notes);
    const auto second = ClipSynth::Render("b", notes);
    EXPECT_EQ(first->GetSamples(), second->GetSamples());
    EXPECT_EQ(first->GetFrequency(), ClipSynth::DEFAULT_FREQUENCY);
    // The second note starts at 0.05 s and lasts 0.15 s, so the clip ends at 0.2 s, give or take
    // one sample. Equal samples from two renders also show that the noise is repeatable.
    EXPECT_NEAR(first->GetLength(), 0.2, 1.0 / ClipSynth::DEFAULT_FREQUENCY);
    EXPECT_GT(Peak(first->GetSamples()), 1000);
}

TEST(ClipSynthTest, LoudNotesAreScaledDownToThePeakInsteadOfClipping) {
    std::vector<ClipSynth::Note> notes;
    for (int i = 0; i < 6; ++i) {
        notes.push_back({0.0, 0.2, 220.0 * (i + 1), 0, ClipSynth::Wave::SQUARE, 0.9});
    }
    ClipSynth::Options options;
    options.peak = 0.5;
    const auto clip = ClipSynth::Render("loud", notes, options);
    // Six notes at 0.9 could add up to 5.4 times full scale. A peak of 0.5 puts the loudest sample
    // near 16383; the lower bound makes sure the mix was not turned down further than needed.
    EXPECT_LE(Peak(clip->GetSamples()), 32767 / 2 + 1);
    EXPECT_GT(Peak(clip->GetSamples()), 32767 / 2 - 2);
}

TEST(ClipSynthTest, ALoopCarriesWhatRunsPastItsEndToItsStart) {
    // A note from 0.9 s to 1.1 s in a 1 s loop sounds in its last and its first tenth.
    const std::vector<ClipSynth::Note> notes = {{0.9, 0.2, 440, 0, ClipSynth::Wave::SINE, 0.5, 0.0, 0.0}};
    ClipSynth::Options options;
    options.length = 1.0;
    options.wrap = true;
    const auto looped = ClipSynth::Render("loop", notes, options);
    options.wrap = false;
    const auto cut = ClipSynth::Render("cut", notes, options);
    // Stopping ten samples short of the tenth keeps the note's very end out of the measurement.
    const size_t tenth = ClipSynth::DEFAULT_FREQUENCY / 10;
    EXPECT_EQ(looped->GetSampleCount(), static_cast<size_t>(ClipSynth::DEFAULT_FREQUENCY));
    EXPECT_GT(Peak(looped->GetSamples(), 0, tenth - 10), 10000);
    EXPECT_EQ(Peak(cut->GetSamples(), 0, tenth - 10), 0);
}

} // namespace
