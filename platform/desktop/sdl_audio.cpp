/*
 * Plays sounds and music through SDL_mixer. Sounds are loaded at their first use and kept, along
 * with a resampled copy for each pitch asked for, until Shutdown; one piece of music is held at a
 * time. What is heard is a sound's own volume times its group's, worked out when it starts and
 * again by ApplyVolumes when a group changes. If the audio device does not open, opened_ stays
 * false and the calls that would reach the mixer return early.
 */
#include "platform/desktop/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace br {
namespace {
constexpr int kChannels = 32;
constexpr float kMinPitch = 0.1f, kMaxPitch = 4.0f;
}  // namespace

SdlAudioOutput::SdlAudioOutput(std::string soundsDir, std::function<void(const std::string&)> report)
    : dir_(std::move(soundsDir)), report_(std::move(report)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: the game goes on silently
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // Undone here because Shutdown does nothing unless opened_ is set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    opened_ = true;
    int freq = 0, ch = 0;
    Uint16 format = 0;
    // The device may run in another format than the one asked for. ChunkFor needs the real channel
    // count to find frames, and 16-bit samples to change pitch.
    if (Mix_QuerySpec(&freq, &format, &ch) != 0) {
        channels_ = ch;
        s16_ = format == AUDIO_S16SYS;
    }
    Mix_AllocateChannels(kChannels);
    channelState_.assign(kChannels, {});
}

SdlAudioOutput::~SdlAudioOutput() { Shutdown(); }

void SdlAudioOutput::Shutdown() {
    if (!opened_) return;
    // Playback stops before anything it reads is freed, and the mixer closes only after that.
    // Clearing opened_ at the end makes a second call, such as the destructor's, do nothing.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    for (auto& [name, c] : clips_) {
        // Freeing a pitched chunk leaves its samples alone, as they belong to the vector beside
        // it, which goes with clips_.clear().
        for (auto& [p, chunk] : c.pitched) Mix_FreeChunk(chunk.first);
        if (c.chunk) Mix_FreeChunk(c.chunk);
    }
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened_ = false;
}

std::string SdlAudioOutput::PathOf(const std::string& name) const {
    // The .wav is taken when both files exist; with neither, the path comes back empty.
    for (const char* ext : {".wav", ".ogg"}) {
        const std::string p = dir_ + "/" + name + ext;
        if (std::ifstream(p).good()) return p;
    }
    return {};
}

// Changes pitch by reading interleaved samples faster or slower, which changes the length too:
// pitch 2 halves it, pitch 0.5 doubles it. Positions between two frames are interpolated in a
// straight line. The test !(pitch > 0) also turns away NaN.
std::vector<int16_t> SdlAudioOutput::Resample(const int16_t* in, size_t frames, int channels, float pitch) {
    std::vector<int16_t> out;
    if (frames == 0 || channels <= 0 || !(pitch > 0)) return out;
    const auto outFrames = static_cast<size_t>(std::floor(static_cast<double>(frames) / pitch));
    out.resize(outFrames * static_cast<size_t>(channels));
    for (size_t i = 0; i < outFrames; ++i) {
        // With 100 frames at pitch 1.5 there are 66 out, and frame 1 is read at 1.5, halfway
        // between input frames 1 and 2.
        const double pos = static_cast<double>(i) * pitch;
        const auto i0 = std::min(static_cast<size_t>(pos), frames - 1);
        // The last frame has no neighbour, so it is paired with itself instead of reading past the
        // end.
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const double t = pos - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            const double a = in[i0 * channels + c], b = in[i1 * channels + c];
            out[i * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const std::string& name, float pitch) {
    // StartMusic shares this set, so a name that failed in either place is reported once and not
    // looked for again.
    if (missing_.count(name)) return nullptr;
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        const std::string path = PathOf(name);
        Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
        if (!chunk) {
            missing_.insert(name);
            if (report_)
                report_(path.empty() ? "no sound '" + name + "' (" + dir_ + "/" + name + ".wav or .ogg)"
                                     : "cannot read the sound " + path + ": " + Mix_GetError());
            return nullptr;
        }
        it = clips_.emplace(name, Clip{chunk, {}}).first;
    }
    Clip& clip = it->second;
    // Pitches are kept in hundredths, which limits the copies of a clip: 1.234 shares key 123 with
    // 1.23, and 1.004 becomes 100, the clip as loaded.
    const int key = static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f));
    // Resample reads 16-bit samples, so on a device of another format every pitch plays the clip
    // unchanged.
    if (key == 100 || !s16_) return clip.chunk;
    if (auto p = clip.pitched.find(key); p != clip.pitched.end()) return p->second.first;
    // alen counts bytes; a stereo frame takes 4, so 176400 bytes are 44100 frames.
    const size_t frames = clip.chunk->alen / (sizeof(int16_t) * static_cast<size_t>(channels_));
    std::vector<int16_t> samples = Resample(reinterpret_cast<const int16_t*>(clip.chunk->abuf), frames, channels_,
                                            static_cast<float>(key) / 100.0f);
    // A clip so short that no frame is left, such as one frame at pitch 2, plays at its own pitch.
    if (samples.empty()) return clip.chunk;
    Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                     static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    if (!c) return clip.chunk;
    // The chunk reads the samples in place; they live as long as it does.
    auto& slot = clip.pitched[key];
    slot.first = c;
    slot.second = std::move(samples);  // moving a vector keeps its buffer
    return c;
}

