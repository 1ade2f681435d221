/*
 * Checks the audio backends with sound files made on the spot. The null backend is tested through
 * its record of plays, the SDL one on SDL's dummy driver, and the process-wide backend through
 * replacement and reset. Both fixtures give each test a temporary folder and put the global
 * backend back afterwards; the SDL one also restores the driver variable.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/NullAudio.h"
#include "engine/SdlAudio.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hearts-audio-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  void TearDown() override {
    // Brings back the default backend before the files go, so one installed by a test does not
    // reach the next.
    setAudio(nullptr);
    fs::remove_all(root);
  }

  // A 16-bit mono PCM WAV of a 440 Hz tone.
  fs::path writeTone(const std::string& name, double seconds) {
    const std::uint32_t rate = 22050;
    // The fraction is cut off: 0.05 s at 22050 Hz is 1102.5, so 1102 samples.
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(root / name, std::ios::binary);
    // Writes the bytes in the machine's own order, which matches WAV only on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte head: 36 header bytes plus the data. For 1102
    // samples that is 36 + 2204 = 2240, in a file of 2248 bytes.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per sample frame, then bits per sample; with one 16-bit channel
    // they are 44100, 2 and 16.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // A peak of 8000 stays well inside the 16-bit range of 32767, so the tone cannot wrap.
    for (std::uint32_t i = 0; i < samples; ++i)
      u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    return root / name;
  }
};

TEST_F(AudioTest, NullAudioRecordsWhatWasPlayedAndHowLoud) {
  NullAudio null;
  const AudioClip card = null.loadClip(writeTone("card.wav", 0.05));
  ASSERT_TRUE(card.valid());
  null.setMasterVolume(0.5f);
  null.playOneShot(card, 0.8f);
  null.playOneShot(card, 3.f);  // clamped
  const AudioPlayer music = null.startLoop(card, 0.6f);
  ASSERT_TRUE(music.valid());
  EXPECT_TRUE(null.isPlaying(music));

  // Loops are recorded beside one-shots: two shots and one loop make three entries, in the order
  // they were started.
  ASSERT_EQ(null.plays().size(), 3u);
  EXPECT_EQ(null.plays()[0].file, root / "card.wav");
  EXPECT_FLOAT_EQ(null.plays()[0].volume, 0.8f);
  // The audible level is the play's own volume times the master: 0.8 × 0.5 = 0.4. The requested
  // volume is recorded apart from it.
  EXPECT_FLOAT_EQ(null.plays()[0].audible, 0.4f);
  EXPECT_FALSE(null.plays()[0].looping);
  EXPECT_FLOAT_EQ(null.plays()[1].volume, 1.f);
  EXPECT_TRUE(null.plays()[2].looping);
  EXPECT_EQ(null.plays()[2].player, music);

  null.setVolume(music, 0.2f);
  EXPECT_FLOAT_EQ(null.volume(music), 0.2f);
  EXPECT_FLOAT_EQ(null.audible(music), 0.1f);
  null.setMuted(true);
  EXPECT_FLOAT_EQ(null.audible(music), 0.f);
  EXPECT_TRUE(null.isPlaying(music));  // muting silences, it does not stop
  null.playOneShot(card, 1.f);
  // A sound started while muted is still recorded, at an audible level of 0.
  EXPECT_FLOAT_EQ(null.plays().back().audible, 0.f);
  null.setMuted(false);
  // Unmuting brings back the earlier level, 0.2 × 0.5, so muting must leave both volumes as they
  // were.
  EXPECT_FLOAT_EQ(null.audible(music), 0.1f);

  null.stop(music);
  EXPECT_FALSE(null.isPlaying(music));
  EXPECT_TRUE(null.playingLoops().empty());
}

TEST_F(AudioTest, NullAudioRejectsMissingClipsAndIgnoresInvalidOnes) {
  NullAudio null;
  testing::internal::CaptureStderr();
  const AudioClip missing = null.loadClip(root / "nope.wav");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(missing.valid());
  // The message has to name the file, so a missing asset can be found from the log.
  EXPECT_NE(err.find("nope.wav"), std::string::npos) << err;
  null.playOneShot(missing, 1.f);
  EXPECT_FALSE(null.startLoop(missing, 1.f).valid());
  // Neither the one-shot nor the loop with the invalid clip may leave an entry.
  EXPECT_TRUE(null.plays().empty());
  null.stop(AudioPlayer{12345});  // unknown players are harmless
  null.setVolume(AudioPlayer{12345}, 1.f);
}

TEST_F(AudioTest, ProcessWideAudioIsNullUntilReplaced) {
  EXPECT_NE(dynamic_cast<NullAudio*>(&audio()), nullptr);
  // Judged by the replacement's end, not by address: the fresh null backend may take its memory.
  struct Watched : NullAudio {
    explicit Watched(bool& gone) : gone(gone) {}
    ~Watched() override { gone = true; }
    bool& gone;
  };
  bool gone = false;
  auto replacement = std::make_unique<Watched>(gone);
  // Taken before the move, which leaves the unique_ptr empty.
  AudioBackend* raw = replacement.get();
  setAudio(std::move(replacement));
  EXPECT_EQ(&audio(), raw);
  setAudio(nullptr);
  EXPECT_TRUE(gone);
  EXPECT_NE(dynamic_cast<NullAudio*>(&audio()), nullptr);
}

class SdlAudioTest : public AudioTest {
 protected:
  std::optional<std::string> savedDriver;
  void SetUp() override {
    AudioTest::SetUp();
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) savedDriver = d;
    // The dummy driver needs no sound hardware; it has to be set before a test opens SDL audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    // An unset variable is unset again rather than left as an empty string.
    if (savedDriver)
      setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    AudioTest::TearDown();
  }
};

TEST_F(SdlAudioTest, PlaysAGeneratedWavOnTheDummyDevice) {
  auto sdl = SdlAudio::open();
  ASSERT_NE(sdl, nullptr);
  const AudioClip tone = sdl->loadClip(writeTone("tone.wav", 0.2));
  ASSERT_TRUE(tone.valid());
  sdl->playOneShot(tone, 0.5f);
  const AudioPlayer loop = sdl->startLoop(tone, 0.7f);
  ASSERT_TRUE(loop.valid());
  EXPECT_TRUE(sdl->isPlaying(loop));
  sdl->setVolume(loop, 0.3f);
  sdl->setMuted(true);
  // Muting must not stop the loop here either, the same rule the null backend keeps.
  EXPECT_TRUE(sdl->isPlaying(loop));
  sdl->setMuted(false);
  // More loops than the mixer starts with channels for: it grows rather than dropping them.
  std::vector<AudioPlayer> many;
  for (int i = 0; i < 20; ++i) many.push_back(sdl->startLoop(tone, 0.1f));
  // Checked after all 20 are started, so a later loop that took an earlier one's channel would
  // show up.
  for (auto p : many) EXPECT_TRUE(sdl->isPlaying(p));
  sdl->stop(loop);
  EXPECT_FALSE(sdl->isPlaying(loop));
  for (auto p : many) sdl->stop(p);
  sdl->update();
}

TEST_F(SdlAudioTest, UnloadableClipsAreReportedAndInvalid) {
  auto sdl = SdlAudio::open();
  ASSERT_NE(sdl, nullptr);
  std::ofstream(root / "garbage.wav") << "not a sound at all";
  for (const fs::path& file : {root / "garbage.wav", root / "missing.ogg"}) {
    // Captured per file, so each message is matched against its own file name.
    testing::internal::CaptureStderr();
    const AudioClip clip = sdl->loadClip(file);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(clip.valid()) << file;
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_FALSE(sdl->startLoop(clip, 1.f).valid());
  }
}

TEST_F(SdlAudioTest, CreateAudioFallsBackToNullWithoutADevice) {
  EXPECT_NE(dynamic_cast<NullAudio*>(createAudio(true).get()), nullptr);
  EXPECT_NE(dynamic_cast<SdlAudio*>(createAudio(false).get()), nullptr);

  // An unknown driver name makes opening fail as if there were no device; TearDown restores the
  // variable.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  auto fallback = createAudio(false);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(dynamic_cast<NullAudio*>(fallback.get()), nullptr);
  EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
  // Exactly one line: the fallback is reported once, without further messages around it.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
