// Recordings: what the engine received in a session, written as an input file that plays
// the session back. The file starts with a header event that holds what the session was
// started with, then the frame times and the input in the order they came:
//   {"frame": 0, "recording": {"version": 1, "seed": 1, "scene": 0, "frames": 600,
//        "ads": "local", "adResult": "finished", "videos": "headless", "screen": [1280, 720],
//        "store": {...}, "hints": [...]}}
//   {"frame": f, "dt": S}          frame f and the frames after it took S seconds of real time
//   {"frame": f, "covered": S}     a video covered the game for S seconds before frame f ran
//   {"frame": f, "closeVideo": true}  the video's close button, in the last covered call
//   ...and every input event that the session played, at its frame.
// "seed" is the seed the session drew its numbers from (a window session's own, drawn at its
// start); "frames" is how many frames the session ran; "videos" is "window" when videos stayed on
// the screen in real time (a window) and "headless" when they ended at once; "store" is
// every stored value at the start, "hints" the first-time hints already followed then (a
// recording without it started with none).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/common/math.h"
#include "platform/services/ads.h"

namespace br {

class Engine;

struct RecordingHeader {
    static constexpr int kVersion = 1;  // what this build writes and plays
    // The longest session a recording may hold: 100 hours at 60 frames a second.
    static constexpr long long kMaxFrames = 100LL * 60 * 60 * 60;

    int version = kVersion;
    uint64_t seed = 1;
    int scene = 0;
    long long frames = 0;
    AdNetworkMode ads = AdNetworkMode::Local;
    ShowResult adResult = ShowResult::Finished;
    bool videosInWindow = false;
    Vec2 screen{1280, 720};
    nlohmann::json store = nlohmann::json::object();
    std::set<std::string, std::less<>> hints;
};

// Collects a session as it runs. Events told during a frame are written after that
// frame's time, so the file reads in the order that a replay needs.
class Recorder {
public:
    explicit Recorder(RecordingHeader header) : header_(std::move(header)) {}

    // Every stored value of the engine now, for the header.
    static nlohmann::json StoreOf(Engine& engine);

    // An input event played in frame `frame` (counted from 0), without its "frame".
    void Event(long long frame, const nlohmann::json& event);
    // After each call of the engine's frame: the frame it was (the engine's count before the
    // call), the real seconds it was given, and whether a video covered it instead.
    void FrameRan(long long frame, float seconds, bool covered);

    // Whether an event with this action was told in the call now running.
    bool Pending(const char* action) const;

    // The recording so far, `framesRun` frames long.
    std::string Text(long long framesRun) const;

private:
    RecordingHeader header_;
    std::vector<nlohmann::ordered_json> lines_;
    std::vector<nlohmann::ordered_json> pending_;  // told during the call now running
    bool haveDt_ = false;
    float lastDt_ = 0;
};

}  // namespace br
