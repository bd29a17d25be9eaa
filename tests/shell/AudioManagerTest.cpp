/*
 * Runs the audio manager against a backend that records voices instead of sounding them, on a
 * clock the tests advance by frames or seconds. Boot registers a template builder, instantiates
 * the manager and returns it without running a frame, so a test that cares about the settings file
 * must run one first. Most checks then read the recorded voices of a channel's source, the name of
 * the current mixer snapshot or the text of the settings file. Tests that need known clip lengths
 * or ring sizes boot a small hand-built manager in place of the full template.
 */
#include "shell/AudioManager.h"
#include "backend/JSON.h"
#include "core/FileUtils.h"
#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/storage/Paths.h"
#include "shell/AnimAudio.h"
#include "shell/AudioClips.h"
#include "shell/AudioManagerTemplate.h"
#include "shell/GameSoundLibrary.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using Core::Audio::AudioClipGroup;
using Core::Audio::AudioClipReference;
using Core::Audio::AudioManager;
using Engine::NullAudioBackend;

namespace {

// The file's text as the game's JSON codec writes it.
std::string Settings(bool music, bool sfx, bool audio) {
    // Tests compare whole file texts, so the expected text goes through the same codec as the real
    // file; a string written by hand could differ in key order or spacing.
    JsonTable table;
    table.Set(AudioManager::MUSIC_KEY, JsonValue(music));
    table.Set(AudioManager::SFX_KEY, JsonValue(sfx));
    table.Set(AudioManager::AUDIO_KEY, JsonValue(audio));
    return *JSON::JsonEncode(JsonValue(std::move(table)));
}

// At a rate of 100 samples a second the clip stays tiny: the default 1.0 second gives 100 zero
// samples, 0.5 gives 50. Tests that time the end of a sound rely on this length.
std::shared_ptr<const Engine::AudioClip> Clip(const std::string& name, double seconds = 1.0) {
    return std::make_shared<const Engine::AudioClip>(
        name, 100, std::vector<int16_t>(static_cast<size_t>(seconds * 100), 0));
}

// A small manager: master, music and effects groups, then oneShots one-shot groups, and a clip group
// of the given names (each a one-second clip).
Engine::GameObject* SmallManager(int oneShots, const std::vector<std::string>& names) {
    // The groups added here decide the channel numbers: master 0, music 1, effects 2, then the
    // ring from 3 on. With oneShots = 2 the ring is channels 3 and 4, which the ring test
    // addresses by number.
    auto mixer = std::make_shared<Engine::AudioMixer>("Test");
    const auto master = mixer->AddGroup("Master");
    const auto music = mixer->AddGroup("Music", master);
    const auto sfx = mixer->AddGroup("SFX", master);
    auto* root = Engine::GameObject::Create("AudioManager");
    auto* manager = root->AddComponent<AudioManager>();
    for (int i = 0; i < oneShots; ++i) {
        manager->m_oneShotGroups.push_back(mixer->AddGroup("Ring" + std::to_string(i), sfx));
    }
    // A snapshot is named after what stays audible, so each one zeroes the opposite group: "Music"
    // silences the effects and "SFX" silences the music. "All" is left as added.
    manager->m_allSnapshot = mixer->AddSnapshot("All");
    manager->m_noneSnapshot = mixer->AddSnapshot("None");
    // Zeroing the master is enough for silence, because music and effects are its children and the
    // ring groups hang below effects.
    manager->m_noneSnapshot->SetLevel(*master, 0.0f);
    manager->m_musicSnapshot = mixer->AddSnapshot("Music");
    manager->m_musicSnapshot->SetLevel(*sfx, 0.0f);
    manager->m_sfxSnapshot = mixer->AddSnapshot("SFX");
    manager->m_sfxSnapshot->SetLevel(*music, 0.0f);
    manager->m_audioMixer = mixer;
    manager->m_audioClips = std::make_shared<AudioClipGroup>();
    // The order of the names is kept, which matters to the lookup that falls back on the group's
    // first sound.
    for (const std::string& name : names) {
        AudioClipReference entry;
        entry.name = name;
        entry.audioClip = Clip(name);
        manager->m_audioClips->audioClips.push_back(entry);
    }
    return root;
}

// The manager on the manual clock and the null backend, with the data folder in a temporary folder.
class AudioManagerTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the temporary folder exists before its
    // path is handed out. Singletons are cleared first so that nothing left by an earlier test
    // meets the new backend or folder.
    AudioManagerTest() {
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Audio::SetBackend(std::make_unique<NullAudioBackend>());
        Engine::Paths::SetPersistentDataPath(m_dir.Path());
    }
    ~AudioManagerTest() override {
        // This body runs before the members are destroyed, so the global backend and data path are
        // put back while the world and the folder still exist.
        Engine::Audio::SetBackend(nullptr);
        Engine::Paths::Reset();
        Core::Utils::SingletonRegistry::ResetAll();
    }

