// What the physics engine copes with. Box2D works in single-precision metres, kilograms and
// seconds and stops on an assertion (or fills its bodies with NaN) outside these ranges, so
// scene files and input files are checked against them and the physics world holds to them
// whatever a script writes.
#pragma once

namespace br::physics_limits {

constexpr float kMaxReach = 1e6f;     // metres: any coordinate, size, radius or offset
constexpr float kMinMass = 1e-6f;     // kg
constexpr float kMaxMass = 1e9f;      // kg
constexpr float kMaxDamping = 1e6f;   // 1/s
constexpr float kMaxFriction = 1e6f;  // friction and bounciness
constexpr float kMaxGravity = 1e4f;   // m/s², and the gravity scale of a body
constexpr float kMinStep = 0.001f;    // seconds: below this a frame takes thousands of steps
constexpr float kMaxStep = 1.0f;      // seconds

// A coordinate or length a body may take.
inline bool InReach(float v) { return v >= -kMaxReach && v <= kMaxReach; }

}  // namespace br::physics_limits
