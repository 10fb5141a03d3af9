#include "platform/common/math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace br {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Values a hair under 360 come from rounding of an angle that is really 0.
    if (d >= 359.9995f) d = 0;
    return d;
}
}  // namespace

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
    const float len = axis.Length();
    if (len == 0) return Identity();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::FromEuler(Vec3 d) {
    // q = qy * qx * qz: Z is applied first, then X, then Y.
    return AxisAngle({0, 1, 0}, d.y) * AxisAngle({1, 0, 0}, d.x) * AxisAngle({0, 0, 1}, d.z);
}

Vec3 Quat::ToEuler() const {
    // Inverse of FromEuler (rotation matrix R = Ry * Rx * Rz).
    const float m12 = 2 * (y * z - w * x);  // R[1][2]
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        const float m02 = 2 * (x * z + w * y);
        const float m22 = 1 - 2 * (x * x + y * y);
        const float m10 = 2 * (x * y + w * z);
        const float m11 = 1 - 2 * (x * x + z * z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ex = sx > 0 ? std::numbers::pi_v<float> / 2 : -std::numbers::pi_v<float> / 2;
        const float m01 = 2 * (x * y - w * z);
        const float m00 = 1 - 2 * (y * y + z * z);
        ey = 0;
        ez = std::atan2(-m01, m00);
    }
    return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

float Lerp(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t == 1.0f) return b;  // a + (b - a) can miss b by a rounding step
    return a + (b - a) * t;
}
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    const Vec2 d = target - current;
    const float dist = d.Length();
    if (dist <= maxDelta || dist == 0) return target;
    return current + d * (maxDelta / dist);
}
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float dist = d.Length();
    if (dist <= maxDelta || dist == 0) return target;
    return current + d * (maxDelta / dist);
}

int RoundToInt(float v) {
    // Outside the int range the cast is undefined: the result sticks at the ends (NaN: 0).
    const double r = std::nearbyint(static_cast<double>(v));
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace br
