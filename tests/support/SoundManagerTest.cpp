// The sound manager against the silent back end, which records every play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "EngineFixture.h"
#include "engine/NullAudio.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "support/SoundManager.h"
#include "support/SoundSettings.h"
#include "ui/GameSkinData.h"

using namespace hearts;

namespace {

// Checks music and sound effects by reading the list of plays that the silent back end records, so
// nothing has to be heard. Each test gets an engine reset, a preferences file in a temporary
// directory and a new back end, which the tests watch through `audio`. Most tests then call
// `start`, act on the manager and compare the recorded plays, the volume or the stored switches.
// The manager, the preferences and the back end are global, so teardown resets them for the next
// test.
class SoundManagerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The process id keeps test programs running at the same time out of each other's preferences
    // file.
    dir = std::filesystem::temp_directory_path() / ("hearts-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(dir / "prefs.txt");
    auto a = std::make_unique<engine::NullAudio>();
    // The plain pointer is taken before the move leaves `a` empty; it is for looking only and must
    // not be used once teardown has replaced the back end.
    audio = a.get();
    engine::setAudio(std::move(a));
    UIServices::reset();
    GameSkinData::reset();
  }
  void TearDown() override {
    EngineFixture::TearDown();  // destroys the manager with the world
    engine::setAudio(nullptr);
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir);
    UIServices::reset();
  }
  SoundManager* start(bool music, bool sfx) {
    // The switches are stored before the manager is made, so its first frame already runs with
    // them.
    SoundSettings::setMusicEnabled(music);
    SoundSettings::setSfxEnabled(sfx);
    SoundManager* m = SoundManager::ensure();
    frames(1);
    return m;
  }
  size_t oneShots() const {
    size_t n = 0;
    // Music loops and is left out, so the count is of effects alone, added up since the test's
    // setup.
    for (auto& p : audio->plays()) n += p.looping ? 0 : 1;
    return n;
  }
  std::filesystem::path dir;
  engine::NullAudio* audio = nullptr;
};

TEST_F(SoundManagerTest, EveryClipAndTheMusicArePackaged) {
  for (int i = 0; i < kAudioClipCount; ++i) {
    auto path = SoundManager::resourcePath(std::string("FX/") + toString(static_cast<AudioClips>(i)));
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    // More than 1000 bytes rules out an empty or stub file that would pass the check above.
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(
      SoundManager::resourcePath(GameSkinData::currentGameData().backgroundMusicClip)));
}

TEST_F(SoundManagerTest, MusicStartsWhenEnabledAndLoops) {
  SoundManager* m = start(true, true);
  ASSERT_TRUE(m->musicPlaying());
  ASSERT_EQ(audio->plays().size(), 1u);
  EXPECT_TRUE(audio->plays()[0].looping);
  EXPECT_EQ(audio->plays()[0].file.filename(), "Background.wav");
}

TEST_F(SoundManagerTest, NoMusicWhenItIsSwitchedOff) {
  SoundManager* m = start(false, true);
  EXPECT_FALSE(m->musicPlaying());
  EXPECT_TRUE(audio->plays().empty());
}

TEST_F(SoundManagerTest, EffectsOffPlayNothingButTheClipIsStillCachedOnce) {
  SoundManager* m = start(false, false);
  m->PlayOneShot(AudioClips::CardDeal, 1.f);
  m->PlaySound(AudioClips::CardDeal, 1.f);
  EXPECT_EQ(oneShots(), 0u);
  // Two requests by different calls leave one cached clip, even though the switch kept both
  // silent.
  EXPECT_EQ(m->cachedClips(), 1u);
  m->ToggleFX();
  EXPECT_TRUE(SoundSettings::sfxEnabled());
  m->PlayOneShot(AudioClips::CardDeal, 0.5f);
  EXPECT_EQ(oneShots(), 1u);
  EXPECT_FLOAT_EQ(audio->plays().back().volume, 0.5f);
  EXPECT_EQ(audio->plays().back().file.filename(), "CardDeal.wav");
}

TEST_F(SoundManagerTest, TwoOneShotsInOneFrameBothSoundAndNamesAreCaseSensitive) {
  SoundManager* m = start(false, true);
  m->PlayOneShot(AudioClips::Slide, 1.f);
  m->PlayOneShot(AudioClips::slide, 1.f);
  // With music off no looping play comes first, so the two effects are at 0 and 1.
  ASSERT_EQ(oneShots(), 2u);
  EXPECT_EQ(audio->plays()[0].file.filename(), "Slide.wav");
  EXPECT_EQ(audio->plays()[1].file.filename(), "slide.wav");
}

TEST_F(SoundManagerTest, TurningMusicBackOnUnmutesWithoutRestarting) {
  SoundManager* m = start(true, true);
  std::vector<bool> events;
  auto sub = SoundManager::onMusicToggleEvent().subscribe([&](bool muted) { events.push_back(muted); });
  engine::AudioPlayer player = m->musicSource();
  m->ToggleMusic();
  EXPECT_FALSE(SoundSettings::musicEnabled());
  // Switching off only mutes: the player stays, which lets the second toggle restore its volume.
  EXPECT_FLOAT_EQ(audio->volume(player), 0.f);
  m->ToggleMusic();
  EXPECT_TRUE(SoundSettings::musicEnabled());
  EXPECT_EQ(m->musicSource(), player);
  EXPECT_FLOAT_EQ(audio->volume(player), m->musicVolume);
  EXPECT_EQ(audio->plays().size(), 1u);  // one start only
  // The event carries "muted", the reverse of the switch: off gives true, on gives false.
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, TurningMusicOnWhenItNeverStartedStartsIt) {
  SoundManager* m = start(false, true);
  m->ToggleMusic();
  EXPECT_TRUE(m->musicPlaying());
}

TEST_F(SoundManagerTest, PauseAndResumeFollowTheSwitch) {
  SoundManager* m = start(true, true);
  m->PauseBGMusic();
  EXPECT_FALSE(m->musicPlaying());
  m->ResumeBGMusic();
  EXPECT_TRUE(m->musicPlaying());
  m->ToggleMusic();
  m->PauseBGMusic();
  // With the switch off, resuming must not bring the music back.
  m->ResumeBGMusic();
  EXPECT_FALSE(m->musicPlaying());
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstServesTheInterface) {
  SoundManager* first = start(false, true);
  engine::Node* other = root().createChild("Other");
  auto* second = other->addComponent<SoundManager>();
  frames(1);
  EXPECT_EQ(SoundManager::instance(), first);
  EXPECT_EQ(other->getComponent<SoundManager>(), nullptr);
  (void)second;
  UIServices::playOneShot(AudioClips::ButtonTap);
  // One play, not two, shows that a single manager answered the interface.
  EXPECT_EQ(oneShots(), 1u);
}

TEST_F(SoundManagerTest, TheSwitchesReadOnOnlyForExactlyOne) {
  // 2 would count as on in a plain non-zero test.
  engine::Preferences::instance().setInt(SoundSettings::kMusicKey, 2);
  EXPECT_FALSE(SoundSettings::musicEnabled());
  engine::Preferences::instance().setInt(SoundSettings::kMusicKey, 1);
  EXPECT_TRUE(SoundSettings::musicEnabled());
}

}  // namespace
