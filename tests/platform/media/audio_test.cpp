// The mixer's levels, what sources play, and the sound device on SDL_mixer.
#include "platform/media/audio.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/sdl_audio.h"

namespace br {
namespace {

// Volume is 10^(dB/20): -20 gives 0.1 and -40 gives 0.01. Levels above 0 dB are capped at 1, and
// from -80 down the result is expected to be 0.
TEST(MixerTest, DecibelsMapToVolume) {
    struct Case {
        float dB, linear;
    } cases[] = {{0, 1}, {-80, 0}, {-120, 0}, {6, 1}, {-20, 0.1f}, {-6.0206f, 0.5f}, {-40, 0.01f}};
    for (const Case& c : cases) EXPECT_NEAR(Mixer::ToLinear(c.dB), c.linear, 1e-4) << c.dB << " dB";
}

// Remembers the group volumes that reach the device.
class VolumeProbe : public AudioOutput {
public:
    // Reading a group that was never set creates it at 0, so the check for 1 below fails if the
    // device was told nothing.
    std::map<std::string, float> volumes;
    void SetGroupVolume(const std::string& g, float v) override { volumes[g] = v; }
};

TEST(MixerTest, LevelsReachTheDeviceAndStayReadable) {
    auto out = std::make_unique<VolumeProbe>();
    // The engine takes ownership in SetAudio, so the test keeps a plain pointer to look at the
    // device afterwards.
    VolumeProbe* probe = out.get();
    Engine engine{EngineOptions{}};
    engine.SetAudio(std::move(out));
    EXPECT_FLOAT_EQ(probe->volumes["Music"], 1) << "a new device gets the levels at once";
    engine.AudioMixer().SetFloat("Music", -80);
    engine.AudioMixer().SetFloat("Effects", -20);
    EXPECT_FLOAT_EQ(probe->volumes["Music"], 0);
    EXPECT_NEAR(probe->volumes["Effects"], 0.1f, 1e-5);
    // The mixer gives back the decibels that were set, not the linear volume sent to the device.
    EXPECT_FLOAT_EQ(engine.AudioMixer().GetFloat("Music"), -80);
}

TEST(AudioSourceTest, EveryPlayIsRecordedWithItsPitchAndLevel) {
    Engine engine{EngineOptions{}};
    // Gives an empty scene for whatever number is asked, so no level files are needed.
    engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
    engine.LoadSceneNow(0);
    AudioSource& gun = engine.CurrentScene().CreateObject("Weapon").Add<AudioSource>();
    gun.clip = {"shotgun"};
    gun.PlayOneShot({"laser"});
    // The first record must still say pitch 1 afterwards: a record keeps the pitch at the time of
    // the play.
    gun.pitch = 1.3f;  // one source, its pitch shared by what plays next
    gun.PlayOneShot({"laser"});
    gun.Play();
    gun.PlayOneShot({});  // no clip: nothing
    const auto& played = engine.Audio().Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "laser");
    EXPECT_FLOAT_EQ(played[0].pitch, 1);
    EXPECT_FLOAT_EQ(played[1].pitch, 1.3f);
    // Play uses the source's own clip, while PlayOneShot uses the one it is given.
    EXPECT_EQ(played[2].clip, "shotgun");
    EXPECT_EQ(played[2].group, "Effects");
    EXPECT_EQ(played[2].source, "Weapon");
}

// Counts what reaches the device.
class PlayCounter : public AudioOutput {
public:
    int plays = 0;
    void Play(const AudioClip&, float, float, const std::string&) override { ++plays; }
};

TEST(AudioSourceTest, WithoutRecordsNothingIsKeptButEverySoundStillPlays) {
    EngineOptions options;
    // Turns off only the list that Played returns; the device must still get each call.
    options.keepRecords = false;
    Engine engine{options};
    auto out = std::make_unique<PlayCounter>();
    PlayCounter* device = out.get();
    engine.SetAudio(std::move(out));
    engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
    engine.LoadSceneNow(0);
    AudioSource& gun = engine.CurrentScene().CreateObject("Weapon").Add<AudioSource>();
    // Many plays, so that a list that kept growing would show up.
    for (int i = 0; i < 1000; ++i) gun.PlayOneShot({"laser"});
    EXPECT_EQ(device->plays, 1000);
    EXPECT_TRUE(engine.Audio().Played().empty());
}

TEST(SdlAudioTest, ResamplingChangesLengthAndKeepsTheWave) {
    const std::vector<int16_t> stereo{0, 100, 1000, 1100, 2000, 2100, 3000, 3100};  // 4 frames
    const auto higher = SdlAudioOutput::Resample(stereo.data(), 4, 2, 2.0f);
    // At double pitch every second frame is kept: 0 and 2, each with its left and right sample.
    EXPECT_EQ(higher, (std::vector<int16_t>{0, 100, 2000, 2100}));
    const auto lower = SdlAudioOutput::Resample(stereo.data(), 4, 2, 0.5f);
    // Half pitch turns 4 frames into 8, which is 16 samples in stereo.
    ASSERT_EQ(lower.size(), 16u);
    // Output frame 1 falls at source position 0.5: (0 + 1000) / 2 = 500 on the left and (100 +
    // 1100) / 2 = 600 on the right.
    EXPECT_EQ(lower[2], 500);  // halfway between the first two frames
    EXPECT_EQ(lower[3], 600);
    // Sample 14 is the left side of output frame 7, at source position 3.5. No frame follows to
    // blend with.
    EXPECT_EQ(lower[14], 3000);  // the end holds the last frame
    EXPECT_TRUE(SdlAudioOutput::Resample(stereo.data(), 0, 2, 1.5f).empty());
}

TEST(SdlAudioTest, PlaysOverlapOnTheDeviceAndMissingSoundsAreToldOnce) {
    // Has to come before the device is opened. The last 0 keeps a driver already chosen in the
    // environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> reports;
    SdlAudioOutput out(std::string(BR_SOURCE_DIR) + "/assets/sounds",
                       [&](const std::string& m) { reports.push_back(m); });
    if (!out.Opened()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    out.SetGroupVolume("Effects", 0.5f);
    for (float pitch : {1.0f, 0.9f, 1.1f, 1.1f}) out.Play({"explosion"}, pitch, 1, "Effects");
    // Mix_Playing(-1) counts the playing channels; the repeated pitch 1.1 must take a channel of
    // its own too.
    EXPECT_EQ(Mix_Playing(-1), 4) << "overlapping plays each take a channel";
    out.Play({"no_such_sound"}, 1, 1, "Effects");
    out.Play({"no_such_sound"}, 1, 1, "Effects");
    EXPECT_EQ(reports.size(), 1u);
    out.StartMusic({"music_menu"}, 1, "Music");
    EXPECT_TRUE(Mix_PlayingMusic());
    out.SetGroupVolume("Music", 0);
    // Passing -1 reads the music volume without changing it. The group's level must reach music
    // that is already playing.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    out.Shutdown();
    out.Play({"explosion"}, 1, 1, "Effects");  // after the device is gone: nothing breaks
}

}  // namespace
}  // namespace br
