// Sound through SDL2_mixer. Clips are loaded from the sounds folder once; a clip played at
// another pitch is resampled once per pitch (to 0.01). Each play takes a free channel, so
// plays overlap. The mixer's levels scale what plays: "Music" the looping music, every
// other level the channels of the sounds that go through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/sound_output.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace br {

class SdlAudioOutput : public AudioOutput {
public:
    // Opens the audio device; Opened() says whether it did. Without a device every play
    // is still recorded and nothing is heard.
    SdlAudioOutput(std::string soundsDir, std::function<void(const std::string&)> report);
    ~SdlAudioOutput() override;
    bool Opened() const { return opened_; }

    void Play(const AudioClip& clip, float pitch, float volume, const std::string& group) override;
    void StartMusic(const AudioClip& clip, float volume, const std::string& group) override;
    void StopMusic() override;
    void SetGroupVolume(const std::string& group, float linear) override;

    // Lets go of the device and everything loaded; plays after this are only recorded.
    void Shutdown();
    // Silences everything while the window is away (sounds started meanwhile are only
    // recorded); music and unfinished sounds go on where they stopped once it is back.
    void SetSuspended(bool suspended);

    // The samples of interleaved 16-bit audio played pitch times faster (shorter and
    // higher for pitch > 1), by linear interpolation.
    static std::vector<int16_t> Resample(const int16_t* samples, size_t frames, int channels, float pitch);

private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;  // at pitch 1, as loaded
        std::map<int, std::pair<Mix_Chunk*, std::vector<int16_t>>> pitched;  // by pitch x 100
    };
    Mix_Chunk* ChunkFor(const std::string& name, float pitch);
    std::string PathOf(const std::string& name) const;
    float GroupVolume(const std::string& group) const;
    void ApplyVolumes();

    std::string dir_;
    std::function<void(const std::string&)> report_;
    bool opened_ = false;
    bool suspended_ = false;
    int channels_ = 2;
    bool s16_ = true;
    std::map<std::string, Clip> clips_;
    std::set<std::string> missing_;
    std::map<std::string, float> groups_;
    struct Playing {
        std::string group;
        float volume = 1;
    };
    std::vector<Playing> channelState_;  // by mixer channel
    Mix_Music* music_ = nullptr;
    std::string musicName_, musicGroup_;
    float musicVolume_ = 1;
};

}  // namespace br
