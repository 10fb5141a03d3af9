// What the on-screen layout depends on, counted. Every widget (a placed box, a world
// canvas, something that catches the pointer) and every camera bumps one count when it
// joins or leaves a scene, is shown or hidden, or, for a placed box, is turned or scaled.
// A layout built at one count still holds while the count stays the same; only world
// canvases move with their objects and the camera in between, and a layout follows those
// on every use.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace br {

// The count so far; it only grows, and is shared by every scene of the process.
uint64_t WidgetGeneration();
// For a change that no widget sees itself: a field set directly (an input file's "set" may
// move a box; a script resizes one through UIRect::Resize).
void WidgetsChanged();

class Widget : public Component {
public:
    void OnAttached() override { WidgetsChanged(); }
    void OnShownChanged(bool) override { WidgetsChanged(); }
    void OnDetached() override { WidgetsChanged(); }
    // Its own turn or scale, not a move: a box's place ignores where its object stands.
    void OnTransformChanged(const TransformChange& change) override {
        if (change.moved == &Object() && !change.shiftOnly) WidgetsChanged();
    }

protected:
    // followsScale: the box is sized by its object's own scale.
    explicit Widget(bool followsScale = false) { wantsTransformEvents_ = followsScale; }
};

}  // namespace br