    // A test passes its own builder to replace the full template. The template has to be
    // registered before Instantiate, which makes no manager without one.
    AudioManager& Boot(Engine::Resources::Builder builder = &Core::Audio::AudioManagerTemplate::Build) {
        Engine::Resources::RegisterTemplate(AudioManager::TEMPLATE_PATH, std::move(builder));
        AudioManager::Instantiate();
        AudioManager* manager = AudioManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    std::filesystem::path SettingsFile() const { return m_dir.Path() / AudioManager::SAVE_FILE; }
    // A missing file reads as an empty string, so a comparison with expected settings fails
    // plainly instead of throwing.
    std::string SettingsText() const {
        return ::Utils::FileUtils::ReadTextFile(SettingsFile().string()).value_or("");
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the manager is booted to read it.
    void WriteSettings(const std::string& text) const { std::ofstream(SettingsFile()) << text; }
    static NullAudioBackend& Backend() { return *Engine::Audio::GetNullBackend(); }
    // The list also holds voices that have been stopped, so its size counts plays rather than
    // sounds still running. It is a copy of the moment: fetch it again after further plays. The
    // channel must exist, as its source is used without a check.
    static std::vector<const NullAudioBackend::Voice*> VoicesOf(const AudioManager& manager, int channel) {
        return Backend().VoicesOfSource(manager.GetAudioSourceForChannel(channel)->GetId());
    }
    // An empty string means that no snapshot is current, which matches none of the names the tests
    // expect.
    static std::string Snapshot(const AudioManager& manager) {
        const Engine::AudioMixerSnapshot* snapshot = manager.GetAudioMixer()->GetCurrentSnapshot();
        return snapshot != nullptr ? snapshot->GetName() : "";
    }

    TestSupport::TempDir m_dir;
    Engine::TestWorld m_world;
};

TEST_F(AudioManagerTest, TheTemplateGivesAChannelPerGroupAndARingOfFour) {
    AudioManager& manager = Boot();
    // Three fixed channels and a ring of four make seven, so the valid numbers run from 0 to 6.
    // Channel 3 is the first of the ring, and -1 and 7 are the nearest numbers outside the range.
    ASSERT_EQ(manager.GetChannelCount(), 7);
    EXPECT_EQ(manager.GetChannel(AudioManager::CHANNEL_MASTER)->GetGameObject()->GetName(),
              "Master Channel (0)");
    EXPECT_EQ(manager.GetChannel(AudioManager::CHANNEL_MUSIC)->GetGameObject()->GetName(),
              "Music Channel (1)");
    EXPECT_EQ(manager.GetChannel(AudioManager::CHANNEL_SFX)->GetGameObject()->GetName(), "SFX Channel (2)");
    EXPECT_EQ(manager.GetOneShotChannels().size(), 4u);
    EXPECT_EQ(manager.GetChannel(3)->GetAudioMixerGroup()->GetPath(), "Master/SFX/OneShot1");
    EXPECT_EQ(manager.GetChannel(-1), nullptr);
    EXPECT_EQ(manager.GetChannel(7), nullptr);
    // A second instantiation finds the manager and makes none.
    AudioManager::Instantiate();
    EXPECT_EQ(Engine::SceneManager::FindAll<AudioManager>().size(), 1u);
}

TEST_F(AudioManagerTest, WithoutTheTemplateNoManagerIsMade) {
    // Instantiate is called directly because Boot would register a template first.
    AudioManager::Instantiate();
    EXPECT_EQ(Engine::SceneManager::FindFirstActive<AudioManager>(), nullptr);
}

TEST_F(AudioManagerTest, AFirstRunWritesTheSettingsFileWithEverythingOn) {
    Boot();
    // Booting alone writes nothing. The file appears with the first frame, so this check has to
    // come before RunFrames.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    m_world.RunFrames(1);
    EXPECT_EQ(SettingsText(), Settings(true, true, true));
    // Written through a temporary file: nothing else is left in the folder.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(AudioManagerTest, TheSettingsFileIsReadAtTheFirstFrameOrRewrittenWhenItIsNotThreeSwitches) {
    // A file is kept only if all three keys are there and hold booleans. Otherwise even its good
    // values are dropped: the third row has sfx_key false but no music_key, and ends with all
    // three switches on. The remaining rows cover a missing audio_key, a string for a switch, an
    // array and text that breaks off.
    const struct {
        const char* file;
        bool music, sfx, audio;
        bool rewritten;
    } cases[] = {
        {R"({"sfx_key":true,"audio_key":true,"music_key":false})", false, true, true, false},
        {R"({"music_key":true,"sfx_key":false,"audio_key":false})", true, false, false, false},
        {R"({"sfx_key":false,"audio_key":false})", true, true, true, true},
        {R"({"music_key":false,"sfx_key":false})", true, true, true, true},
        {R"({"music_key":"no","sfx_key":false,"audio_key":true})", true, true, true, true},
        {R"([true,true,true])", true, true, true, true},
        {R"({"music_key":fal)", true, true, true, true},
    };
    for (const auto& c : cases) {
        // Instantiate keeps a manager it finds, so each row clears the state of the row before.
        // The file must be written before the frame that reads it.
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Application::ResetForTests();
        WriteSettings(c.file);
        AudioManager& manager = Boot();
        m_world.RunFrames(1);
        EXPECT_EQ(manager.MusicEnabled(), c.music) << c.file;
        EXPECT_EQ(manager.SFXEnabled(), c.sfx) << c.file;
        EXPECT_EQ(manager.AudioEnabled(), c.audio) << c.file;
        // A file that was accepted must stay byte for byte as it was, with its own key order; the
        // first row would show a needless rewrite.
        EXPECT_EQ(SettingsText(), c.rewritten ? Settings(true, true, true) : std::string(c.file)) << c.file;
    }
}

TEST_F(AudioManagerTest, TheSwitchesChooseTheSnapshot) {
    AudioManager& manager = Boot();
    m_world.RunFrames(1);
    const struct {
        bool audio, music, sfx;
        const char* snapshot;
    } cases[] = {
        {true, true, true, "All"},    {true, true, false, "Music"}, {true, false, true, "SFX"},
        {true, false, false, "None"}, {false, true, true, "None"},  {false, false, true, "None"},
    };
    // The same manager serves all rows, so each row sets all three switches and leaves nothing
    // over from the one before. With audio off the result is "None" whatever the other two say.
    for (const auto& c : cases) {
        manager.SetAudioEnable(c.audio);
        manager.SetMusicEnable(c.music);
        manager.SetSFXEnable(c.sfx);
        EXPECT_EQ(Snapshot(manager), c.snapshot) << c.audio << c.music << c.sfx;
    }
    // Audio off and on again gives back the snapshot of the other two.
    manager.SetMusicEnable(false);
    // Music is off and effects are on while audio goes off and comes back. "SFX" at the end shows
    // that the audio switch did not overwrite the other two.
    manager.SetSFXEnable(true);
    manager.SetAudioEnable(false);
    EXPECT_EQ(Snapshot(manager), "None");
    manager.SetAudioEnable(true);
    EXPECT_EQ(Snapshot(manager), "SFX");
    // The effects channel is silent in the music snapshot; plays are not refused.
    manager.SetMusicEnable(true);
    manager.SetSFXEnable(false);
    manager.PlayOneShot(AudioClips::NAMES[0], AudioManager::CHANNEL_SFX);
    // The voice is recorded although nobody could hear it: the snapshot takes the level to zero,
    // not the play call. Effects turned on later could therefore become audible in mid-sound.
    const auto voices = VoicesOf(manager, AudioManager::CHANNEL_SFX);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(Backend().EffectiveVolume(*voices[0]), 0.0f);
    // Silenced for an advert, with the switches left alone.
    manager.SetSFXEnable(true);
    // Music and effects are both on here, so without the mute the snapshot would be "All".
    manager.MuteForAds();
    EXPECT_EQ(Snapshot(manager), "None");
    EXPECT_TRUE(manager.SFXEnabled());
}

TEST_F(AudioManagerTest, ASwitchIsWrittenOnlyWhenAskedTo) {
    AudioManager& manager = Boot();
    m_world.RunFrames(1);
    // Removing the file the first frame wrote makes a later write visible by its mere existence.
    std::filesystem::remove(SettingsFile());
    manager.SetSFXEnable(true, false);
    manager.SetMusicEnable(false, false);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    // A write stores all three switches, not just the one being set. The music switch turned off
    // above without saving therefore reaches the file now, giving music off, effects off and audio
    // on.
    manager.SetSFXEnable(false, true);
    EXPECT_EQ(SettingsText(), Settings(false, false, true));
}

TEST_F(AudioManagerTest, TheOneShotRingCutsOffItsOldestSound) {
    AudioManager& manager = Boot([] { return SmallManager(2, {"A", "B", "C"}); });
    ASSERT_EQ(manager.GetOneShotChannels().size(), 2u);
    // With two ring channels, A takes channel 3 and B takes channel 4. C is sent to channel 99,
    // which does not exist and so falls to the ring as well; the ring has come round to channel 3,
    // where C stops A.
    manager.PlayOneShot(std::string_view("A"), AudioManager::CHANNEL_ONESHOT, 0.5f);
    ASSERT_EQ(VoicesOf(manager, 3).size(), 1u);
    EXPECT_FLOAT_EQ(VoicesOf(manager, 3)[0]->volume, 0.5f);
    manager.PlayOneShot(std::string_view("B"), AudioManager::CHANNEL_ONESHOT);
    manager.PlayOneShot(std::string_view("C"), 99);
    const auto first = VoicesOf(manager, 3);
    const auto second = VoicesOf(manager, 4);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->clipName, "A");
    EXPECT_TRUE(first[0]->stopped);
    EXPECT_EQ(second[0]->clipName, "B");
    EXPECT_EQ(first[1]->clipName, "C");
    EXPECT_FALSE(first[1]->stopped);
    // A name nobody carries still moves the ring on, and plays nothing.
    manager.PlayOneShot(std::string_view("Nope"), AudioManager::CHANNEL_ONESHOT);
    // The unknown name used up channel 4, so this A goes to channel 3, making three voices there
    // (A, C, A) and still one on channel 4. Had the ring stood still, the counts would be two and
    // two.
    manager.PlayOneShot(std::string_view("A"), AudioManager::CHANNEL_ONESHOT);
    EXPECT_EQ(VoicesOf(manager, 4).size(), 1u);
    EXPECT_EQ(VoicesOf(manager, 3).size(), 3u);
}

TEST_F(AudioManagerTest, WithoutARingAOneShotPlaysFireAndForget) {
    AudioManager& manager = Boot([] { return SmallManager(0, {"A"}); });
    manager.PlayOneShot(std::string_view("A"), AudioManager::CHANNEL_ONESHOT);
    ASSERT_EQ(Backend().Voices().size(), 1u);
    // Source id 0 marks a voice that belongs to no channel's source, so no channel can be asked
    // for it.
    EXPECT_EQ(Backend().Voices()[0].sourceId, 0u);
}

TEST_F(AudioManagerTest, AnUnknownNamePlaysNothingAndBadChannelNumbersAreIgnored) {
    AudioManager& manager = Boot();
    manager.PlayOneShot(std::string_view("NO_SUCH_SOUND"), AudioManager::CHANNEL_SFX);
    EXPECT_TRUE(Backend().Voices().empty());
    // A forced, looping play gives the bad calls below something to disturb: if one of them
    // reached a real channel, the music could stop or fade.
    manager.Play(std::string_view("MUSIC_LOOP"), AudioManager::CHANNEL_MUSIC, 0, true, true);
    manager.Stop(-1);
    manager.Stop(99);
    manager.SetChannelVolumeInTime(99, 0.0f, 1.0f);
    manager.PauseChannel(-5, 1.0f);
    EXPECT_EQ(manager.GetAudioSourceForChannel(99), nullptr);
    EXPECT_TRUE(manager.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC)->IsPlaying());
    manager.Stop(AudioManager::CHANNEL_MUSIC);
    EXPECT_FALSE(manager.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC)->IsPlaying());
}

