// The desktop frame loop: events, one engine frame for the real time that passed, drawing,
// presenting; until the player closes the window, a script quits, or the asked-for number
// of frames has run (the last one saved as a PNG when a screenshot was asked for).
#include "platform/desktop/desktop.h"

#include <memory>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/front_end.h"
#include "platform/desktop/input_router.h"
#include "platform/desktop/sdl_audio.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_memory.h"
#include "platform/files/recording.h"
#include "platform/media/audio.h"
#include "platform/services/app.h"
#include "platform/services/store.h"

namespace br {
namespace {

constexpr double kFrameCap = 1.0 / 60;  // without vsync the loop waits out the rest of a frame

// The sound device replaces the engine's recording-only output; what played before it opened
// stays on record, and music that had started meanwhile starts again on the device.
SdlAudioOutput* InstallAudio(Engine& engine) {
    auto out = std::make_unique<SdlAudioOutput>(engine.Options().assetsDir + "/sounds",
                                                [&engine](const std::string& m) { engine.Report(m); });
    for (const PlayRecord& r : engine.Audio().Played()) out->Record(r);
    SdlAudioOutput* raw = out.get();
    engine.SetAudio(std::move(out));
    if (engine.HasScene())
        engine.CurrentScene().ForEachObject([&](SceneObject& o) {
            const AudioSource* s = o.Get<AudioSource>();
            if (s && o.Shown() && s->loop && s->playOnShow && !s->clip.empty())
                raw->StartMusic(s->clip, s->volume, s->Group());
        });
    return raw;
}

// Whether the events waiting for the next frame say that the player has been away: a
// browser runs no frames while its page is hidden, and a phone none while its app is in the
// background, so the frame that hears of it comes back after a long stall.
bool AwayEventWaiting() {
    SDL_PumpEvents();
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_APP_WILLENTERBACKGROUND, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (LeavesThePlayer(events[i])) return true;
    return false;
}

}  // namespace

DesktopLoop::DesktopLoop(Engine& engine, const DesktopOptions& options) : engine_(engine), options_(options) {}

std::unique_ptr<DesktopLoop> DesktopLoop::Start(Engine& engine, const DesktopOptions& options) {
    if (!engine.HasScene()) {
        engine.Report("no scene to show");
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine.Report(std::string("cannot start the display: ") + SDL_GetError() + " (--headless runs without one)");
        return nullptr;
    }
    // Game controllers are welcome but not needed: without them the keys and the screen serve.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine.Report(std::string("no game controllers: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    std::string error;
    DesktopOptions opened = options;
    bool rememberWindow = !options.windowFile.empty();
    if (rememberWindow) {
        const RememberedWindow remembered = LoadWindowPlace(options.windowFile);
        if (!remembered.problem.empty()) engine.Report(remembered.problem);
        rememberWindow = remembered.mayWrite;
        if (remembered.place) {
            WindowPlace place = *remembered.place;
            // The display may be smaller than the one the size was saved on.
            if (SDL_Rect room; SDL_GetDisplayUsableBounds(0, &room) == 0) place = FitToDisplay(place, room.w, room.h);
            if (!options.sizeGiven) opened.width = place.width, opened.height = place.height;
            if (!options.fullscreenGiven) opened.fullscreen = place.fullscreen;
        }
    }
    std::unique_ptr<Window> window = Window::Open(opened, error);
    if (!window) {
        engine.Report(error + " (--headless runs without a window)");
        IMG_Quit();
        SDL_Quit();
        return nullptr;
    }
    // A copy that saves nothing says so where the player looks (the start told why).
    if (engine.Stored().KeptByOtherCopy())
        SDL_SetWindowTitle(window->Handle(), (options.title + " (progress is kept by the other copy: nothing is saved here)").c_str());
    else if (!engine.Stored().Writes())
        SDL_SetWindowTitle(window->Handle(), (options.title + " (the saved progress cannot be read: nothing is saved)").c_str());
    // Opening the window may hide it and show it again (a renderer that needs another kind
    // of window makes it anew): that is no news of the player, and must not pause the game.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    std::unique_ptr<DesktopLoop> loop(new DesktopLoop(engine, options));
    loop->window_ = std::move(window);
    loop->rememberWindow_ = rememberWindow;
    loop->audio_ = InstallAudio(engine);
    engine.App().SetOpener([&engine](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) engine.Report("cannot open " + url + ": " + SDL_GetError());
    });
    loop->front_ = std::make_unique<DesktopFrontEnd>(engine, *loop->window_, options.debug);
    loop->front_->SetScriptedInput(options.scriptedInput);
    loop->front_->SetEndDemo(options.endDemo);
    loop->front_->SetAdArt(options.adArt);
    // Away from the window (another one has the keyboard, or it is minimised or hidden) the
    // game has paused itself through its "Focus Lost" button, and the sound stops too.
    SdlAudioOutput* audio = loop->audio_;
    loop->front_->Router().onWindowActive = [audio](bool active) { audio->SetSuspended(!active); };
    if (Recorder* rec = options.recorder)
        loop->front_->Router().record = [rec, &engine](const nlohmann::json& e) { rec->Event(engine.FrameNumber() - 1, e); };
    engine.SetHooks(loop->front_.get());
    loop->frames_ = !options.screenshot.empty() && options.frames <= 0 ? 1 : options.frames;
    loop->start_ = loop->last_ = SDL_GetPerformanceCounter();
    return loop;
}

