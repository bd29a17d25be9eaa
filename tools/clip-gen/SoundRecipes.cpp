/*
 * Keeps one recipe per sound name and renders a sound on request. A recipe is a function that
 * writes notes into a Score, whose methods turn a gesture such as a pluck or a bell into one or
 * more synth notes. RenderSound looks the name up, lets the recipe fill an empty score, and passes
 * the notes with the recipe's options to ClipSynth. Times are seconds from the start of the clip,
 * not from the previous note, so calls may come in any order.
 */
#include "tools/clip-gen/SoundRecipes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"
#include "shell/AudioClipGroup.h"
#include "shell/GameSoundLibrary.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ClipGen {
namespace {

using Core::Audio::AudioClipGroup;
using Core::Audio::GameSoundLibrary;
using Engine::ClipSynth;
using Note = ClipSynth::Note;
using Wave = ClipSynth::Wave;

// Equal temperament: note 69 is 440 Hz and twelve steps double the frequency, so 81 gives 880 Hz
// and 57 gives 220 Hz.
double Hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// MIDI note numbers of the notes used below.
constexpr double C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71;
// An octave is 12 steps, so C5 is C4 + 12. Notes without a constant are written as numbers, such
// as 63 in GameOver or D6 + 12 = 98 in TenMadePhase5_5.
constexpr double C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83;
constexpr double C6 = 84, D6 = 86, E6 = 88, G6 = 91, A6 = 93, C7 = 96;
constexpr double A2 = 45, C3 = 48, F2 = 41, G2 = 43, A3 = 57, F3 = 53, G3 = 55, B3 = 59;

// A small vocabulary of sounds that a clip is written in.
class Score {
public:
    // Public because some recipes push a note themselves when no method below offers the values
    // they need.
    std::vector<Note> notes;