float SdlAudioOutput::GroupVolume(const std::string& group) const {
    auto it = groups_.find(group);
    // A group whose volume was never set plays at full volume.
    return it == groups_.end() ? 1.0f : it->second;
}

void SdlAudioOutput::SetSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (!opened_) return;
    if (suspended) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void SdlAudioOutput::Play(const AudioClip& clip, float pitch, float volume, const std::string& group) {
    // A sound asked for during suspension is dropped, not saved for later.
    if (!opened_ || suspended_ || clip.empty()) return;
    Mix_Chunk* chunk = ChunkFor(clip.name, pitch);
    if (!chunk) return;
    int ch = Mix_PlayChannel(-1, chunk, 0);
    if (ch < 0) {
        // Every channel busy: make room rather than drop the sound.
        const int n = Mix_AllocateChannels(-1);
        // Doubling goes from 32 to 64, 128 and 256; when all 256 are busy the sound is dropped.
        if (n >= 256) return;
        Mix_AllocateChannels(n * 2);
        ch = Mix_PlayChannel(-1, chunk, 0);
        if (ch < 0) return;
    }
    if (static_cast<size_t>(ch) >= channelState_.size()) channelState_.resize(static_cast<size_t>(ch) + 1);
    channelState_[static_cast<size_t>(ch)] = {group, std::clamp(volume, 0.0f, 1.0f)};
    // A channel keeps the volume of the sound before it, so each start sets it: volume 0.5 in a
    // group at 0.5 gives 32 of 128.
    Mix_Volume(ch, static_cast<int>(std::lround(MIX_MAX_VOLUME * channelState_[static_cast<size_t>(ch)].volume *
                                                GroupVolume(group))));
}

void SdlAudioOutput::StartMusic(const AudioClip& clip, float volume, const std::string& group) {
    // Set first, because ApplyVolumes reads both on either path below.
    musicGroup_ = group;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!opened_ || clip.empty()) return;
    if (music_ && musicName_ == clip.name && Mix_PlayingMusic()) {
        ApplyVolumes();  // the same music goes on across a scene change
        return;
    }
    if (missing_.count(clip.name)) return;
    const std::string path = PathOf(clip.name);
    Mix_Music* m = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    if (!m) {
        missing_.insert(clip.name);
        if (report_)
            report_("cannot play the music '" + clip.name + "': " + (path.empty() ? "no such file" : Mix_GetError()));
        return;
    }
    // The old music stops only once the new one has loaded, so a failed load does not cut it off.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = m;
    musicName_ = clip.name;
    // The volume is set before the start, so the first notes are not heard at the previous music's
    // level.
    ApplyVolumes();
    Mix_PlayMusic(music_, -1);
}

void SdlAudioOutput::StopMusic() {
    if (!opened_) return;
    Mix_HaltMusic();
    // The music stays loaded until the next one replaces it or Shutdown frees it. Without its
    // name, StartMusic does not take it for music still going on.
    musicName_.clear();
}

void SdlAudioOutput::SetGroupVolume(const std::string& group, float linear) {
    groups_[group] = std::clamp(linear, 0.0f, 1.0f);
    if (opened_) ApplyVolumes();
}

void SdlAudioOutput::ApplyVolumes() {
    Mix_VolumeMusic(static_cast<int>(std::lround(MIX_MAX_VOLUME * musicVolume_ * GroupVolume(musicGroup_))));
    for (size_t ch = 0; ch < channelState_.size(); ++ch) {
        // Entries of finished sounds stay in the list; they are passed over, since Play sets a
        // channel's volume when it is used again.
        if (!Mix_Playing(static_cast<int>(ch))) continue;
        const Playing& p = channelState_[ch];
        Mix_Volume(static_cast<int>(ch),
                   static_cast<int>(std::lround(MIX_MAX_VOLUME * p.volume * GroupVolume(p.group))));
    }
}

}  // namespace br
