/*
 * Paints one frame of the scene through the painter, with the view turning world places into
 * screen points. The sprite pass gathers what is shown, sorts it and works out a centre, a size
 * and an angle for each picture; the shape pass maps the outlines that physics reports onto the
 * same screen. The sprite pass clears the screen first, so the shapes must be drawn after it to be
 * seen.
 */
#include "platform/desktop/world_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/painter.h"
#include "platform/desktop/view.h"
#include "platform/media/drawn_pose.h"
#include "platform/media/graphics.h"
#include "platform/media/ui.h"
#include "platform/physics/physics.h"

namespace br {

void DrawWorld(Painter& painter, const Scene& scene, const View& view, double gameTime, const DrawBlend& drawn) {
    struct Item {
        const SceneObject* object;
        const Sprite* sprite;
    };
    std::vector<Item> items;
    const Camera* camera = nullptr;
    scene.ForEachObject([&](SceneObject& o) {
        if (!o.Shown()) return;
        // The first shown object with a camera decides the background; without one it is opaque
        // black.
        if (!camera) camera = o.Get<Camera>();
        if (o.Get<UIRect>()) return;  // widgets belong to a canvas
        if (const Sprite* s = o.Get<Sprite>()) items.push_back({&o, s});
    });
    painter.Clear(camera ? camera->background : Color{0, 0, 0, 1});
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.sprite->sortingOrder < b.sprite->sortingOrder; });

    for (const Item& it : items) {
        const DrawnPose at = drawn.Of(*it.object);
        const PlanarPose pose = PlanarPoseOf(*it.object, at.position, at.rotation);
        // A negative size counts as positive here. A size of 2 at scale 1.5 and 40 pixels a unit
        // gives 120.
        const float w = std::fabs(it.sprite->size.x) * pose.scale.x * view.pixelsPerUnit;
        const float h = std::fabs(it.sprite->size.y) * pose.scale.y * view.pixelsPerUnit;
        if (w < 0.05f || h < 0.05f) continue;
        const Vec2 c = view.ToScreen(pose.position);
        // Off the screen: no drawing, and no rasterising of a picture nobody sees.
        const float reach = 0.5f * std::hypot(w, h);
        // Half the diagonal reaches every corner at any angle: 60 by 80 gives 50, so a centre at x
        // = -51 is skipped.
        if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > view.screen.x || c.y - reach > view.screen.y) continue;
        std::string image = it.sprite->image.name;
        if (const Animator* a = it.object->Get<Animator>()) {
            // An animator's frame replaces the sprite's own picture unless it is empty.
            std::string frame = a->CurrentFrame(gameTime);
            if (!frame.empty()) image = std::move(frame);
        }
        if (image.empty()) continue;
        // SDL turns clockwise on a screen whose y points down; the world turns the other way.
        const float angle = -(pose.angle - view.angle);
        // The rectangle starts at its corner, not its centre. A flipped sprite on a mirrored pose
        // shows unflipped, as the two cancel.
        painter.Picture(image, {c.x - w * 0.5f, c.y - h * 0.5f, w, h}, it.sprite->color, angle,
                        it.sprite->flipX != pose.mirrored);
    }
}

void DrawPhysicsShapes(Painter& painter, const Scene& scene, const View& view) {
    scene.Physics().ForEachShape([&](const DebugShape& s) {
        const Color c = s.trigger   ? Color{1, 0.85f, 0.1f, 0.9f}
                        : s.dynamic ? Color{0.2f, 1, 0.3f, 0.9f}
                                    : Color{1, 0.3f, 0.9f, 0.9f};
        std::vector<Vec2> pts;
        if (s.kind == DebugShape::Circle) {
            if (s.points.empty()) return;
            const int n = 24;
            for (int i = 0; i < n; ++i) {
                // 24 points, 15 degrees apart, set out in world units before the view maps them.
                const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / n;
                pts.push_back(view.ToScreen(s.points[0] + Vec2{std::cos(a), std::sin(a)} * s.radius));
            }
            painter.Lines(pts, true, c);
            painter.Lines({view.ToScreen(s.points[0]), pts[0]}, false, c);
        } else {
            for (Vec2 p : s.points) pts.push_back(view.ToScreen(p));
            painter.Lines(pts, s.kind == DebugShape::Polygon, c);
        }
    });
}

}  // namespace br
