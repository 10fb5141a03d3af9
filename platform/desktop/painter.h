// Drawing on the logical screen: pictures with a tint, filled shapes and lines of text.
// Everything is in logical pixels; pictures and text are made at the output's pixel size.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/common/math.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/media/ui.h"

namespace br {

class ImageCache;
class TextCache;

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, ImageCache& images, TextCache& text)
        : renderer_(renderer), images_(images), text_(text) {}

    SDL_Renderer* Renderer() const { return renderer_; }
    ImageCache& Images() const { return images_; }
    // Output pixels per logical pixel, set once per frame.
    void SetPixelScale(float s) { pixelScale_ = s > 0 ? s : 1; }
    float PixelScale() const { return pixelScale_; }

    void Clear(Color c);
    void FillRect(const Rect& r, Color c);
    void FillCircle(Vec2 center, float radius, Color c);
    void FillRoundedRect(const Rect& r, float radius, Color c);
    void Lines(const std::vector<Vec2>& points, bool closed, Color c);

    // A picture stretched over the rectangle; src (fractions of the picture) crops it.
    // Returns false when the picture is missing.
    bool Picture(const std::string& name, const Rect& r, Color tint, float angle = 0, bool flipX = false,
                 const Rect* src = nullptr);

    // Text in runs, cut into lines at '\n' and, with wrap, at spaces where a line would
    // run past the rectangle; aligned left, centred or right, centred vertically. size is
    // the font size in logical pixels.
    void Text(const std::vector<TextRun>& runs, const Rect& r, float size, TextAlign align, bool wrap = true);
    // The width of one line in logical pixels.
    float TextWidth(const std::string& text, float size, bool bold);

private:
    SDL_Renderer* renderer_;
    ImageCache& images_;
    TextCache& text_;
    float pixelScale_ = 1;
};

// Multiplies two colours, channel by channel.
Color Tinted(Color a, Color b);

}  // namespace br
