#include "platform/media/audio.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace br {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    BR_FIELD(t, clip);
    BR_FIELD(t, pitch);
    BR_FIELD(t, volume);
    BR_ENUM(t, output, {LevelName(kEffects), LevelName(kMusic)});
    BR_FIELD(t, loop);
    BR_FIELD(t, playOnShow);
}
BR_REGISTER(AudioSource);

// The game has two levels, and every sound goes through one of them, so that the two
// sound switches reach everything that plays.
const std::string& AudioSource::LevelName(int output) {
    static const std::string effects = "Effects", music = "Music";
    return output == kMusic ? music : effects;
}

void AudioSource::Play() { PlayOneShot(clip); }

void AudioSource::PlayOneShot(const AudioClip& c) {
    if (c.empty()) return;
    Engine& e = GetEngine();
    e.Audio().Record({e.FrameNumber(), c.name, pitch, Group(), Object().Path()});
    if (loop) e.Audio().StartMusic(c, volume, Group());
    else e.Audio().Play(c, pitch, volume, Group());
}

void AudioSource::OnShownChanged(bool shown) {
    if (shown && playOnShow && !started_) {
        started_ = true;
        Play();
    }
}

}  // namespace br
