/*
 * Paints each box of the layout in the order the layout gives, reading the state of the widgets
 * afresh on every call. One object may carry several widgets; they are drawn picture first and
 * labels last, so a caption lands on top of its own panel. Font sizes and paddings are multiplied
 * by the box's pixelsPerUnit before they reach the Painter. Pictures that are not set are replaced
 * by plain shapes.
 */
#include "platform/desktop/widget_painter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/desktop/painter.h"
#include "platform/media/ui.h"

namespace br {
namespace {

constexpr Color kPressedShade{0.78f, 0.78f, 0.78f, 1};
constexpr Color kSliderBack{0.12f, 0.12f, 0.14f, 0.85f};
constexpr Color kSwitchOn{0.25f, 0.72f, 0.35f, 1};
constexpr Color kSwitchOff{0.45f, 0.45f, 0.5f, 1};

// The alignment arrives as a bare integer; a value that is neither Left nor Right is centred.
TextAlign AlignOf(int a) {
    return a == static_cast<int>(TextAlign::Left)    ? TextAlign::Left
           : a == static_cast<int>(TextAlign::Right) ? TextAlign::Right
                                                     : TextAlign::Center;
}

void DrawImage(Painter& p, const WidgetBox& box, const Image& img) {
    Color c = img.color;
    // The button is looked up on the same object as the picture. Being disabled is tested first,
    // so it wins over being pressed.
    if (const Button* b = box.object->Get<Button>()) {
        if (!b->Enabled())
            c = Tinted(c, b->disabledTint);
        else if (b->Pressed())
            c = Tinted(c, kPressedShade);
    }
    // A picture without an image is a plain coloured panel.
    if (img.image.name.empty() || !p.Picture(img.image.name, box.rect, c)) {
        if (img.image.name.empty()) p.FillRect(box.rect, c);
    }
}

void DrawSlider(Painter& p, const WidgetBox& box, const Slider& s) {
    const Rect& r = box.rect;
    if (s.background.name.empty())
        p.FillRoundedRect(r, r.h * 0.25f, kSliderBack);
    else
        p.Picture(s.background.name, r, Color::White());
    const float n = s.Normalized();
    if (n <= 0) return;
    const Rect fill{r.x, r.y, r.w * n, r.h};
    if (s.fill.name.empty()) {
        // The border is 15% of the height but at most 3 units: a bar 10 pixels high gets 1.5. The
        // max below keeps the width from going negative when the filled part is narrower than both
        // borders.
        const float inset = std::min(r.h * 0.15f, 3.0f * box.pixelsPerUnit);
        p.FillRect({fill.x + inset, fill.y + inset, std::max(0.0f, fill.w - 2 * inset), r.h - 2 * inset}, s.fillColor);
    } else {
        // At n = 0.25 the left quarter of the picture goes into the left quarter of the bar, so
        // its scale stays the same as the value moves.
        const Rect src{0, 0, n, 1};  // the bar's picture is cut, not squeezed
        p.Picture(s.fill.name, fill, s.fillColor, 0, false, &src);
    }
}

void DrawToggle(Painter& p, const WidgetBox& box, const Toggle& t) {
    const ImageAsset& img = t.isOn ? t.onImage : t.offImage;
    // A picture that cannot be drawn falls through to the drawn switch, so the state still shows.
    if (!img.name.empty() && p.Picture(img.name, box.rect, Color::White())) return;
    // A drawn switch: a track with a knob at the right when on, at the left when off.
    const Rect& r = box.rect;
    // The track is twice as wide as high and must fit both ways. A 60x40 box gives h = min(40, 30)
    // = 30: a 60x30 track, 5 pixels from the top, with a knob of radius 12.
    const float h = std::min(r.h, r.w * 0.5f);
    const Rect track{r.x + (r.w - 2 * h) * 0.5f, r.y + (r.h - h) * 0.5f, 2 * h, h};
    p.FillRoundedRect(track, h * 0.5f, t.isOn ? kSwitchOn : kSwitchOff);
    const float knob = h * 0.4f;
    const float cx = t.isOn ? track.x + track.w - h * 0.5f : track.x + h * 0.5f;
    p.FillCircle({cx, track.y + h * 0.5f}, knob, Color::White());
}

void DrawTextInput(Painter& p, const WidgetBox& box, const TextInput& in, double realTime) {
    const Rect& r = box.rect;
    const float size = static_cast<float>(in.fontSize) * box.pixelsPerUnit;
    const float pad = std::min(r.h * 0.2f, 12.0f * box.pixelsPerUnit);
    const Rect inner{r.x + pad, r.y, std::max(0.0f, r.w - 2 * pad), r.h};
    const bool empty = in.text.empty();
    Color c = in.color;
    if (empty) c.a *= 0.5f;
    // Focusing an empty input hides the placeholder, as the empty text itself is shown instead.
    const std::string& shown = empty ? (in.Focused() ? in.text : in.placeholder) : in.text;

    // Long text keeps its end in view, where the caret is.
    const float width = shown.empty() ? 0 : p.TextWidth(shown, size, false);
    // Text 300 wide in an inner width of 200 starts 100 pixels to the left of the inner edge; the
    // clip hides that part. Shorter text gets no shift.
    const float shift = std::max(0.0f, width - inner.w);
    SDL_Rect clip{static_cast<int>(std::floor(inner.x)), static_cast<int>(std::floor(r.y)),
                  static_cast<int>(std::ceil(inner.w)) + 1, static_cast<int>(std::ceil(r.h))};
    SDL_RenderSetClipRect(p.Renderer(), &clip);
    if (!shown.empty())
        p.Text({{shown, c, false}}, {inner.x - shift, inner.y, width, inner.h}, size, TextAlign::Left, false);
    // The caret shows for the first 0.6 of each second: at 3.5 it is drawn, at 3.7 it is not.
    if (in.Focused() && std::fmod(realTime, 1.0) < 0.6) {
        const float x = inner.x + (empty ? 0 : width - shift) + 1;
        p.FillRect({x, r.y + r.h * 0.2f, std::max(1.0f, 2.0f * box.pixelsPerUnit), r.h * 0.6f}, in.color);
    }
    // The clip belongs to the renderer, so without this reset the widgets drawn next would be cut
    // to this input.
    SDL_RenderSetClipRect(p.Renderer(), nullptr);
}

// A fitted label: valid text on one line (bad bytes shown as U+FFFD, line breaks and other
// control characters dropped), smaller if it must be, and cut with an ellipsis if even that
// is too wide.
void DrawFittedLabel(Painter& p, const WidgetBox& box, const TextLabel& l) {
    const Rect& r = box.rect;
    // Cleaning comes first because the search for character ends below relies on valid UTF-8.
    std::string text = SanitizeText(l.text, TextLabel::kFitMaxChars);
    if (text.empty()) return;
    float size = static_cast<float>(l.fontSize) * box.pixelsPerUnit;
    float width = p.TextWidth(text, size, l.bold);
    if (width > r.w && width > 0) {
        // Shrinks in proportion to the overflow, but never below kFitMinScale: size 30 at width
        // 300 in a 200 box asks for 20. The width is measured again since glyph widths need not
        // scale exactly with the size.
        size = std::max(size * TextLabel::kFitMinScale, size * r.w / width);
        width = p.TextWidth(text, size, l.bold);
    }
    if (width > r.w) {
        // The longest run of whole characters that fits with the ellipsis after it.
        std::vector<size_t> ends;  // byte offsets after each character
        // Bytes of the form 10xxxxxx continue a character, so an offset counts as an end only if
        // the next byte is not one of them. The three bytes of "aé" give the ends 1 and 3.
        for (size_t i = 1; i <= text.size(); ++i)
            if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
        size_t lo = 0, hi = ends.size();
        while (lo < hi) {
            // Here lo characters are known to fit (or lo is 0) and more than hi are ruled out.
            // Rounding up keeps the loop moving: with lo 2 and hi 3, mid is 3, while rounding down
            // would give 2 forever.
            const size_t mid = (lo + hi + 1) / 2;
            if (p.TextWidth(text.substr(0, ends[mid - 1]) + "\xE2\x80\xA6", size, l.bold) <= r.w)
                lo = mid;
            else
                hi = mid - 1;
        }
        // If not even one character fits, the ellipsis stands alone.
        text = (lo == 0 ? std::string() : text.substr(0, ends[lo - 1])) + "\xE2\x80\xA6";
    }
    p.Text({{text, l.color, l.bold}}, r, size, AlignOf(l.align), false);
}

}  // namespace

void DrawWidgets(Painter& p, const CanvasLayout& layout, double realTime) {
    for (const WidgetBox& box : layout.Boxes()) {
        const SceneObject& o = *box.object;
        if (const Image* img = o.Get<Image>()) DrawImage(p, box, *img);
        if (const Slider* s = o.Get<Slider>()) DrawSlider(p, box, *s);
        if (const Toggle* t = o.Get<Toggle>()) DrawToggle(p, box, *t);
        if (const TextInput* in = o.Get<TextInput>()) DrawTextInput(p, box, *in, realTime);
        if (const TextLabel* l = o.Get<TextLabel>(); l && !l->text.empty() && l->fit)
            DrawFittedLabel(p, box, *l);
        else if (l && !l->text.empty())
            p.Text({{l->text, l->color, l->bold}}, box.rect, static_cast<float>(l->fontSize) * box.pixelsPerUnit,
                   AlignOf(l->align));
        if (const RichTextLabel* l = o.Get<RichTextLabel>(); l && !l->text.empty()) {
            // Each run keeps its own colour and weight; size and alignment come from the label as
            // a whole.
            std::vector<TextRun> runs;
            for (const auto& run : l->Runs()) runs.push_back({run.text, run.color, run.bold});
            p.Text(runs, box.rect, static_cast<float>(l->fontSize) * box.pixelsPerUnit, AlignOf(l->align));
        }
    }
}

}  // namespace br
