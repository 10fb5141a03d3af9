// Where every shown widget sits on the logical screen this frame, in drawing order. The
// same layout serves drawing and pointer input, so a press lands on what the player sees.
#pragma once

#include <vector>

#include "platform/common/math.h"

namespace br {

class Scene;
class SceneObject;
class Button;
class Toggle;
class TextInput;
class WorldCanvas;
class UIRect;
struct View;
class DrawBlend;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // logical pixels, top left corner, y down
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

struct WidgetBox {
    SceneObject* object = nullptr;
    Rect rect;
    Rect touch;               // where pointers reach it: the box and its touch margin
    float pixelsPerUnit = 1;  // logical pixels per canvas unit (text sizes follow it)
    bool inWorld = false;
};

// What a pointer that goes down at a point reaches: the widget that takes the press.
struct PointerTarget {
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    TextInput* input = nullptr;
    SceneObject* object = nullptr;  // the object of whichever of the three is set
};

class CanvasLayout {
public:
    static constexpr float kCanvasHeight = 720;  // canvas units

    // screen: the logical screen size; view: the world view, for world canvases (none: the
    // world canvases are left out); drawn: where a world canvas on a moving body is drawn
    // (none: where it is).
    void Build(const Scene& scene, Vec2 screen, const View* view, const DrawBlend* drawn = nullptr);
    // Moves the boxes on world canvases to where their canvases and the view are now, as
    // Build would place them; the rest of a layout holds until a widget changes
    // (platform/media/widget.h).
    void FollowWorld(const View& view);
    const std::vector<WidgetBox>& Boxes() const { return boxes_; }
    const WidgetBox* Find(const SceneObject& object) const;
    // The canvas size in canvas units (720 high, as wide as the screen's aspect).
    Vec2 CanvasSize() const { return canvas_; }
    Vec2 Screen() const { return screen_; }

    // The topmost widget whose touch area holds the point. Images and widgets that take
    // input catch the pointer; the press goes to the nearest object at or above the caught
    // one that has a button, a switch or a text input (so an icon on a button presses the
    // button).
    PointerTarget HitTest(Vec2 point) const;

private:
    // A box on a world canvas: its rectangle on the canvas (canvas units, y up, bottom left).
    struct OnWorldCanvas {
        size_t box;
        const SceneObject* canvasObject;
        const WorldCanvas* canvas;
        const UIRect* ui;
        Vec2 min, size;
    };
    std::vector<WidgetBox> boxes_;
    std::vector<OnWorldCanvas> onWorld_;
    Vec2 canvas_{1280, kCanvasHeight};
    Vec2 screen_{1280, 720};
};

}  // namespace br
