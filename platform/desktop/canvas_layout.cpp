#include "platform/desktop/canvas_layout.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/view.h"
#include "platform/media/drawn_pose.h"
#include "platform/media/ui.h"

namespace br {
namespace {

// A rectangle in the canvas units of one canvas (y up, bottom left corner).
struct CanvasRect {
    Vec2 min{}, size{};
};

// A canvas: the screen or a world canvas, with its mapping to the logical screen.
struct CanvasSpace {
    CanvasRect rect;
    bool inWorld = false;
    // World canvas: the world point of canvas (0, 0) and world units per canvas unit.
    Vec2 worldOrigin{};
    float unitSize = 1;
};

CanvasRect Place(const UIRect& r, const CanvasRect& parent, Vec3 scale) {
    Vec2 size = r.size;
    if (size.x <= 0) size.x = parent.size.x + size.x;
    if (size.y <= 0) size.y = parent.size.y + size.y;
    size = {std::max(0.0f, size.x * std::fabs(scale.x)), std::max(0.0f, size.y * std::fabs(scale.y))};
    const Vec2 anchorPoint{parent.min.x + r.anchor.x * parent.size.x, parent.min.y + r.anchor.y * parent.size.y};
    const Vec2 pivotPoint = anchorPoint + r.offset;
    return {{pivotPoint.x - r.pivot.x * size.x, pivotPoint.y - r.pivot.y * size.y}, size};
}

// A world canvas centred on its object's position.
CanvasSpace WorldSpace(const WorldCanvas& wc, Vec3 at) {
    CanvasSpace s;
    s.rect = {{0, 0}, wc.size};
    s.inWorld = true;
    s.unitSize = wc.unitSize;
    s.worldOrigin = at.XY() - wc.size * (0.5f * wc.unitSize);
    return s;
}

// Where a box of a world canvas shows on the screen through the view.
void PlaceInWorld(WidgetBox& box, const CanvasSpace& space, const CanvasRect& r, const View& view) {
    box.pixelsPerUnit = space.unitSize * view.pixelsPerUnit;
    const Vec2 topLeft = view.ToScreen(space.worldOrigin + Vec2{r.min.x, r.min.y + r.size.y} * space.unitSize);
    box.rect = {topLeft.x, topLeft.y, r.size.x * box.pixelsPerUnit, r.size.y * box.pixelsPerUnit};
}

// Where pointers reach a box: the box and its touch margin (canvas units) all round.
void SetTouch(WidgetBox& box, Vec2 touchMargin) {
    const Vec2 margin = touchMargin * box.pixelsPerUnit;
    box.touch = {box.rect.x - margin.x, box.rect.y - margin.y, box.rect.w + 2 * margin.x, box.rect.h + 2 * margin.y};
}

bool CatchesPointer(const SceneObject& o) {
    const Image* image = o.Get<Image>();
    return (image && image->blocksPointer) || o.Get<Button>() || o.Get<Toggle>() || o.Get<TextInput>() ||
           o.Get<Slider>();
}

}  // namespace

void CanvasLayout::Build(const Scene& scene, Vec2 screen, const View* view, const DrawBlend* drawn) {
    boxes_.clear();
    onWorld_.clear();
    screen_ = screen;
    const float screenScale = screen.y / kCanvasHeight;
    canvas_ = {screen.x / screenScale, kCanvasHeight};
    const CanvasSpace screenSpace{{{0, 0}, canvas_}, false, {}, 1};

    struct Placed {
        CanvasRect rect;
        const CanvasSpace* space;
        const SceneObject* canvasObject;
    };
    std::unordered_map<const SceneObject*, Placed> placed;
    std::unordered_map<const SceneObject*, CanvasSpace> worldSpaces;
    struct Entry {
        WidgetBox box;
        int order;
        const SceneObject* canvasObject;  // a world canvas's object, for a box on one
        CanvasRect rect;
    };
    std::vector<Entry> entries;

    scene.ForEachObject([&](SceneObject& o) {
        if (!o.Shown()) return;
        if (const WorldCanvas* wc = o.Get<WorldCanvas>())
            worldSpaces[&o] = WorldSpace(*wc, drawn ? drawn->Of(o).position : o.Position());
        const UIRect* ui = o.Get<UIRect>();
        if (!ui) return;
        // The parent's box, else the nearest world canvas above, else the screen.
        const CanvasRect* parentRect = nullptr;
        const CanvasSpace* space = &screenSpace;
        const SceneObject* worldObject = nullptr;
        if (SceneObject* p = o.Parent()) {
            if (auto it = placed.find(p); it != placed.end()) {
                parentRect = &it->second.rect;
                space = it->second.space;
                worldObject = it->second.canvasObject;
            } else {
                for (SceneObject* a = p; a; a = a->Parent())
                    if (auto w = worldSpaces.find(a); w != worldSpaces.end()) {
                        space = &w->second;
                        worldObject = a;
                        break;
                    }
            }
        }
        if (space->inWorld && !view) return;
        const CanvasRect r = Place(*ui, parentRect ? *parentRect : space->rect, o.LocalScale());
        placed[&o] = {r, space, worldObject};

        WidgetBox box;
        box.object = &o;
        box.inWorld = space->inWorld;
        if (!space->inWorld) {
            box.pixelsPerUnit = screenScale;
            box.rect = {r.min.x * screenScale, (canvas_.y - r.min.y - r.size.y) * screenScale, r.size.x * screenScale,
                        r.size.y * screenScale};
        } else {
            PlaceInWorld(box, *space, r, *view);
        }
        SetTouch(box, ui->touchMargin);
        entries.push_back({box, ui->order, space->inWorld ? worldObject : nullptr, r});
    });

    // World canvases first (they belong to the scene behind the screen's widgets), then by
    // order; equal orders keep tree order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.box.inWorld != b.box.inWorld) return a.box.inWorld;
        return a.order < b.order;
    });
    boxes_.reserve(entries.size());
    for (const Entry& e : entries) {
        if (e.canvasObject)
            onWorld_.push_back({boxes_.size(), e.canvasObject, e.canvasObject->Get<WorldCanvas>(),
                                e.box.object->Get<UIRect>(), e.rect.min, e.rect.size});
        boxes_.push_back(e.box);
    }
}

void CanvasLayout::FollowWorld(const View& view) {
    for (const OnWorldCanvas& w : onWorld_) {
        WidgetBox& box = boxes_[w.box];
        PlaceInWorld(box, WorldSpace(*w.canvas, w.canvasObject->Position()), {w.min, w.size}, view);
        SetTouch(box, w.ui->touchMargin);
    }
}

const WidgetBox* CanvasLayout::Find(const SceneObject& object) const {
    for (const WidgetBox& b : boxes_)
        if (b.object == &object) return &b;
    return nullptr;
}

PointerTarget CanvasLayout::HitTest(Vec2 point) const {
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        if (!it->touch.Contains(point) || !CatchesPointer(*it->object)) continue;
        for (SceneObject* o = it->object; o; o = o->Parent()) {
            PointerTarget t;
            t.button = o->Get<Button>();
            t.toggle = o->Get<Toggle>();
            t.input = o->Get<TextInput>();
            if (t.button || t.toggle || t.input) {
                t.object = o;
                return t;
            }
            if (!o->Get<UIRect>()) break;
        }
        return {};  // caught by a picture that takes no input: nothing under it is reached
    }
    return {};
}

}  // namespace br
