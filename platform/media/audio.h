// Sound sources: components that play their own sound or a clip once at a settable pitch,
// through one of the mixer's named levels. The mixer, and the output that records whatever
// plays, are the engine's own (core/sound_output.h).
#pragma once

#include <string>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/sound_output.h"

namespace br {

class AudioSource : public Component {
    BR_COMPONENT(AudioSource)
    AudioClip clip;  // its own sound
    float pitch = 1;
    float volume = 1;
    int output = kEffects;    // the mixer level every sound of the source goes through
    bool loop = false;        // loops as music
    bool playOnShow = false;  // starts when its object is first shown

    enum Output { kEffects = 0, kMusic = 1 };
    static const std::string& LevelName(int output);  // "Effects" or "Music"
    const std::string& Group() const { return LevelName(output); }

    void Play();                           // its own sound
    void PlayOneShot(const AudioClip& c);  // a clip; overlapping plays overlap
    void OnShownChanged(bool shown) override;

private:
    bool started_ = false;
};

}  // namespace br
