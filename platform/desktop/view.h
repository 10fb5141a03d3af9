// The world view's mapping from world units to the logical screen. The logical screen is
// in pixels with y pointing down; the world has y pointing up.
#pragma once

#include <optional>

#include "platform/common/math.h"

namespace br {

class Scene;
class SceneObject;
class Camera;

struct View {
    Vec2 center{};    // world point at the middle of the screen
    float angle = 0;  // camera roll, degrees counter-clockwise
    float pixelsPerUnit = 64;
    Vec2 screen{1280, 720};  // logical size

    Vec2 ToScreen(Vec2 world) const;
    Vec2 ToWorld(Vec2 screenPoint) const;

    // The view of the first shown camera of the scene, in tree order (none: no camera).
    static std::optional<View> OfScene(const Scene& scene, Vec2 screen);
    static const Camera* FirstCamera(const Scene& scene);
    static View OfCamera(const Camera& camera, Vec2 screen);
    static View OfCamera(const SceneObject& cameraObject, float viewWidth, Vec2 screen);
};

// How an object's transform shows on the screen plane: its size after scale, its roll and
// whether it is mirrored (turned to face left, or scaled by a negative amount).
struct PlanarPose {
    Vec2 position{};
    Vec2 scale{1, 1};  // both positive
    float angle = 0;   // degrees counter-clockwise, applied after the mirroring
    bool mirrored = false;
};
PlanarPose PlanarPoseOf(const SceneObject& object);
// The same for the object drawn at the given world position and rotation.
PlanarPose PlanarPoseOf(const SceneObject& object, Vec3 position, Quat rotation);

}  // namespace br
