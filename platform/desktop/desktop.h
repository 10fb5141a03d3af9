// The desktop front end: a window, the world view and the widgets drawn every frame,
// pointer, touch and keyboard input, and sound through the audio device.
#pragma once

#include <string>

namespace br {

class Engine;
class FrameHooks;

struct DesktopOptions {
    int frames = -1;          // run this many frames, then exit (-1: until the player quits)
    std::string screenshot;   // with frames: save frame `frames` as this PNG, then exit
    bool debug = false;       // frame rate and physics shapes (also F1)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool sizeGiven = false, fullscreenGiven = false;  // by the command line: these win
    // Where the window's size and full-screen state are remembered for the next start
    // (empty: not remembered; runs of scripted input and screenshots leave it alone).
    std::string windowFile;
    // Scripted input (an input file) played at the start of each frame, before the
    // player's own; with it the frames run at fixedFrameTime, so a run can be repeated
    // and photographed.
    FrameHooks* scriptedInput = nullptr;
    float fixedFrameTime = 0;  // seconds; 0: real time
};

// Opens the window and the audio device and runs frames until the player quits.
// Returns the process exit code.
int RunDesktop(Engine& engine, const DesktopOptions& options);

}  // namespace br
