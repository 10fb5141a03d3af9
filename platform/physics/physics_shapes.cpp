// From scene objects to Box2D: body frames, and colliders turned into shapes in their
// body's space (offset, the object's scale and mirroring, a child object's place under
// its body all folded in).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/physics_backend.h"
#include "platform/physics/physics_limits.h"

namespace br {

using namespace physics_limits;

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
b2Vec2 XY(Vec3 v) { return {v.x, v.y}; }

bool NearVec(b2Vec2 a, b2Vec2 b, float tol) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

// Counter-clockwise convex hull, without repeated or collinear points.
std::vector<b2Vec2> Hull(std::vector<b2Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](b2Vec2 a, b2Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // Points closer than Box2D's welding distance count as one.
    std::vector<b2Vec2> unique;
    for (b2Vec2 p : pts)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](b2Vec2 q) { return b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop; }))
            unique.push_back(p);
    if (unique.size() < 3) return unique;
    auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); };
    std::vector<b2Vec2> h(2 * unique.size());
    size_t k = 0;
    for (size_t i = 0; i < unique.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], unique[i]) <= 1e-9f) --k;
        h[k++] = unique[i];
    }
    for (size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], unique[i - 1]) <= 1e-9f) --k;
        h[k++] = unique[i - 1];
    }
    h.resize(k - 1);
    return h;
}

float Area(const std::vector<b2Vec2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) a += b2Cross(poly[i], poly[(i + 1) % poly.size()]);
    return 0.5f * a;
}

// A convex outline as Box2D polygons: one when it has few enough corners, else a fan of
// pieces around its first corner.
std::string EmitConvex(const std::vector<b2Vec2>& outline, const std::function<void(const b2Shape&)>& f) {
    const std::vector<b2Vec2> h = Hull(outline);
    if (h.size() < 3 || Area(h) < b2_linearSlop * b2_linearSlop) return "its shape encloses no area";
    const size_t n = h.size();
    for (size_t start = 1; start + 1 < n;) {
        const size_t end = std::min(start + b2_maxPolygonVertices - 2, n - 1);
        std::vector<b2Vec2> piece{h[0]};
        piece.insert(piece.end(), h.begin() + static_cast<long>(start), h.begin() + static_cast<long>(end) + 1);
        start = end;
        if (Area(piece) < b2_linearSlop * b2_linearSlop) continue;  // a sliver of the fan
        b2PolygonShape s;
        s.Set(piece.data(), static_cast<int32>(piece.size()));
        f(s);
    }
    return "";
}
}  // namespace

bool Affine2::Near(const Affine2& o, float tol) const {
    return NearVec(origin, o.origin, tol) && NearVec(ex, o.ex, tol) && NearVec(ey, o.ey, tol);
}

b2Vec2 BodyFrame::ToBody(b2Vec2 world) const { return b2MulT(b2Rot(angle), world - position); }

namespace {
// The axes and body turn of a world turn and scale.
void WorkOutPose(const Quat& q, const Vec3& s, PoseCache& c) {
    c.rotation = q;
    c.scale = s;
    c.ex = XY(q.Rotate({s.x, 0, 0}));
    c.ey = XY(q.Rotate({0, s.y, 0}));
    c.mirrored = b2Cross(c.ex, c.ey) < 0;
    // The body's turn is that of the object's up axis; the mirror takes care of x.
    if (c.ey.LengthSquared() > 1e-12f) c.angle = std::atan2(-c.ey.x, c.ey.y);
    else if (c.mirrored) c.angle = std::atan2(-c.ex.y, -c.ex.x);
    else c.angle = std::atan2(c.ex.y, c.ex.x);
    c.turn.Set(c.angle);
    c.valid = true;
}

// Bit for bit, so that a turn of -0 is not taken for one of +0.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

const PoseCache& PoseOf(const SceneObject& o, PoseCache& c) {
    const Quat q = o.Rotation();
    const Vec3 s = o.Scale();
    if (!c.valid || !SameBits(q, c.rotation) || !SameBits(s, c.scale)) WorkOutPose(q, s, c);
    return c;
}

Affine2 MapFrom(const SceneObject& o, const PoseCache& c) {
    Affine2 m;
    m.origin = XY(o.Position());
    m.ex = c.ex;
    m.ey = c.ey;
    return m;
}

BodyFrame FrameFrom(const SceneObject& o, const PoseCache& c) {
    BodyFrame f;
    // A script may move an object anywhere; its body stays where Box2D can hold it.
    auto held = [](float v) { return std::isfinite(v) ? std::clamp(v, -kMaxReach, kMaxReach) : 0.0f; };
    const b2Vec2 p = XY(o.Position());
    f.position = {held(p.x), held(p.y)};
    f.mirrored = c.mirrored;
    f.angle = c.angle;
    return f;
}
}  // namespace

