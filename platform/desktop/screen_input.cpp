/*
 * Brings pointer positions from canvas units to the logical screen and hands them to the router
 * together with a layout that matches the scene at that moment. Each pointer call and CentreOf
 * goes through Layout, which rebuilds the boxes or only moves them with the camera; keys need just
 * the current scene. CentreOf goes the other way, from a laid-out box back to canvas units, so its
 * result can be passed to PointerDown.
 */
#include "platform/desktop/screen_input.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/media/graphics.h"
#include "platform/media/ui.h"
#include "platform/media/widget.h"

namespace br {
namespace {
constexpr float kDefaultViewWidth = 20;  // world units across the screen without a camera (as drawn)
}

Vec2 ScreenInput::ToScreen(Vec2 canvas) const {
    // Height alone sets the scale for both axes, so a wider screen shows more canvas units across
    // instead of stretching them.
    const float s = screen_.y / CanvasLayout::kCanvasHeight;
    return {canvas.x * s, canvas.y * s};
}

const CanvasLayout& ScreenInput::Layout(Engine& engine) {
    const Scene& scene = engine.CurrentScene();
    const uint64_t count = WidgetGeneration();
    const bool current = laidOut_ == &scene && laidOutAt_ == count;
    // The camera is kept on the same terms as the layout: it is looked up again when the scene or
    // the widget count differs.
    if (!current) camera_ = View::FirstCamera(scene);
    // The view is made anew on each call because the camera may have moved. Without a camera, a
    // screen 1280 wide gets 64 pixels per world unit.
    view_ = camera_ ? View::OfCamera(*camera_, screen_) : View{{0, 0}, 0, screen_.x / kDefaultViewWidth, screen_};
    if (current) {
        layout_.FollowWorld(view_);
    } else {
        layout_.Build(scene, screen_, &view_);
        laidOut_ = &scene;
        laidOutAt_ = count;
    }
    return layout_;
}

void ScreenInput::PointerDown(Engine& engine, int64_t pointer, Vec2 canvas) {
    router_.PointerDown(pointer, ToScreen(canvas), Layout(engine));
}

void ScreenInput::PointerMove(Engine& engine, int64_t pointer, Vec2 canvas) {
    router_.PointerMove(pointer, ToScreen(canvas), Layout(engine));
}

void ScreenInput::PointerUp(Engine& engine, int64_t pointer, Vec2 canvas) {
    router_.PointerUp(pointer, ToScreen(canvas), Layout(engine));
}

void ScreenInput::Key(Engine& engine, std::string_view name, bool down, bool repeat) {
    router_.Key(name, down, repeat, engine.CurrentScene());
}

std::optional<Vec2> ScreenInput::CentreOf(Engine& engine, const SceneObject& widget, bool pressable) {
    const CanvasLayout& layout = Layout(engine);
    const WidgetBox* box = layout.Find(widget);
    if (!box || box->rect.w <= 0 || box->rect.h <= 0) return std::nullopt;
    const Vec2 mid{box->rect.x + box->rect.w / 2, box->rect.y + box->rect.h / 2};
    // The right and bottom edges are already outside: on a screen 1280 wide, 1279.5 passes and
    // 1280 does not.
    if (mid.x < 0 || mid.y < 0 || mid.x >= screen_.x || mid.y >= screen_.y) return std::nullopt;
    if (pressable && layout.HitTest(mid).object != &widget) return std::nullopt;
    const float s = CanvasLayout::kCanvasHeight / screen_.y;
    return Vec2{mid.x * s, mid.y * s};
}

}  // namespace br