TEST_F(AudioManagerTest, ShortTableTakesTheGroupsFirstSoundForTheMissingEntries) {
    // The group holds the first ten names of the table. Ids 0 to 9 find their own sound,
    // BonusCombo among them, and each id from 10 on gets the group's first, WarpOut.
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back(AudioClips::NAMES[static_cast<size_t>(i)]);
    }
    // The names are captured by value because the builder is stored with the template and must not
    // depend on a local of this test.
    Boot([names] { return SmallManager(1, names); });
    EXPECT_EQ(AudioClips::BonusCombo().name, "BonusCombo");
    for (int i = 10; i < AudioClips::COUNT; ++i) {
        EXPECT_EQ(AudioClips::Get(static_cast<AudioClips::Id>(i)).name, "WarpOut") << i;
    }
}

TEST_F(AudioManagerTest, TheGamesSoundsAreShortNamedAsTheTableAndEveryLookupFindsOne) {
    AudioManager& manager = Boot();
    const std::vector<std::string>& names = Core::Audio::GameSoundLibrary::Names();
    // The library may hold more sounds than the table has ids, such as the music loop, so this is
    // a lower bound.
    ASSERT_GE(names.size(), static_cast<size_t>(AudioClips::COUNT));
    for (int i = 0; i < AudioClips::COUNT; ++i) {
        const AudioClipReference& entry = AudioClips::Get(static_cast<AudioClips::Id>(i));
        EXPECT_EQ(entry.name, AudioClips::NAMES[static_cast<size_t>(i)]);
        ASSERT_NE(entry.audioClip, nullptr) << entry.name;
        EXPECT_GT(entry.audioClip->GetLength(), 0.0) << entry.name;
        EXPECT_LT(entry.audioClip->GetLength(), 2.0) << entry.name;
    }
    // These sounds are asked for by text rather than by table id, so a misspelt or missing one
    // would show up as silence instead of a build error.
    for (const char* name : {AudioClipGroup::SFX_POPUP_APPEARS,
                             AudioClipGroup::SFX_PRESSED_STAR,
                             AudioClipGroup::SFX_NOT_NOW,
                             AudioClipGroup::SFX_CONFIRM,
                             AudioClipGroup::SFX_LEAVE_FEEDBACK,
                             AudioClipGroup::XP_CUSTOMIZE_ITEM_EQUIPPED,
                             AudioClipGroup::XP_AUDIO_BACK,
                             AudioClipGroup::XP_REROLL,
                             AudioClipGroup::XP_EQUIP_PRESSED,
                             "MENU_SELECT",
                             "MENU_CANCEL",
                             "BUTTON_POSITIVE",
                             "BUTTON_BACK",
                             "GIFT_BOX_SQUEEZE",
                             "GIFT_BOX_FALLS",
                             "AUDIO_NO_THANKS",
                             "fill_xp",
                             "double_xp",
                             "UndoMove",
                             "SpecialShifter",
                             Core::Audio::GameSoundLibrary::MUSIC_LOOP}) {
        EXPECT_NE(manager.GetAudioClips()->GetClipFromName(name).audioClip, nullptr) << name;
    }
    // Made once: a second manager gets the very same clips.
    EXPECT_EQ(Core::Audio::GameSoundLibrary::Get("WarpOut"), AudioClips::WarpOut().audioClip);
}

