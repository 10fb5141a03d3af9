// The sound output and the mixer that the engine owns. Whatever plays is recorded, so that
// headless runs and tests can see what was heard, at what pitch and level; the desktop puts
// a real device behind AudioOutput. Sound sources (media/audio.h) play through them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/assets.h"

namespace br {

struct PlayRecord {
    int64_t frame;
    std::string clip;
    float pitch;
    std::string group;   // mixer level the sound goes through
    std::string source;  // path of the object that played it
};

// The device side. The headless one only records; the desktop one also plays.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const AudioClip& clip, float pitch, float volume, const std::string& group) {
        (void)clip, (void)pitch, (void)volume, (void)group;
    }
    virtual void StartMusic(const AudioClip& clip, float volume, const std::string& group) {
        (void)clip, (void)volume, (void)group;
    }
    virtual void StopMusic() {}
    virtual void SetGroupVolume(const std::string& group, float linear) { (void)group, (void)linear; }

    // The record grows with every sound, so it is only kept when something will read it
    // (a dump, a test).
    void SetRecording(bool on) { recording_ = on; }
    void Record(PlayRecord r) {
        if (recording_) played_.push_back(std::move(r));
    }
    const std::vector<PlayRecord>& Played() const { return played_; }
    void ClearRecord() { played_.clear(); }

private:
    bool recording_ = true;
    std::vector<PlayRecord> played_;
};

// Named levels in dB: 0 dB is full volume, -80 dB (or below) is silent.
class Mixer {
public:
    explicit Mixer(AudioOutput* out = nullptr) : out_(out) {}
    void Attach(AudioOutput* out);
    void SetFloat(const std::string& name, float dB);
    float GetFloat(const std::string& name) const;  // 0 dB for a level never set
    static float ToLinear(float dB);
    const std::map<std::string, float>& Levels() const { return levels_; }

private:
    AudioOutput* out_;
    std::map<std::string, float> levels_{{"Music", 0.0f}, {"Effects", 0.0f}};
};

}  // namespace br
