// Small vector helpers for the camera shake.
#pragma once

#include "platform/common/math.h"

class CameraUtilities {
public:
    // Per-axis product (v.x * w.x, v.y * w.y, v.z * w.z).
    static br::Vec3 MultiplyVectors(br::Vec3 v, br::Vec3 w);
};