TEST_F(AudioManagerTest, SoundsAreTheBuildsFilesAndTheNullBackendReadsOnlyTheirHeaders) {
    // Each sound is a file made at build time, found where the build put it.
    for (const std::string& name : Core::Audio::GameSoundLibrary::Names()) {
        EXPECT_TRUE(std::filesystem::is_regular_file(Core::Audio::GameSoundLibrary::Folder() /
                                                     Core::Audio::GameSoundLibrary::FileName(name)))
            << name;
    }
    // A copy of the sounds whose every file has lost its samples: the null backend never needs them, so
    // the game boots and plays without a word; only reading the samples finds the damage.
    const std::filesystem::path before = Core::Audio::GameSoundLibrary::Folder();
    const std::filesystem::path folder = m_dir.Path() / "Sounds";
    std::filesystem::create_directories(folder);
    for (const std::string& name : Core::Audio::GameSoundLibrary::Names()) {
        const std::string file = Core::Audio::GameSoundLibrary::FileName(name);
        std::ifstream in(before / file, std::ios::binary);
        // Keeping just the first 44 bytes of each file leaves the header, from which the length
        // can still be told, and drops the samples after it.
        std::string header(44, '\0');
        in.read(header.data(), static_cast<std::streamsize>(header.size()));
        std::ofstream(folder / file, std::ios::binary) << header;
    }
    // The folder is switched before Boot so that the manager's clips come from the damaged copies.
    // Up to the end the checks are EXPECT, not ASSERT: a failed ASSERT would return early and
    // leave the folder and the log sink changed for later tests.
    Core::Audio::GameSoundLibrary::SetFolder(folder);
    int warnings = 0;
    const Engine::Log::Sink previous =
        Engine::Log::SetSink([&warnings](Engine::Log::Level level, const std::string&) {
            // Any level other than INFO counts, so an error is noticed as well as a warning.
            warnings += level != Engine::Log::Level::INFO ? 1 : 0;
        });
    AudioManager& manager = Boot();
    manager.Play(AudioClips::GameStart(), AudioManager::CHANNEL_SFX);
    manager.PlayOneShot(AudioClips::DicePickedUp());
    m_world.RunFrames(30);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(Backend().Voices().size(), 2u);
    EXPECT_GT(AudioClips::GameStart().audioClip->GetLength(), 0.0);

    // Asking for the samples is what opens the damaged data: the result is empty and the count
    // goes from 0 to exactly 1.
    EXPECT_TRUE(AudioClips::GameStart().audioClip->GetSamples().empty());
    EXPECT_EQ(warnings, 1);
    // The sink holds a reference to the local counter, so it must be replaced before the test
    // returns. The folder is shared by the whole process and this copy vanishes with the fixture.
    Engine::Log::SetSink(previous);
    Core::Audio::GameSoundLibrary::SetFolder(before);
}