    // A soft plucked note: a triangle that dies away, with a quieter octave below for body.
    Score& Pluck(double t, double midi, double gain = 0.35, double length = 0.35) {
        // The ninth value grows with the length, 0.1225 for the default 0.35, so a longer pluck
        // also dies away more slowly.
        Add({t, length, Hz(midi), 0, Wave::TRIANGLE, gain, 0.003, 0.05, length * 0.35});
        // Twelve steps down halves the frequency: C5 at about 523 Hz gets a body at about 262 Hz.
        Add({t, length, Hz(midi - 12), 0, Wave::SINE, gain * 0.35, 0.003, 0.05, length * 0.3});
        // Returning the score lets a recipe chain its calls.
        return *this;
    }
    // A bell: a sine with two fast-fading overtones.
    Score& Chime(double t, double midi, double gain = 0.3, double length = 0.9) {
        const double f = Hz(midi);
        Add({t, length, f, 0, Wave::SINE, gain, 0.002, 0.1, length * 0.4});
        // The overtones are both quieter and shorter than the base. With the default gain 0.3 and
        // length 0.9, the second harmonic has gain 0.09 for 0.54 seconds and the third 0.036 for
        // 0.36 seconds.
        Add({t, length * 0.6, f * 2.0, 0, Wave::SINE, gain * 0.3, 0.002, 0.05, length * 0.15});
        Add({t, length * 0.4, f * 3.0, 0, Wave::SINE, gain * 0.12, 0.002, 0.03, length * 0.08});
        return *this;
    }
    // A plain beep. It takes hertz where Pluck and Chime take a note number, so a constant such as
    // C5 passed here would mean 72 Hz.
    Score& Blip(double t, double hz, double gain = 0.3, double length = 0.08) {
        Add({t, length, hz, 0, Wave::SINE, gain, 0.002, 0.02, length * 0.4});
        return *this;
    }
    // A short tap: a burst of filtered noise with a high tick in it.
    Score& Click(double t, double gain = 0.3, double brightness = 5000) {
        // In a noise note the frequency is that of the filter, so a higher brightness gives a
        // sharper tap.
        Add({t, 0.02, brightness, 0, Wave::NOISE, gain, 0.0005, 0.008, 0.005});
        // The tick follows the brightness: 2000 Hz for the default 5000.
        Add({t, 0.025, brightness * 0.4, 0, Wave::SINE, gain * 0.5, 0.0005, 0.01, 0.006});
        return *this;
    }
    // A tone that slides between two frequencies in hertz. The second argument is a length, not an
    // end time: Glide(0.12, 0.18, ...) ends at 0.3.
    Score& Glide(double t, double length, double fromHz, double toHz, double gain = 0.3,
                 Wave wave = Wave::SINE) {
        Add({t, length, fromHz, toHz, wave, gain, 0.01, length * 0.3, 0});
        return *this;
    }
    // Air moving: noise whose filter opens or closes.
    Score& Whoosh(double t, double length, double fromCut, double toCut, double gain = 0.4) {
        // The two times after the gain are shares of the length, 0.16 and 0.2 for a whoosh of 0.4
        // seconds, so together they fit into a whoosh of any length.
        Add({t, length, fromCut, toCut, Wave::NOISE, gain, length * 0.4, length * 0.5, 0});
        return *this;
    }
    // A low hit: a sine falling from 140 to 45 Hz under a brief burst of noise at half its gain.
    // Its length is fixed; a recipe chooses only the start and the loudness.
    Score& Thud(double t, double gain = 0.6) {
        Add({t, 0.3, 140, 45, Wave::SINE, gain, 0.002, 0.1, 0.12});
        Add({t, 0.08, 500, 0, Wave::NOISE, gain * 0.5, 0.001, 0.05, 0.03});
        return *this;
    }
    // A held background tone made of two voices slightly out of tune. The factor 1.003 puts the
    // second at 441.32 Hz against 440 for A4, which makes the pair beat slowly, a little over once
    // a second.
    Score& Pad(double t, double length, double midi, double gain = 0.08) {
        Add({t, length, Hz(midi), 0, Wave::TRIANGLE, gain, 0.4, 0.6, 0, 4.5, 0.002});
        Add({t, length, Hz(midi) * 1.003, 0, Wave::SINE, gain * 0.8, 0.5, 0.6, 0});
        return *this;
    }
    // A run of evenly spaced clicks. The first falls on t and the last one step before t + length,
    // so a looped rattle does not double its first tap: 7 taps in 0.35 seconds start at 0, 0.05
    // and so on up to 0.3. With no taps nothing is added.
    Score& Rattle(double t, double length, int taps, double gain = 0.22) {
        for (int i = 0; i < taps; ++i) {
            const double at = t + length * i / taps;
            // Loudness and brightness vary by fixed arithmetic, so a rattle comes out the same at
            // every build. The gain factors run 0.7, 0.85, 1.0, 0.775, 0.925 and the brightness
            // 3000, 4200, 3400, 4600, 3800, then both repeat after five taps.
            Click(at, gain * (0.7 + 0.3 * ((i * 7) % 5) / 4.0), 3000 + 400 * ((i * 3) % 5));
        }
        return *this;
    }

private:
    void Add(const Note& note) { notes.push_back(note); }
};

// The name is kept as a pointer, so it must outlive the table, as literals do. Recipes that leave
// out the options get the synth's defaults; the looping ones pass Loop.
struct Recipe {
    const char* name;
    std::function<void(Score&)> write;
    ClipSynth::Options options{};
};

// The length must equal the period that the recipe's notes are written for, or the repeat falls
// out of step with them.
ClipSynth::Options Loop(double length) {
    ClipSynth::Options options;
    options.length = length;
    options.wrap = true;
    return options;
}

// Builds the whole table without rendering anything; the functions run only when RenderSound picks
// them. A name added to the sound library needs an entry here, since clip-gen stops at the first
// name without one.
std::vector<Recipe> Recipes() {
    std::vector<Recipe> recipes = {
        // The sound table, in its order.
        {"WarpOut", [](Score& s) { s.Whoosh(0, 0.4, 4000, 300).Glide(0, 0.35, 900, 220, 0.2); }},
        {"BonusCombo",
         [](Score& s) { s.Pluck(0, C5).Pluck(0.07, E5).Pluck(0.14, G5).Chime(0.21, C6, 0.25); }},
        {"BonusMultiLine",
         [](Score& s) {
             // The starts are 0.06 apart while a pluck lasts 0.35, so the notes ring into each
             // other as a chord.
             s.Pluck(0, C5)
                 .Pluck(0.06, E5)
                 .Pluck(0.12, G5)
                 .Pluck(0.18, C6)
                 .Chime(0.24, E6, 0.22)
                 .Chime(0.3, G6, 0.18);
         }},
        {"ButtonNegative", [](Score& s) { s.Pluck(0, G4, 0.3, 0.18).Pluck(0.08, D4, 0.3, 0.25); }},
        {"ButtonPositive", [](Score& s) { s.Pluck(0, C5, 0.3, 0.18).Pluck(0.08, G5, 0.3, 0.25); }},
        {"ChallengeStartWithWoosh",
         [](Score& s) {
             // The chord enters at 0.35, before the whoosh ends at 0.45, so no gap opens between
             // them.
             s.Whoosh(0, 0.45, 300, 5000, 0.35)
                 .Chime(0.35, C5, 0.2)
                 .Chime(0.35, E5, 0.18)
                 .Chime(0.35, G5, 0.16);
         }},
        {"ContinueBombBomb", [](Score& s) { s.Thud(0, 0.7).Whoosh(0, 0.6, 1200, 150, 0.4); }},
        {"ContinueBombFuseLoopV01",
         [](Score& s) { s.Whoosh(0, 1.0, 2500, 2500, 0.12).Rattle(0, 1.0, 12, 0.12); }, Loop(1.0)},
        {"ContinueBombFuseLoopV02",
         [](Score& s) { s.Whoosh(0, 0.8, 3200, 3200, 0.12).Rattle(0, 0.8, 14, 0.14); }, Loop(0.8)},
        {"DicePickedUp", [](Score& s) { s.Click(0, 0.2, 6000).Blip(0.005, 700, 0.2, 0.06); }},
        {"DicePlacedFail",
         [](Score& s) {
             // The second glide starts at the time and the frequency where the first ends, so the
             // two make one fall from 320 to 200 Hz that slows halfway.
             s.Glide(0, 0.12, 320, 260, 0.3, Wave::TRIANGLE).Glide(0.12, 0.18, 260, 200, 0.3, Wave::TRIANGLE);
         }},
        {"DicePlacedSuccessful", [](Score& s) { s.Click(0, 0.25, 3500).Blip(0, 520, 0.3, 0.1); }},
        {"DiceSkinEquipped",
         [](Score& s) { s.Pluck(0, G5, 0.25).Chime(0.06, E6, 0.2).Chime(0.12, G6, 0.16); }},
        {"GameOver",
         [](Score& s) {
             // Note 63 is E flat, a half step below E4, and turns the falling G, E flat, C into a
             // minor chord.
             s.Pluck(0, G4, 0.3, 0.4)
                 .Pluck(0.25, 63, 0.3, 0.4)
                 .Pluck(0.5, C4, 0.3, 0.9)
                 .Pad(0.5, 1.0, C3, 0.1);
         }},
        {"GameStart", [](Score& s) { s.Pluck(0, C4).Pluck(0.08, E4).Pluck(0.16, G4).Chime(0.24, C5, 0.25); }},
        {"NewHighScore",
         [](Score& s) {
             s.Pluck(0, C5, 0.3, 0.15).Pluck(0.1, E5, 0.3, 0.15).Pluck(0.2, G5, 0.3, 0.15);
             // The three chimes start together and ring for 1.2 seconds, so the clip's last note
             // ends at 1.52.
             s.Chime(0.32, C6, 0.25, 1.2).Chime(0.32, E6, 0.18, 1.2).Chime(0.32, G5, 0.18, 1.2);
         }},
        {"PurchaseComplete", [](Score& s) { s.Chime(0, B5, 0.25, 0.3).Chime(0.09, E6, 0.28, 0.8); }},
        {"TenMadePhase1", [](Score& s) { s.Chime(0, C5, 0.3); }},
        {"TenMadePhase2", [](Score& s) { s.Chime(0, E5, 0.3); }},
        {"TenMadePhase3_1", [](Score& s) { s.Chime(0, G5, 0.28); }},
        {"TenMadePhase3_2", [](Score& s) { s.Chime(0, A5, 0.28); }},
        {"TenMadePhase3_3", [](Score& s) { s.Chime(0, C6, 0.26); }},
        {"TenMadePhase3_4", [](Score& s) { s.Chime(0, D6, 0.26); }},
        {"TenMadePhase4",
         [](Score& s) { s.Chime(0, C5, 0.2).Chime(0, E5, 0.18).Chime(0, G5, 0.18).Chime(0.05, C6, 0.15); }},
        {"TenMadePhase5_1", [](Score& s) { s.Pluck(0, E5, 0.3, 0.3).Chime(0.02, E6, 0.12, 0.5); }},
        {"TenMadePhase5_2", [](Score& s) { s.Pluck(0, G5, 0.3, 0.3).Chime(0.02, G6, 0.12, 0.5); }},
        {"TenMadePhase5_3", [](Score& s) { s.Pluck(0, A5, 0.3, 0.3).Chime(0.02, A6, 0.12, 0.5); }},
        {"TenMadePhase5_4", [](Score& s) { s.Pluck(0, C6, 0.3, 0.3).Chime(0.02, C7, 0.12, 0.5); }},
        {"TenMadePhase5_5", [](Score& s) { s.Pluck(0, D6, 0.3, 0.3).Chime(0.02, D6 + 12, 0.12, 0.5); }},
        {"UndoMove", [](Score& s) { s.Glide(0, 0.18, 650, 420, 0.25).Click(0.17, 0.15, 3000); }},
        {"YouWin",
         [](Score& s) {
             s.Pluck(0, C5).Pluck(0.1, E5).Pluck(0.2, G5).Pluck(0.3, C6);
             // The chord takes up the C6 that the plucks have just reached. The pad enters
             // slightly before it and ends at 1.9, after the chimes' 1.82, so it carries the
             // ending.
             s.Chime(0.42, C6, 0.2, 1.4)
                 .Chime(0.42, E6, 0.16, 1.4)
                 .Chime(0.42, G6, 0.14, 1.4)
                 .Pad(0.4, 1.5, C4, 0.1);
         }},
        {"FlagUp",
         [](Score& s) { s.Glide(0, 0.25, 400, 820, 0.25, Wave::TRIANGLE).Chime(0.2, G5, 0.15, 0.4); }},
        {"LevelUnlocked",
         [](Score& s) { s.Chime(0, G5, 0.25).Chime(0.12, D6, 0.25).Whoosh(0, 0.5, 2000, 7000, 0.08); }},
        {"StarAwarded1", [](Score& s) { s.Chime(0, C6, 0.28, 0.7).Click(0, 0.1, 8000); }},
        {"StarAwarded2", [](Score& s) { s.Chime(0, E6, 0.28, 0.7).Click(0, 0.1, 8000); }},
        {"StarAwarded3",
         [](Score& s) { s.Chime(0, G6, 0.28, 0.9).Chime(0.05, C7, 0.12, 0.7).Click(0, 0.1, 8000); }},
        {"SpecialReRoll", [](Score& s) { s.Rattle(0, 0.45, 9).Pluck(0.45, G5, 0.25, 0.3); }},
        {"SpecialShifter",
         [](Score& s) {
             // The glides meet at 0.15 on 600 Hz; the click falls at 0.32, just before the second
             // one ends at 0.35.
             s.Glide(0, 0.15, 300, 600, 0.22).Glide(0.15, 0.2, 600, 450, 0.22).Click(0.32, 0.12);
         }},
        {"SpecialBurner",
         [](Score& s) { s.Whoosh(0, 0.7, 600, 2500, 0.35).Glide(0, 0.6, 110, 70, 0.25, Wave::TRIANGLE); }},
        {"LifeLost", [](Score& s) { s.Pluck(0, E4, 0.3, 0.3).Pluck(0.2, C4, 0.3, 0.6); }},
        {"CentreBombDrop", [](Score& s) { s.Glide(0, 0.6, 1400, 320, 0.18); }},
        {"CentreBombExplode", [](Score& s) { s.Thud(0, 0.8).Whoosh(0, 0.9, 2500, 120, 0.55); }},
        {"CoinReceived", [](Score& s) { s.Chime(0, B5, 0.22, 0.15).Chime(0.07, E6, 0.26, 0.6); }},
        {"LastChanceTick", [](Score& s) { s.Click(0, 0.2, 4000).Blip(0, 1000, 0.2, 0.04); }},
        {"LastChanceFail",
         [](Score& s) { s.Glide(0, 0.5, 220, 120, 0.3, Wave::TRIANGLE).Pad(0, 0.6, A2, 0.08); }},
        {"DailyBonusDiceSpin", [](Score& s) { s.Rattle(0, 0.8, 16, 0.2); }},
        {"DailyBonusTotUp1", [](Score& s) { s.Pluck(0, A5, 0.28, 0.25); }},
        {"DailyBonusTotUp2", [](Score& s) { s.Pluck(0, C6, 0.28, 0.25); }},
        {"DailyBonusHighlightToday",
         [](Score& s) { s.Chime(0, E6, 0.2).Chime(0.08, A6, 0.14).Whoosh(0, 0.4, 4000, 8000, 0.06); }},
        {"DailyBonusCollectBonus",
         [](Score& s) { s.Pluck(0, G5).Pluck(0.07, C6).Pluck(0.14, E6).Chime(0.21, G6, 0.2, 1.0); }},
        {"DailyBonusStartSpin", [](Score& s) { s.Whoosh(0, 0.35, 500, 5000, 0.3); }},
        {"DailyBonusAddToTotal", [](Score& s) { s.Pluck(0, E5, 0.25, 0.2).Pluck(0.07, A5, 0.25, 0.3); }},
        {"DailyBonusFinalTotal",
         [](Score& s) {
             s.Chime(0, C6, 0.2, 1.2).Chime(0, E6, 0.16, 1.2).Chime(0, G6, 0.14, 1.2).Pad(0, 1.2, C4, 0.08);
         }},
        {"Shuffle", [](Score& s) { s.Rattle(0, 0.5, 10, 0.16).Whoosh(0, 0.5, 3000, 5000, 0.1); }},
        {"PressedRotate", [](Score& s) { s.Glide(0, 0.08, 500, 720, 0.22).Click(0, 0.12); }},

        // The names callers look up besides the table.
        {AudioClipGroup::SFX_POPUP_APPEARS,
         [](Score& s) { s.Pluck(0, E5, 0.22, 0.2).Pluck(0.06, B5, 0.2, 0.3); }},
        {AudioClipGroup::SFX_PRESSED_STAR, [](Score& s) { s.Chime(0, A5, 0.25, 0.6); }},
        {AudioClipGroup::SFX_NOT_NOW, [](Score& s) { s.Pluck(0, A4, 0.22, 0.2).Pluck(0.07, E4, 0.22, 0.3); }},
        {AudioClipGroup::SFX_CONFIRM,
         [](Score& s) { s.Pluck(0, D5, 0.28, 0.2).Pluck(0.07, A5, 0.28, 0.35); }},
        {AudioClipGroup::SFX_LEAVE_FEEDBACK,
         [](Score& s) { s.Chime(0, F5, 0.2).Chime(0.06, A5, 0.18).Chime(0.12, C6, 0.16); }},
        {AudioClipGroup::XP_CUSTOMIZE_ITEM_EQUIPPED,
         [](Score& s) { s.Pluck(0, C6, 0.22, 0.2).Chime(0.05, G6, 0.16, 0.6).Click(0, 0.1, 7000); }},
        {AudioClipGroup::XP_AUDIO_BACK, [](Score& s) { s.Click(0, 0.18, 2500).Blip(0, 440, 0.18, 0.07); }},
        {AudioClipGroup::XP_REROLL, [](Score& s) { s.Rattle(0, 0.35, 7); }},
        {AudioClipGroup::XP_EQUIP_PRESSED, [](Score& s) { s.Click(0, 0.2, 4500).Pluck(0.01, G5, 0.2, 0.2); }},
        {"MENU_SELECT", [](Score& s) { s.Click(0, 0.18, 5000).Blip(0, 880, 0.2, 0.06); }},
        {"MENU_CANCEL", [](Score& s) { s.Click(0, 0.18, 3000).Blip(0, 520, 0.2, 0.07); }},
        {"BUTTON_POSITIVE", [](Score& s) { s.Pluck(0, C5, 0.3, 0.18).Pluck(0.08, G5, 0.3, 0.25); }},
        {"BUTTON_BACK", [](Score& s) { s.Click(0, 0.18, 2500).Blip(0, 392, 0.2, 0.08); }},
        {"GIFT_BOX_SQUEEZE",
         [](Score& s) {
             // Pushed directly for its last two values, 9 and 0.04; of the methods only Pad sets
             // these, to a fixed 4.5 and 0.002.
             s.notes.push_back({0, 0.4, 300, 380, Wave::TRIANGLE, 0.22, 0.02, 0.1, 0, 9, 0.04});
         }},
        {"GIFT_BOX_FALLS", [](Score& s) { s.Thud(0, 0.5).Click(0.02, 0.15, 2000); }},
        {"AUDIO_NO_THANKS", [](Score& s) { s.Pluck(0, G4, 0.22, 0.2).Pluck(0.07, D4, 0.22, 0.3); }},
        {"fill_xp",
         [](Score& s) { s.Glide(0, 0.6, 400, 1200, 0.16, Wave::TRIANGLE).Chime(0.55, G6, 0.15, 0.5); }},
        {"double_xp", [](Score& s) { s.Pluck(0, C5).Pluck(0.06, G5).Pluck(0.18, C6).Pluck(0.24, G6, 0.28); }},
        {GameSoundLibrary::MUSIC_LOOP,
         [](Score& s) {
             // Four bars of two seconds: Cmaj7, Am7, Fmaj7, G, with a quiet bass and a lazy arpeggio.
             const double chords[4][4] = {
                 {C4, E4, G4, B4}, {A3, C4, E4, G4}, {F3, A3, C4, E4}, {G3, B3, D4, F4}};
             // The root of each chord, an octave below the chord's first note.
             const double bass[4] = {C3, A2, F2, G2};
             for (int bar = 0; bar < 4; ++bar) {
                 // Bars start at 0, 2, 4 and 6 and fill the 8 seconds given to Loop below; another
                 // number of bars needs another loop length.
                 const double t = bar * 2.0;
                 for (double note : chords[bar]) {
                     // A pad outlasts its bar by 0.3 seconds, so one chord blends into the next.
                     // That of the last bar ends at 8.3, past the loop's length, in a clip
                     // rendered with wrap set.
                     s.Pad(t, 2.3, note, 0.05);
                 }
                 // Ends 0.1 seconds before the next bar, so two bass notes never overlap.
                 s.notes.push_back({t, 1.9, Hz(bass[bar]), 0, Wave::SINE, 0.16, 0.05, 0.4, 0});
                 for (int step = 0; step < 8; ++step) {
                     // Steps of 3 modulo 4 reach all four chord notes before repeating: bar 0
                     // takes indexes 0, 3, 2, 1 twice. Adding the bar starts each bar on a
                     // different index, and the 12 lifts the arpeggio an octave above the pads.
                     const double note = chords[bar][(step * 3 + bar) % 4] + 12;
                     // Eight steps of 0.25 fill the two seconds exactly; the even ones are
                     // slightly louder, which gives the beat.
                     s.Pluck(t + step * 0.25, note, step % 2 == 0 ? 0.07 : 0.05, 0.4);
                 }
             }
         },
         Loop(8.0)},
        {GameSoundLibrary::XP_BAR_FILL_LOOP,
         [](Score& s) {
             // A soft rising sparkle: quiet plucks climbing a major arpeggio over a faint shimmer.
             const double notes[6] = {C6, D6, E6, G6, A6, C7};
             // Six plucks 0.1 apart fill the 0.6 seconds given to Loop, so the next round begins
             // where a seventh pluck would.
             for (int i = 0; i < 6; ++i) {
                 s.Pluck(i * 0.1, notes[i], 0.06, 0.12);
             }
             // The shimmer spans the whole loop at a gain of 0.015, a quarter of the plucks' 0.06.
             s.notes.push_back({0, 0.6, 6000, 0, Wave::NOISE, 0.015, 0.05, 0.05, 0});
         },
         Loop(0.6)},
    };
    return recipes;
}

} // namespace

// Renders anew at each call; a caller that needs a clip twice should keep it.
std::shared_ptr<const Engine::AudioClip> RenderSound(std::string_view name) {
    // Built at the first call and shared by all later ones.
    static const std::vector<Recipe> recipes = Recipes();
    for (const Recipe& recipe : recipes) {
        // Compares the text exactly, case included: ButtonPositive and BUTTON_POSITIVE are
        // separate entries. Were a name listed twice, the first would win.
        if (name == recipe.name) {
            Score score;
            recipe.write(score);
            return ClipSynth::Render(recipe.name, score.notes, recipe.options);
        }
    }
    return nullptr;
}

} // namespace ClipGen
