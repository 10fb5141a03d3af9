// Where the drawing puts each object. Physics moves bodies in fixed steps while the display
// runs at its own rate; drawn at their step poses, moving things would advance on some
// frames and stand on others. So the drawing shows every body moved by the steps, and what
// hangs under it, at its pose blended between the last two steps. Only the drawing: the game
// state, the rules and the dump stay on the step.
#pragma once

#include <unordered_map>

#include "platform/common/math.h"

namespace br {

class Scene;
class SceneObject;

struct DrawnPose {
    Vec3 position{};
    Quat rotation{};
};

class DrawBlend {
public:
    // blend: how far the game time has got from the step before the last toward the last
    // one (the clock's StepBlend()); 1 draws everything where it is.
    DrawBlend(const Scene& scene, float blend);
    DrawnPose Of(const SceneObject& object) const;

private:
    struct Offset {
        Vec2 shift, pivot;
        Quat turn;
    };
    std::unordered_map<const SceneObject*, Offset> moving_;
};

}  // namespace br
