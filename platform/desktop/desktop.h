// The desktop front end: a window, the world view and the widgets drawn every frame,
// pointer, touch and keyboard input, and sound through the audio device.
#pragma once

#include <functional>
#include <string>

namespace br {

class Engine;
class FrameHooks;
class Recorder;

struct DesktopOptions {
    int frames = -1;          // run this many frames, then exit (-1: until the player quits)
    std::string screenshot;   // with frames: save frame `frames` as this PNG, then exit
    bool debug = false;       // frame rate and physics shapes (also F1)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Scripted input (an input file) played at the start of each frame, before the
    // player's own; with it the frames run at fixedFrameTime, so a run can be repeated
    // and photographed.
    FrameHooks* scriptedInput = nullptr;
    float fixedFrameTime = 0;  // seconds; 0: real time
    std::function<float(long long frame)> frameTime;  // a recording's frame times, over fixedFrameTime
    Recorder* recorder = nullptr;  // told the frame times and the player's input
    // While set, an automatic player shows the game; the first key or touch of the player
    // calls this once and takes over (the event itself presses nothing).
    std::function<void(Engine&)> endDemo;
};

// Opens the window and the audio device and runs frames until the player quits.
// Returns the process exit code.
int RunDesktop(Engine& engine, const DesktopOptions& options);

}  // namespace br