TEST_F(AudioManagerTest, ALoopTiedToAnInstigatorEndsTheFrameAfterItIsDestroyed) {
    AudioManager& manager = Boot();
    auto* bomb = Engine::GameObject::Create("Bomb");
    manager.Play(AudioClips::ContinueBombFuseLoopV01(), AudioManager::CHANNEL_SFX, 0, true, true, nullptr,
                 bomb);
    Engine::AudioSource* source = manager.GetAudioSourceForChannel(AudioManager::CHANNEL_SFX);
    // The table's sounds are shorter than two seconds, so a source still playing after this time
    // must be looping.
    m_world.RunSeconds(2.0);
    EXPECT_TRUE(source->IsPlaying());
    Engine::Object::DestroyImmediate(bomb);
    // Destroying the instigator does not stop the sound by itself. The manager notices at the next
    // frame, hence the check on both sides of RunFrames.
    EXPECT_TRUE(source->IsPlaying());
    m_world.RunFrames(1);
    EXPECT_FALSE(source->IsPlaying());
    // A later play without an instigator is left alone.
    manager.Play(AudioClips::GameOver(), AudioManager::CHANNEL_SFX);
    m_world.RunFrames(2);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioManagerTest, APlayCancelsTheEndCallOfThePlayBefore) {
    AudioManager& manager = Boot([] { return SmallManager(0, {"A", "B"}); });
    std::vector<std::string> ended;
    // Both clips last one second. A would end at 1.0, but B replaces it at 0.5 and ends at 1.5. At
    // 1.2 nothing has been reported, so A's call is gone; at 1.7 B's has come, and three more
    // seconds bring no second one.
    manager.Play(std::string_view("A"), AudioManager::CHANNEL_MUSIC, 0, true, false,
                 [&ended] { ended.push_back("A"); });
    m_world.RunSeconds(0.5);
    manager.Play(std::string_view("B"), AudioManager::CHANNEL_MUSIC, 0, true, false,
                 [&ended] { ended.push_back("B"); });
    m_world.RunSeconds(0.7);
    EXPECT_TRUE(ended.empty());
    m_world.RunSeconds(0.5);
    EXPECT_EQ(ended, std::vector<std::string>{"B"});
    m_world.RunSeconds(3.0);
    EXPECT_EQ(ended, std::vector<std::string>{"B"});
    // A play without force on a channel that plays changes nothing.
    manager.Play(std::string_view("A"), AudioManager::CHANNEL_MASTER, 0, true, true);
    // The fourth argument is false, so this play gives way to the loop already running. Its end
    // call is dropped with it, and "X" must not turn up although B would have finished in this
    // time.
    manager.Play(std::string_view("B"), AudioManager::CHANNEL_MASTER, 0, false, false,
                 [&ended] { ended.push_back("X"); });
    m_world.RunSeconds(2.0);
    EXPECT_EQ(ended, std::vector<std::string>{"B"});
}