Affine2 ObjectMap(const SceneObject& o) {
    PoseCache c;
    return ObjectMap(o, c);
}

Affine2 ObjectMap(const SceneObject& o, PoseCache& cache) { return MapFrom(o, PoseOf(o, cache)); }

BodyFrame FrameOf(const SceneObject& o) {
    PoseCache c;
    return FrameOf(o, c);
}

BodyFrame FrameOf(const SceneObject& o, PoseCache& cache) { return FrameFrom(o, PoseOf(o, cache)); }

Affine2 RelMap(const BodyFrame& frame, const b2Rot& turn, const Affine2& m) {
    Affine2 r;
    r.origin = b2MulT(turn, m.origin - frame.position);
    r.ex = b2MulT(turn, m.ex);
    r.ey = b2MulT(turn, m.ey);
    return r;
}

namespace {
bool Reachable(b2Vec2 p) { return InReach(p.x) && InReach(p.y); }  // false for NaN too
bool AllReachable(const std::vector<b2Vec2>& pts) { return std::all_of(pts.begin(), pts.end(), Reachable); }
}  // namespace

std::string BuildShapes(const Collider& c, ShapeKind kind, const Affine2& toBody,
                        const std::function<void(const b2Shape&)>& f) {
    // Sizes and points are checked where scene data sets them, but a script or a scale may
    // still make a shape that Box2D cannot take; such a shape is refused whole.
    const char* const tooLarge = "the shape reaches beyond 1000000 m (a size, offset or scale too large)";
    static_assert(kMaxReach == 1e6f);
    const b2Vec2 offset = B2(c.offset);
    switch (kind) {
        case ShapeKind::None: return "";
        case ShapeKind::Box: {
            const Vec2 size = static_cast<const BoxCollider&>(c).size;
            const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
            std::vector<b2Vec2> corners;
            for (b2Vec2 corner : {b2Vec2(-hx, -hy), b2Vec2(hx, -hy), b2Vec2(hx, hy), b2Vec2(-hx, hy)})
                corners.push_back(toBody(offset + corner));
            if (!AllReachable(corners)) return tooLarge;
            const std::string problem = EmitConvex(corners, f);
            return problem.empty() ? "" : "the box has no area (size " + std::to_string(size.x) + " x " +
                                              std::to_string(size.y) + ")";
        }
        case ShapeKind::Circle: {
            const float scale = std::max(toBody.ex.Length(), toBody.ey.Length());
            const float r = static_cast<const CircleCollider&>(c).radius * scale;
            if (!(r > 0)) return "the circle's radius must be above 0";
            if (!InReach(r) || !Reachable(toBody(offset))) return tooLarge;
            b2CircleShape s;
            s.m_p = toBody(offset);
            s.m_radius = r;
            f(s);
            return "";
        }
        case ShapeKind::Polygon: {
            const std::vector<Vec2>& points = static_cast<const PolygonCollider&>(c).points;
            if (points.size() < 3) return "a polygon needs at least 3 points";
            std::vector<b2Vec2> pts;
            for (Vec2 p : points) pts.push_back(toBody(offset + B2(p)));
            if (!AllReachable(pts)) return tooLarge;
            return EmitConvex(pts, f);
        }
        case ShapeKind::Edge: {
            std::vector<b2Vec2> pts;
            for (Vec2 p : static_cast<const EdgeCollider&>(c).points) {
                const b2Vec2 q = toBody(offset + B2(p));
                if (!Reachable(q)) return tooLarge;
                if (pts.empty() || b2DistanceSquared(pts.back(), q) > b2_linearSlop * b2_linearSlop) pts.push_back(q);
            }
            if (pts.size() < 2) return "an edge needs at least 2 distinct points";
            // Box2D's chains collide on one side only; ground must hold from both, so an
            // edge is two chains, one facing each way.
            const bool loop = pts.size() >= 4 && b2DistanceSquared(pts.front(), pts.back()) <= b2_linearSlop * b2_linearSlop;
            if (loop) pts.pop_back();
            for (int side = 0; side < 2; ++side) {
                b2ChainShape s;
                const int32 n = static_cast<int32>(pts.size());
                if (loop) {
                    s.CreateLoop(pts.data(), n);
                } else {
                    // Ghost corners straight on, so that nothing catches on the ends.
                    const b2Vec2 prev = pts[0] + (pts[0] - pts[1]);
                    const b2Vec2 next = pts[n - 1] + (pts[n - 1] - pts[n - 2]);
                    s.CreateChain(pts.data(), n, prev, next);
                }
                f(s);
                std::reverse(pts.begin(), pts.end());
            }
            return "";
        }
    }
    return "";
}

}  // namespace br
