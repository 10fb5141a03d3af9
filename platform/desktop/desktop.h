// platform/desktop/: the desktop front end over SDL2: the window, drawing the world and the
// widgets, pointer, touch and key input, sound through SDL2_mixer, the ad network on screen.
// Uses common/, core/, physics/, media/, services/ and files/ (recordings); in the web
// build, web/web_text.h for typing on a phone.
//
// The desktop front end: a window, the world view and the widgets drawn every frame,
// pointer, touch and keyboard input, and sound through the audio device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/ad_art.h"

namespace br {

class Engine;
class FrameHooks;
class Recorder;
class Window;
class SdlAudioOutput;
class DesktopFrontEnd;

struct DesktopOptions {
    std::string title;        // the window's: the game's name
    AdArt adArt;              // what the local ad network's adverts show
    int frames = -1;          // run this many frames, then exit (-1: until the player quits)
    std::string screenshot;   // with frames: save frame `frames` as this PNG, then exit
    bool debug = false;       // frame rate and physics shapes (also F1)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool sizeGiven = false, fullscreenGiven = false;  // by the command line: these win
    // Where the window's size and full-screen state are remembered for the next start
    // (empty: not remembered; runs of scripted input and screenshots leave it alone). A file
    // that cannot be read is reported and left alone; a remembered size larger than the
    // display is cut down to it.
    std::string windowFile;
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

// The same run one frame at a time, for a host that calls each frame itself (a browser
// calls for one at each display refresh, and the program must not hold on to it between).
class DesktopLoop {
public:
    // Starts the display, the window and the sound; null, with the problem reported, when
    // it cannot.
    static std::unique_ptr<DesktopLoop> Start(Engine& engine, const DesktopOptions& options);
    ~DesktopLoop();  // the sound stays installed, recording only; the window and display close
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // Runs one frame and presents it; false once the run is over (the window closed, the
    // game quit, or the asked-for frames have run).
    bool RunFrame();
    int ExitCode() const { return code_; }

private:
    DesktopLoop(Engine& engine, const DesktopOptions& options);
    Engine& engine_;
    const DesktopOptions options_;
    std::unique_ptr<Window> window_;
    bool rememberWindow_ = false;  // its size is written to options_.windowFile at the end
    SdlAudioOutput* audio_ = nullptr;
    std::unique_ptr<DesktopFrontEnd> front_;
    int frames_ = -1;
    int frame_ = 0;
    uint64_t start_ = 0, last_ = 0;
    int code_ = 0;
};

}  // namespace br