TEST_F(AudioManagerTest, PauseAndUnpauseFadeOverTheirTime) {
    AudioManager& manager = Boot();
    manager.Play(std::string_view("MUSIC_LOOP"), AudioManager::CHANNEL_MUSIC, 0, true, true);
    Engine::AudioSource* source = manager.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC);
    manager.PauseChannel(AudioManager::CHANNEL_MUSIC, 1.0f);
    // The channel counts as paused from the start of the fade, while the source goes on playing
    // until the volume reaches zero.
    EXPECT_TRUE(manager.GetChannel(AudioManager::CHANNEL_MUSIC)->GetChannelPaused());
    m_world.RunSeconds(0.5);
    // Halfway through a one-second fade from 1 the volume is 0.5; the tolerance leaves room for
    // the step of a frame. The next 0.6 seconds carry the clock past the end, to 1.1.
    EXPECT_NEAR(source->GetVolume(), 0.5f, 0.05f);
    m_world.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.0f);
    EXPECT_FALSE(source->IsPlaying());

    manager.UnpauseChannel(AudioManager::CHANNEL_MUSIC, 1.0f);
    EXPECT_TRUE(source->IsPlaying()); // un-paused at the start of the fade
    m_world.RunSeconds(0.5);
    EXPECT_NEAR(source->GetVolume(), 0.5f, 0.05f);
    m_world.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(source->GetVolume(), 1.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(manager.GetChannel(AudioManager::CHANNEL_MUSIC)->GetChannelPaused());

    // Paused at once (the volume stays), then faded back: the source plays again.
    manager.PauseChannel(AudioManager::CHANNEL_MUSIC);
    EXPECT_FALSE(source->IsPlaying());
    manager.UnpauseChannel(AudioManager::CHANNEL_MUSIC, 1.0f);
    m_world.RunFrames(1);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioManagerTest, ANewVolumeFadeReplacesTheRunningOne) {
    AudioManager& manager = Boot();
    Engine::AudioSource* source = manager.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC);
    manager.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 0.0f, 2.0f);
    m_world.RunSeconds(0.5);
    // From 1 to 0 over two seconds, a quarter of the way at 0.5 seconds gives 0.75. The second
    // fade starts from there.
    EXPECT_NEAR(source->GetVolume(), 0.75f, 0.02f);
    manager.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 1.0f, 0.5f);
    // Three seconds run well past the moment the first fade would have reached zero, so a fade
    // left running beside the new one would pull the volume down and be seen.
    m_world.RunSeconds(3.0);
    EXPECT_FLOAT_EQ(source->GetVolume(), 1.0f);
    // At once also ends a fade that runs.
    manager.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 0.0f, 1.0f);
    m_world.RunSeconds(0.2);
    // A time of zero sets the volume at once. The fade it interrupts would have ended at 0, so 0.3
    // two seconds later shows that it was cancelled.
    manager.SetChannelVolumeInTime(AudioManager::CHANNEL_MUSIC, 0.3f, 0.0f);
    m_world.RunSeconds(2.0);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.3f);
}

TEST_F(AudioManagerTest, AnimationEventsPlayEffectsByName) {
    AudioManager& manager = Boot();
    auto* animated = Engine::GameObject::Create("Animated");
    auto* anim = animated->AddComponent<Core::Utils::AnimAudio>();
    // The same method is reached in two ways: by a direct call, and by a message addressed with
    // the object's and the method's names. Both sounds land on the effects channel in the order
    // they were asked for.
    anim->AnimEventPlaySound("MENU_SELECT");
    EXPECT_TRUE(Engine::Messages::Deliver("Animated", "AnimEventPlaySound", "CoinReceived"));
    const auto voices = VoicesOf(manager, AudioManager::CHANNEL_SFX);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0]->clipName, "MENU_SELECT");
    EXPECT_EQ(voices[1]->clipName, "CoinReceived");
}

} // namespace
