/*
 * Keeps mixer levels in decibels and passes them to the output as linear gain; a source's plays
 * are recorded, then sent out as music or a single sound.
 */
#include "platform/audio.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace br {

// Levels set while no output was attached are replayed here; null detaches.
void Mixer::Attach(AudioOutput* out) {
    out_ = out;
    if (out_)
        for (const auto& [name, dB] : levels_) out_->SetGroupVolume(name, ToLinear(dB));
}

void Mixer::SetFloat(const std::string& name, float dB) {
    levels_[name] = dB;
    if (out_) out_->SetGroupVolume(name, ToLinear(dB));
}

float Mixer::GetFloat(const std::string& name) const {
    auto it = levels_.find(name);
    return it == levels_.end() ? 0.0f : it->second;
}

float Mixer::ToLinear(float dB) {
    // The ends are clamped to silence and full volume; between them -20 dB gives 10^-1 = 0.1.
    if (dB <= -80.0f) return 0.0f;
    if (dB >= 0.0f) return 1.0f;
    return std::pow(10.0f, dB / 20.0f);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip).Field("pitch", &AudioSource::pitch).Field("volume", &AudioSource::volume);
    t.Field("output", &AudioSource::output).Field("loop", &AudioSource::loop);
    t.Field("playOnShow", &AudioSource::playOnShow);
}
BR_REGISTER(AudioSource);

void AudioSource::Play() { PlayOneShot(clip); }

void AudioSource::PlayOneShot(const AudioClip& c) {
    if (c.empty()) return;
    Engine& e = GetEngine();
    e.Audio().Record({e.FrameNumber(), c.name, pitch, output, Object().Path()});
    // The music path takes no pitch.
    if (loop) e.Audio().StartMusic(c, volume, output);
    else e.Audio().Play(c, pitch, volume, output);
}

void AudioSource::OnShownChanged(bool shown) {
    // Self-starting happens once: hiding and showing again finds started_ set, while a direct Play
    // leaves it unset.
    if (shown && playOnShow && !started_) {
        started_ = true;
        Play();
    }
}

}  // namespace br
