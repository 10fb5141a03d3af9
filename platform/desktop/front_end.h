// The desktop's part of each frame: step 1 takes the window's events to the widgets, step 6
// draws the world view, the widgets and, on request, the debug overlay.
#pragma once

#include <functional>
#include <memory>

#include <SDL2/SDL_events.h>

#include "platform/core/engine.h"
#include "platform/desktop/ad_art.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/desktop/image_cache.h"
#include "platform/desktop/input_router.h"
#include "platform/desktop/painter.h"
#include "platform/desktop/text_cache.h"
#include "platform/desktop/view.h"

namespace br {

class Window;
class DrawBlend;

class DesktopFrontEnd : public FrameHooks {
public:
    DesktopFrontEnd(Engine& engine, Window& window, bool debug);

    void Input(Engine& engine) override;
    void Draw(Engine& engine) override;
    void SceneChanged(Engine& engine) override;
    // While an ad video covers the game: its close button takes the pointer, Esc closes it.
    void Covered(Engine& engine) override;

    // The player closed the window.
    bool CloseRequested() const { return closeRequested_; }
    // Real seconds since the frame loop began (the caret blinks by it).
    void SetRealTime(double seconds) { realTime_ = seconds; }

    InputRouter& Router() { return router_; }
    // Scripted input is told each frame's input before the player's, and each frame that
    // has been drawn, with the scene as it was drawn.
    void SetScriptedInput(FrameHooks* hooks) { scripted_ = hooks; }
    void SetEndDemo(std::function<void(Engine&)> endDemo) { endDemo_ = std::move(endDemo); }
    void SetAdArt(AdArt art) { adArt_ = std::move(art); }

private:
    void RebuildLayout(Engine& engine, const DrawBlend* drawn = nullptr);
    bool WindowKey(const SDL_Event& e);
    void DrawOverlay(Engine& engine, const View& view);

    Window& window_;
    ImageCache images_;
    TextCache text_;
    Painter painter_;
    CanvasLayout layout_;
    InputRouter router_;
    View view_;
    bool debug_;
    FrameHooks* scripted_ = nullptr;
    std::function<void(Engine&)> endDemo_;
    AdArt adArt_;
    bool closeRequested_ = false;
    bool covered_ = false;  // the last frame was an ad video's
    double realTime_ = 0;
    double fpsSince_ = 0;
    int fpsFrames_ = 0;
    float fps_ = 0;
};

}  // namespace br
