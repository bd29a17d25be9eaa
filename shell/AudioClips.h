/*
 * Expands one list of sound names into an enum, an array of names and one getter per sound, so
 * that the three cannot drift apart. A getter passes its enum value to Get, which uses it as an
 * index into a table copied from the audio manager's clip group. The position in the list is
 * therefore the link to the clip: inserting, removing or moving a name changes which clip the
 * names after it return, unless the clip group changes in the same way. The list macro stays
 * defined after the class, while each helper macro is undefined right after its use.
 */
#pragma once

#include "shell/AudioClipReference.h"

#include <array>

// The game's 55 indexed sounds, in table order.
#define DORIX_AUDIO_CLIPS(X)                                                                                 \
    X(WarpOut)                                                                                               \
    X(BonusCombo)                                                                                            \
    X(BonusMultiLine)                                                                                        \
    X(ButtonNegative)                                                                                        \
    X(ButtonPositive)                                                                                        \
    X(ChallengeStartWithWoosh)                                                                               \
    X(ContinueBombBomb)                                                                                      \
    X(ContinueBombFuseLoopV01)                                                                               \
    X(ContinueBombFuseLoopV02)                                                                               \
    X(DicePickedUp)                                                                                          \
    X(DicePlacedFail)                                                                                        \
    X(DicePlacedSuccessful)                                                                                  \
    X(DiceSkinEquipped)                                                                                      \
    X(GameOver)                                                                                              \
    X(GameStart)                                                                                             \
    X(NewHighScore)                                                                                          \
    X(PurchaseComplete)                                                                                      \
    X(TenMadePhase1)                                                                                         \
    X(TenMadePhase2)                                                                                         \
    X(TenMadePhase3_1)                                                                                       \
    X(TenMadePhase3_2)                                                                                       \
    X(TenMadePhase3_3)                                                                                       \
    X(TenMadePhase3_4)                                                                                       \
    X(TenMadePhase4)                                                                                         \
    X(TenMadePhase5_1)                                                                                       \
    X(TenMadePhase5_2)                                                                                       \
    X(TenMadePhase5_3)                                                                                       \
    X(TenMadePhase5_4)                                                                                       \
    X(TenMadePhase5_5)                                                                                       \
    X(UndoMove)                                                                                              \
    X(YouWin)                                                                                                \
    X(FlagUp)                                                                                                \
    X(LevelUnlocked)                                                                                         \
    X(StarAwarded1)                                                                                          \
    X(StarAwarded2)                                                                                          \
    X(StarAwarded3)                                                                                          \
    X(SpecialReRoll)                                                                                         \
    X(SpecialShifter)                                                                                        \
    X(SpecialBurner)                                                                                         \
    X(LifeLost)                                                                                              \
    X(CentreBombDrop)                                                                                        \
    X(CentreBombExplode)                                                                                     \
    X(CoinReceived)                                                                                          \
    X(LastChanceTick)                                                                                        \
    X(LastChanceFail)                                                                                        \
    X(DailyBonusDiceSpin)                                                                                    \
    X(DailyBonusTotUp1)                                                                                      \
    X(DailyBonusTotUp2)                                                                                      \
    X(DailyBonusHighlightToday)                                                                              \
    X(DailyBonusCollectBonus)                                                                                \
    X(DailyBonusStartSpin)                                                                                   \
    X(DailyBonusAddToTotal)                                                                                  \
    X(DailyBonusFinalTotal)                                                                                  \
    X(Shuffle)                                                                                               \
    X(PressedRotate)

// The sound table: entry i is the clip group's reference at index i, taken from the audio manager on
// first use and kept for the run. AudioClips::ButtonPositive() is entry 4.
class AudioClips {
public:
// Writes one enumerator per name. The comma belongs to the macro, so COUNT can follow the expanded
// list directly: WarpOut is 0, BonusCombo is 1, PressedRotate is 54 and COUNT becomes 55.
#define DORIX_AUDIO_CLIP_ID(entry) entry,
    // The enum has to be scoped: the getters below are members with the same names, and unscoped
    // enumerators would clash with them.
    enum class Id : int { DORIX_AUDIO_CLIPS(DORIX_AUDIO_CLIP_ID) COUNT };
#undef DORIX_AUDIO_CLIP_ID

    // The same number as a plain int, for array bounds and loops without a cast.
    static constexpr int COUNT = static_cast<int>(Id::COUNT);
    // Stops the build when a name is added or removed without changing the number here. It cannot
    // notice two names that swapped places. The clip group needs as many entries, since it answers
    // an index past its end with entry 0: a group of only nine would give the first clip for
    // indices 9 to 54.
    static_assert(COUNT == 55, "the sound table has 55 entries");

// Turns each name into a string literal, so NAMES[9] is "DicePickedUp", the text of the enumerator
// with value 9. These are the identifiers of the list, and Get does not use them to find a clip.
#define DORIX_AUDIO_CLIP_NAME(entry) #entry,
    static constexpr std::array<const char*, COUNT> NAMES = {DORIX_AUDIO_CLIPS(DORIX_AUDIO_CLIP_NAME)};
#undef DORIX_AUDIO_CLIP_NAME

    // The first call with a valid entry fills the whole table, not just the entry asked for, and
    // later changes to the clip group do not reach it. An entry outside 0 to 54, COUNT included,
    // gives a shared reference without a clip. So does a call while there is no audio manager;
    // nothing is stored then, and the next call tries again. The result points into the table, so
    // it must not be kept across the table being cleared.
    static const Core::Audio::AudioClipReference& Get(Id entry);

// The one name serves as both the function and the enumerator, which is why the enumerator is
// written with Id:: in front. GameOver() becomes a call of Get(Id::GameOver), index 13.
#define DORIX_AUDIO_CLIP_GETTER(entry)                                                                       \
    static const Core::Audio::AudioClipReference& entry() {                                                  \
        return Get(Id::entry);                                                                               \
    }
    // No separators are needed, because each expansion is a complete function. Being defined
    // inside the class, the getters are implicitly inline, so several source files can include
    // this header.
    DORIX_AUDIO_CLIPS(DORIX_AUDIO_CLIP_GETTER)
#undef DORIX_AUDIO_CLIP_GETTER
};
