#include "platform/desktop/view.h"

#include <cmath>
#include <numbers>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/media/graphics.h"

namespace br {
namespace {
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

Vec2 Rotated(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec2 View::ToScreen(Vec2 world) const {
    const Vec2 rel = Rotated(world - center, -angle);
    return {screen.x * 0.5f + rel.x * pixelsPerUnit, screen.y * 0.5f - rel.y * pixelsPerUnit};
}

Vec2 View::ToWorld(Vec2 p) const {
    const Vec2 rel{(p.x - screen.x * 0.5f) / pixelsPerUnit, (screen.y * 0.5f - p.y) / pixelsPerUnit};
    return center + Rotated(rel, angle);
}

View View::OfCamera(const SceneObject& cam, float viewWidth, Vec2 screen) {
    View v;
    v.center = cam.Position().XY();
    const Vec3 r = cam.Right();
    v.angle = (r.x == 0 && r.y == 0) ? 0 : std::atan2(r.y, r.x) * kRadToDeg;
    v.pixelsPerUnit = screen.x / (viewWidth > 0.001f ? viewWidth : 0.001f);
    v.screen = screen;
    return v;
}

std::optional<View> View::OfScene(const Scene& scene, Vec2 screen) {
    if (const Camera* c = FirstCamera(scene)) return OfCamera(*c, screen);
    return std::nullopt;
}

const Camera* View::FirstCamera(const Scene& scene) {
    const Camera* found = nullptr;
    scene.ForEachObject([&](SceneObject& o) {
        if (!found && o.Shown()) found = o.Get<Camera>();
    });
    return found;
}

View View::OfCamera(const Camera& camera, Vec2 screen) { return OfCamera(camera.Object(), camera.viewWidth, screen); }

PlanarPose PlanarPoseOf(const SceneObject& o) { return PlanarPoseOf(o, o.Position(), o.Rotation()); }

PlanarPose PlanarPoseOf(const SceneObject& o, Vec3 position, Quat q) {
    // The object's x and y axes, scaled, as they land on the screen plane. A turn about the
    // vertical axis (how characters face left) shows as a mirror image.
    const Vec3 s = o.Scale();
    const Vec3 ax = q.Rotate({s.x, 0, 0});
    const Vec3 ay = q.Rotate({0, s.y, 0});
    PlanarPose p;
    p.position = position.XY();
    p.scale = {std::hypot(ax.x, ax.y), std::hypot(ay.x, ay.y)};
    p.mirrored = ax.x * ay.y - ax.y * ay.x < 0;
    // After mirroring, the image's x axis points the other way; the roll is measured from it.
    const Vec2 x = p.mirrored ? Vec2{-ax.x, -ax.y} : Vec2{ax.x, ax.y};
    p.angle = (x.x == 0 && x.y == 0) ? 0 : std::atan2(x.y, x.x) * kRadToDeg;
    return p;
}

}  // namespace br
