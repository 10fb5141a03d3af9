#include "platform/media/drawn_pose.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"

namespace br {

DrawBlend::DrawBlend(const Scene& scene, float blend) {
    if (blend >= 1) return;
    scene.Physics().ForEachStepBlend(blend, [&](const PhysicsWorld::StepBlend& s) {
        moving_[s.object] = {s.shift, s.pivot, Quat::AxisAngle({0, 0, 1}, s.turnDegrees)};
    });
}

DrawnPose DrawBlend::Of(const SceneObject& object) const {
    DrawnPose p{object.Position(), object.Rotation()};
    if (moving_.empty()) return p;
    // The nearest moving body at or above the object carries it along.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        auto it = moving_.find(o);
        if (it == moving_.end()) {
            if (o->Get<RigidBody>()) return p;  // a body of its own that stands still
            continue;
        }
        const Offset& m = it->second;
        const Vec3 arm = p.position - Vec3(m.pivot, p.position.z);
        p.position = Vec3(m.pivot + m.shift, p.position.z) + m.turn.Rotate(arm);
        p.rotation = m.turn * p.rotation;
        return p;
    }
    return p;
}

}  // namespace br
