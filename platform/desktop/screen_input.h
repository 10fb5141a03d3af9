// The on-screen controls as a finger or a keyboard reaches them, with or without a window:
// the widgets laid out on a logical screen of a given size, and a router that presses them.
// Input files, recordings and the automatic player press the game's buttons through this,
// so a press lands on what a player would see and touch.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/common/math.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/desktop/input_router.h"
#include "platform/desktop/view.h"

namespace br {

class Engine;
class Scene;
class SceneObject;
class Camera;

class ScreenInput {
public:
    explicit ScreenInput(Vec2 screen = {1280, 720}) : screen_(screen) {}

    // Pointer positions in canvas units (720 high, y down), as recordings keep them.
    void PointerDown(Engine& engine, int64_t pointer, Vec2 canvas);
    void PointerMove(Engine& engine, int64_t pointer, Vec2 canvas);
    void PointerUp(Engine& engine, int64_t pointer, Vec2 canvas);
    void Key(Engine& engine, std::string_view name, bool down, bool repeat = false);
    void Text(std::string_view text) { router_.Text(text); }

    // At the start of each frame's input: a text input that went away lets the keyboard go.
    void BeginFrame() { router_.DropStaleFocus(); }
    // The scene changed: everything held is let go without calling handlers.
    void Reset() {
        router_.Reset();
        laidOut_ = nullptr;
    }

    // The layout of the current scene as it is now. It is built again only when a widget
    // has changed since (platform/media/widget.h); in between, only the boxes on world
    // canvases follow their objects and the camera.
    const CanvasLayout& Layout(Engine& engine);
    // The middle of a widget in canvas units, if it is on the screen; `pressable` asks
    // that a pointer there reach the widget's own button (nothing covers it).
    std::optional<Vec2> CentreOf(Engine& engine, const SceneObject& widget, bool pressable = true);

    InputRouter& Router() { return router_; }
    Vec2 Screen() const { return screen_; }

private:
    Vec2 ToScreen(Vec2 canvas) const;

    Vec2 screen_;
    View view_;
    CanvasLayout layout_;
    const Scene* laidOut_ = nullptr;  // the scene that layout_ and camera_ belong to
    uint64_t laidOutAt_ = 0;          // the widget count they were found at
    const Camera* camera_ = nullptr;
    InputRouter router_;
};

}  // namespace br
