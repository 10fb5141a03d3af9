// Draws the widgets of the canvas layout, bottom to top: pictures (buttons show their
// picture greyed when disabled and darker while held), sliders, switches, text inputs and
// labels.
#pragma once

namespace br {

class CanvasLayout;
class Painter;

// realTime (seconds) makes the text caret blink.
void DrawWidgets(Painter& painter, const CanvasLayout& layout, double realTime);

}  // namespace br
