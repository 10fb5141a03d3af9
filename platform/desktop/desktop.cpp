// The desktop frame loop: events, one engine frame for the real time that passed, drawing,
// presenting; until the player closes the window, a script quits, or the asked-for number
// of frames has run (the last one saved as a PNG when a screenshot was asked for).
#include "platform/desktop/desktop.h"

#include <memory>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/desktop/front_end.h"
#include "platform/desktop/sdl_audio.h"
#include "platform/desktop/window.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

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

}  // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options) {
    if (!engine.HasScene()) {
        engine.Report("no scene to show");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine.Report(std::string("cannot start the display: ") + SDL_GetError() + " (--headless runs without one)");
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    int code = 0;
    {
        std::string error;
        std::unique_ptr<Window> window = Window::Open(options, error);
        if (!window) {
            engine.Report(error + " (--headless runs without a window)");
            IMG_Quit();
            SDL_Quit();
            return 1;
        }
        SdlAudioOutput* audio = InstallAudio(engine);
        engine.App().SetOpener([&engine](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) engine.Report("cannot open " + url + ": " + SDL_GetError());
        });
        DesktopFrontEnd front(engine, *window, options.debug);
        front.SetScriptedInput(options.scriptedInput);
        engine.SetHooks(&front);

        const int frames = !options.screenshot.empty() && options.frames <= 0 ? 1 : options.frames;
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 start = SDL_GetPerformanceCounter();
        Uint64 last = start;
        for (int frame = 1; frames < 0 || frame <= frames; ++frame) {
            const Uint64 now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
            if (frame == 1) dt = static_cast<float>(kFrameCap);
            if (options.fixedFrameTime > 0) dt = options.fixedFrameTime;
            last = now;
            front.SetRealTime(static_cast<double>(now - start) / static_cast<double>(freq));

            engine.RunFrame(dt);

            if (frame == frames && !options.screenshot.empty()) {
                if (!window->SavePNG(options.screenshot, error)) {
                    engine.Report(error);
                    code = 1;
                }
            }
            SDL_RenderPresent(window->Renderer());
            if (front.CloseRequested() || engine.App().QuitRequested()) break;
            if (!window->VSync()) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
                if (spent < kFrameCap) SDL_Delay(static_cast<Uint32>((kFrameCap - spent) * 1000.0));
            }
        }

        engine.SetHooks(nullptr);
        engine.App().SetOpener(nullptr);
        audio->Shutdown();  // stays installed, recording only
    }
    IMG_Quit();
    SDL_Quit();
    return code;
}

}  // namespace br
