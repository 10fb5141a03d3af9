#include "platform/desktop/front_end.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <utility>

#include "platform/core/scene.h"
#include "platform/desktop/ad_screen.h"
#include "platform/desktop/widget_painter.h"
#include "platform/desktop/window.h"
#include "platform/desktop/world_painter.h"
#include "platform/media/drawn_pose.h"
#include "platform/services/ads.h"
#include "platform/services/store.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_text.h"
#endif

namespace br {
namespace {

// The player may not come back: what changed is written now, not a moment later.
void SaveWhenLeaving(Engine& engine, const SDL_Event& e) {
    if (LeavesThePlayer(e) || e.type == SDL_APP_DIDENTERBACKGROUND || e.type == SDL_APP_TERMINATING)
        engine.Stored().SaveIfChanged();
}
constexpr float kDefaultViewWidth = 20;  // world units across the screen without a camera
}  // namespace

DesktopFrontEnd::DesktopFrontEnd(Engine& engine, Window& window, bool debug)
    : window_(window),
      images_(window.Renderer(), engine.Options().assetsDir + "/sprites",
              [&engine](const std::string& m) { engine.Report(m); }),
      text_(window.Renderer(), [&engine](const std::string& m) { engine.Report(m); }),
      painter_(window.Renderer(), images_, text_),
      debug_(debug) {
    router_.onFocusChanged = [](bool focused) {
        if (focused)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    };
    SDL_StopTextInput();  // typed text goes nowhere until a text input takes it
}

void DesktopFrontEnd::RebuildLayout(Engine& engine, const DrawBlend* drawn) {
    const Vec2 screen = window_.LogicalSize();
    if (auto v = View::OfScene(engine.CurrentScene(), screen))
        view_ = *v;
    else
        view_ = View{{0, 0}, 0, screen.x / kDefaultViewWidth, screen};
    layout_.Build(engine.CurrentScene(), screen, &view_, drawn);
}

// Window keys that work whatever is on screen; true when the event was one.
bool DesktopFrontEnd::WindowKey(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        closeRequested_ = true;
        return true;
    }
    if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_F11 || e.key.keysym.sym == SDLK_F1)) {
        if (!e.key.repeat) {
            if (e.key.keysym.sym == SDLK_F11)
                window_.ToggleFullscreen();
            else
                debug_ = !debug_;
        }
        return true;
    }
    return false;
}

void DesktopFrontEnd::Covered(Engine& engine) {
    if (scripted_) scripted_->Covered(engine);
    if (!covered_) {
        // What was held when the video came up is let go: its release goes to the video.
        router_.Reset();
        covered_ = true;
    }
    const Vec2 screen = window_.LogicalSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        SaveWhenLeaving(engine, e);
        if (!WindowKey(e)) AdVideoEvent(engine.Ads(), e, screen);
    }
    Draw(engine);
}

void DesktopFrontEnd::Input(Engine& engine) {
    covered_ = false;
    if (scripted_) scripted_->Input(engine);
    router_.DropStaleFocus();
    SDL_Event e;
    bool built = false;
    while (SDL_PollEvent(&e)) {
        SaveWhenLeaving(engine, e);
        if (WindowKey(e)) continue;
        if (endDemo_ && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN)) {
            // The player takes over from the demo; this press only ends it.
            std::exchange(endDemo_, nullptr)(engine);
            continue;
        }
        // Handlers may show, hide or move widgets: each press sees the screen as it is now.
        const bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN ||
                             e.type == SDL_FINGERUP;
        if (pointer || !built) {
            RebuildLayout(engine);
            built = true;
        }
        router_.Handle(e, engine.CurrentScene(), layout_);
    }
#ifdef __EMSCRIPTEN__
    // A phone's browser opens its keyboard only for a text field of its own: the player
    // types into the browser's text box, and the input takes what was typed.
    if (TextInput* in = router_.Focused(); in && WebPrefersOwnTextBox()) {
        std::string typed;
        if (WebAskForText(in->placeholder, in->text, typed)) in->SetText(typed);
        router_.SetFocus(nullptr);
    }
#endif
}

void DesktopFrontEnd::Draw(Engine& engine) {
    if (!engine.HasScene()) return;
    painter_.SetPixelScale(window_.PixelScale());
    const Scene& scene = engine.CurrentScene();
    const DrawBlend drawn(scene, engine.GetClock().StepBlend());
    RebuildLayout(engine, &drawn);
    DrawWorld(painter_, scene, view_, engine.GetClock().GameTime(), drawn);
    if (debug_) DrawPhysicsShapes(painter_, scene, view_);
    DrawWidgets(painter_, layout_, realTime_);

    ++fpsFrames_;
    if (realTime_ - fpsSince_ >= 0.5) {
        fps_ = static_cast<float>(fpsFrames_ / (realTime_ - fpsSince_));
        fpsSince_ = realTime_;
        fpsFrames_ = 0;
    }
    DrawAds(painter_, engine.Ads(), adArt_, window_.LogicalSize(), realTime_);
    if (debug_) DrawOverlay(engine, view_);
    images_.EndFrame();
    text_.EndFrame();
    if (scripted_) scripted_->Draw(engine);
}

void DesktopFrontEnd::DrawOverlay(Engine& engine, const View&) {
    char line[96];
    std::snprintf(line, sizeof line, "%.1f fps  frame %lld  %s", static_cast<double>(fps_),
                  static_cast<long long>(engine.FrameNumber()), window_.RendererName().c_str());
    const float size = 18;
    const float w = painter_.TextWidth(line, size, false) + 16;
    painter_.FillRect({8, 8, w, size + 12}, {0, 0, 0, 0.6f});
    painter_.Text({{line, {1, 1, 1, 1}, false}}, {16, 8, w - 16, size + 12}, size, TextAlign::Left, false);
}

void DesktopFrontEnd::SceneChanged(Engine& engine) {
    router_.Reset();
    if (scripted_) scripted_->SceneChanged(engine);
}

}  // namespace br
