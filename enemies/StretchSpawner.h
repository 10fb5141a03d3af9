// What every spawner shares: it places copies of a template at a random x within its own
// stretch of the level, at the height (y) of its own object; its own x plays no part.
#pragma once

#include "platform/core/script.h"

class StretchSpawner : public br::Script {
protected:
    // The stretch of world x, both ends included.
    struct Stretch {
        float minX, maxX;
    };
    explicit StretchSpawner(Stretch stretch) : stretch_(stretch) {}

    // Picks the next place and spawns a copy of source there, unrotated, at depth 0.
    br::SceneObject* SpawnInStretch(const br::ObjectRef& source);

    float randX = 0;              // x of the last spawn
    br::Vec2 whereToSpawn{0, 0};  // point of the last spawn

private:
    Stretch stretch_;
};