DesktopLoop::~DesktopLoop() {
    engine_.SetHooks(nullptr);
    engine_.App().SetOpener(nullptr);
    if (window_ && rememberWindow_) {
        window_->NoteSize();
        std::string problem;
        if (!SaveWindowPlace(options_.windowFile, {window_->WindowedWidth(), window_->WindowedHeight(), window_->Fullscreen()},
                             problem))
            engine_.Report(problem);
    }
    if (audio_) audio_->Shutdown();  // stays installed, recording only
    front_.reset();
    window_.reset();
    IMG_Quit();
    SDL_Quit();
}

bool DesktopLoop::RunFrame() {
    if (frames_ >= 0 && frame_ >= frames_) return false;
    ++frame_;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last_) / static_cast<double>(freq));
    // The time away from a hidden page is no game time: the game pauses in this frame's
    // input, and must not play the stall's worth of physics before it.
    if (frame_ == 1 || (dt > kFrameCap && AwayEventWaiting())) dt = static_cast<float>(kFrameCap);
    if (options_.fixedFrameTime > 0) dt = options_.fixedFrameTime;
    const long long before = engine_.FrameNumber();
    if (options_.frameTime) dt = options_.frameTime(before);
    last_ = now;
    front_->SetRealTime(static_cast<double>(now - start_) / static_cast<double>(freq));

    const bool videoWasUp = engine_.Ads().VideoUp();
    engine_.RunFrame(dt);
    window_->NoteSize();
    if (Recorder* rec = options_.recorder) {
        const bool covered = engine_.FrameNumber() == before;
        // A video goes away only by its close button, pressed in the call it covered.
        if (covered && videoWasUp && !engine_.Ads().VideoUp() && !rec->Pending("closeVideo"))
            rec->Event(before, {{"closeVideo", true}});
        rec->FrameRan(before, dt, covered);
    }

    if (frame_ == frames_ && !options_.screenshot.empty()) {
        std::string error;
        if (!window_->SavePNG(options_.screenshot, error)) {
            engine_.Report(error);
            code_ = 1;
        }
    }
    SDL_RenderPresent(window_->Renderer());
    if (front_->CloseRequested() || engine_.App().QuitRequested()) return false;
#ifndef __EMSCRIPTEN__
    // A browser paces the frames itself, at the display's rate.
    // A minimised window presents at once even with vsync: wait out the frame there too.
    const bool minimised = (SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_MINIMIZED) != 0;
    if (!window_->VSync() || minimised) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
        if (spent < kFrameCap) SDL_Delay(static_cast<Uint32>((kFrameCap - spent) * 1000.0));
    }
#endif
    return frames_ < 0 || frame_ < frames_;
}

int RunDesktop(Engine& engine, const DesktopOptions& options) {
    std::unique_ptr<DesktopLoop> loop = DesktopLoop::Start(engine, options);
    if (!loop) return 1;
    while (loop->RunFrame()) {
    }
    return loop->ExitCode();
}

}  // namespace br
