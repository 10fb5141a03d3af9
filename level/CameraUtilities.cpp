/*
 * Scales each axis separately, so a zero in w silences that axis alone.
 */
#include "level/CameraUtilities.h"

br::Vec3 CameraUtilities::MultiplyVectors(br::Vec3 v, br::Vec3 w) { return {v.x * w.x, v.y * w.y, v.z * w.z}; }
