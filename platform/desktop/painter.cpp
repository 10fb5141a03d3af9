/*
 * Draws shapes, pictures and text on an SDL renderer from positions in logical pixels. Shapes go
 * to SDL with those coordinates as they are, while pictures and text are asked of their caches at
 * logical size times pixelScale_ and drawn back at logical size, so the scale has to be set before
 * a frame is drawn or measured. Text passes through three stages: SplitLines cuts at newlines,
 * SplitWords and AppendMerged refill the lines that are too wide, and the last loop aligns and
 * draws. Colours are set on the renderer or the texture just before each draw, because both keep
 * what the previous draw left.
 */
#include "platform/desktop/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/desktop/image_cache.h"
#include "platform/desktop/text_cache.h"

namespace br {
namespace {
// Clamping comes before the cast, so a channel outside 0 to 1 cannot wrap round: 1.2 gives 255,
// -0.1 gives 0, and 0.5 gives 127.5, rounded to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
}  // namespace

// The products are not clamped here; Channel does that when the colour is drawn.
Color Tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Painter::Clear(Color c) {
    const SDL_Color s = ToSdl(c);
    // The colour's own alpha is ignored: the background is always filled as opaque.
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, 255);
    SDL_RenderClear(renderer_);
}

void Painter::FillRect(const Rect& r, Color c) {
    const SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    const SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &f);
}

void Painter::FillCircle(Vec2 center, float radius, Color c) {
    if (radius <= 0) return;
    const SDL_Color s = ToSdl(c);
    // One slice for about every 1.7 output pixels of radius, within limits: radius 50 at scale 2
    // gives 60 slices, radius 10 at scale 1 would give 6 and gets 12, and large circles stop at
    // 64.
    const int n = std::clamp(static_cast<int>(radius * pixelScale_ * 0.6f), 12, 64);
    std::vector<SDL_Vertex> v;
    v.reserve(static_cast<size_t>(n) * 3);
    const SDL_FPoint zero{0, 0};
    for (int i = 0; i < n; ++i) {
        // Both angles come from the slice's index rather than a running sum, so a slice ends
        // exactly where the next one begins and no gap opens between them.
        const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(n);
        v.push_back({{center.x, center.y}, s, zero});
        v.push_back({{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)}, s, zero});
        v.push_back({{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)}, s, zero});
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Painter::FillRoundedRect(const Rect& r, float radius, Color c) {
    // Corners may not meet past the middle: a 100 by 20 box with radius 30 gets radius 10, and its
    // ends become half circles.
    radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
    // The circles below overlap the rectangles, so a translucent colour would blend twice there
    // and show the pieces. Such colours get square corners instead, as does a radius too small to
    // see.
    if (radius <= 0.5f || c.a < 0.999f) {
        FillRect(r, c);
        return;
    }
    // A full-height middle column, then a strip on each side between the corners, then four
    // circles centred one radius in from each corner.
    FillRect({r.x + radius, r.y, r.w - 2 * radius, r.h}, c);
    FillRect({r.x, r.y + radius, radius, r.h - 2 * radius}, c);
    FillRect({r.x + r.w - radius, r.y + radius, radius, r.h - 2 * radius}, c);
    FillCircle({r.x + radius, r.y + radius}, radius, c);
    FillCircle({r.x + r.w - radius, r.y + radius}, radius, c);
    FillCircle({r.x + radius, r.y + r.h - radius}, radius, c);
    FillCircle({r.x + r.w - radius, r.y + r.h - radius}, radius, c);
}

void Painter::Lines(const std::vector<Vec2>& points, bool closed, Color c) {
    if (points.size() < 2) return;
    const SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    std::vector<SDL_FPoint> p;
    p.reserve(points.size() + 1);
    for (Vec2 v : points) p.push_back({v.x, v.y});
    // SDL joins each point to the next only, so the closing side needs the first point again at
    // the end.
    if (closed) p.push_back(p.front());
    SDL_RenderDrawLinesF(renderer_, p.data(), static_cast<int>(p.size()));
}

bool Painter::Picture(const std::string& name, const Rect& r, Color tint, float angle, bool flipX, const Rect* src) {
    // Nothing would show, but that is not a missing picture, so the answer is true and the cache
    // is not asked.
    if (r.w <= 0 || r.h <= 0 || tint.a <= 0) return true;
    // A cropped picture is made at the size the whole of it would have.
    const float fw = src && src->w > 0 ? r.w / src->w : r.w;
    // Half the picture's height drawn 50 high asks for a picture 100 high. A src side of zero or
    // less leaves the size of r as it is.
    const float fh = src && src->h > 0 ? r.h / src->h : r.h;
    SDL_Texture* t = images_.Get(name, fw * pixelScale_, fh * pixelScale_);
    if (!t) return false;
    const SDL_Color c = ToSdl(tint);
    // The tint stays on the texture after the draw, so it is set every time, even for plain white.
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    const SDL_FRect dst{r.x, r.y, r.w, r.h};
    SDL_Rect s;
    if (src) {
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        // The crop is measured on the texture's real size, which need not be the size asked for.
        // Width and height are at least 1, so that a very thin crop does not round to nothing.
        s = {static_cast<int>(std::lround(src->x * static_cast<float>(tw))),
             static_cast<int>(std::lround(src->y * static_cast<float>(th))),
             std::max(1, static_cast<int>(std::lround(src->w * static_cast<float>(tw)))),
             std::max(1, static_cast<int>(std::lround(src->h * static_cast<float>(th))))};
    }
    // SDL takes the angle in degrees, clockwise, and with no centre given turns the picture about
    // the middle of dst.
    SDL_RenderCopyExF(renderer_, t, src ? &s : nullptr, &dst, angle, nullptr,
                      flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return true;
}

float Painter::TextWidth(const std::string& text, float size, bool bold) {
    // The same rounding as in Text, so that a width measured here is the width drawn there. At
    // scale 2, size 10.3 becomes 21 output pixels.
    const int px = std::max(1, static_cast<int>(std::lround(size * pixelScale_)));
    const TextCache::Rendered* t = text_.Get(text, px, bold);
    return t ? static_cast<float>(t->width) / pixelScale_ : 0;
}

namespace {
using Line = std::vector<TextRun>;

// Cuts runs into lines at '\n'.
std::vector<Line> SplitLines(const std::vector<TextRun>& runs) {
    // There is one line from the start, so empty text still counts as a line. "a\n\nb" gives three
    // lines, the middle one without runs but still taking its height.
    std::vector<Line> lines(1);
    for (const TextRun& run : runs) {
        size_t start = 0;
        while (true) {
            const size_t nl = run.text.find('\n', start);
            std::string part = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!part.empty()) lines.back().push_back({std::move(part), run.color, run.bold});
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    return lines;
}

// Words with the spaces after them, each in the style of its run.
Line SplitWords(const Line& line) {
    Line words;
    for (const TextRun& run : line) {
        size_t start = 0;
        while (start < run.text.size()) {
            size_t end = run.text.find(' ', start);
            // The word runs on to the first character after its spaces: "one  two" becomes "one  "
            // and "two". Spaces at the start of a run make a piece of their own.
            end = end == std::string::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
            if (end == std::string::npos) end = run.text.size();
            words.push_back({run.text.substr(start, end - start), run.color, run.bold});
            start = end;
        }
    }
    return words;
}

// Joins neighbouring words of one style, so that they are measured and drawn as a single piece of
// text.
void AppendMerged(Line& line, const TextRun& word) {
    if (!line.empty() && line.back().color == word.color && line.back().bold == word.bold)
        line.back().text += word.text;
    else
        line.push_back(word);
}
}  // namespace

void Painter::Text(const std::vector<TextRun>& runs, const Rect& r, float size, TextAlign align, bool wrap) {
    if (size <= 0) return;
    const int px = std::max(1, static_cast<int>(std::lround(size * pixelScale_)));
    auto lineWidth = [&](const Line& line) {
        float w = 0;
        for (const TextRun& run : line) w += TextWidth(run.text, size, run.bold);
        return w;
    };
    std::vector<Line> lines;
    for (Line& line : SplitLines(runs)) {
        if (!wrap || r.w <= 0 || lineWidth(line) <= r.w) {
            lines.push_back(std::move(line));
            continue;
        }
        // Too wide: fill lines word by word; a word wider than the box gets a line of its own.
        Line current;
        float width = 0;
        for (const TextRun& word : SplitWords(line)) {
            const float w = TextWidth(word.text, size, word.bold);
            // In a box 100 wide, words of 60 and 30 share a line and a following 20 starts the
            // next. The test for an empty line keeps a blank one from being added before an
            // overlong word.
            if (!current.empty() && width + w > r.w) {
                lines.push_back(std::move(current));
                current.clear();
                width = 0;
            }
            AppendMerged(current, word);
            width += w;
        }
        lines.push_back(std::move(current));
    }

    // The regular font sets the height of every line, bold or not, which keeps the spacing even.
    const float lineHeight = static_cast<float>(text_.LineHeight(px, false)) / pixelScale_;
    // The block is centred even when it is taller than the box: three lines of 20 in a height of
    // 40 start 10 above the top.
    float y = r.y + (r.h - lineHeight * static_cast<float>(lines.size())) * 0.5f;
    for (Line& line : lines) {
        // Spaces at the end of a wrapped line do not count for its alignment.
        if (!line.empty()) {
            while (line.size() > 1 && line.back().text.find_first_not_of(' ') == std::string::npos) line.pop_back();
            std::string& tail = line.back().text;
            const size_t keep = tail.find_last_not_of(' ');
            // A line of nothing but spaces has no last letter to keep, and stays as it is.
            if (keep != std::string::npos) tail.erase(keep + 1);
        }
        const float width = lineWidth(line);
        float x = r.x;
        if (align == TextAlign::Center)
            x = r.x + (r.w - width) * 0.5f;
        else if (align == TextAlign::Right)
            x = r.x + r.w - width;
        for (const TextRun& run : line) {
            const TextCache::Rendered* t = text_.Get(run.text, px, run.bold);
            if (!t) return;
            const float w = static_cast<float>(t->width) / pixelScale_;
            const float h = static_cast<float>(t->height) / pixelScale_;
            if (t->texture && run.color.a > 0) {
                const SDL_Color c = ToSdl(run.color);
                SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(t->texture, c.a);
                // Each run is centred within the line height, since its own picture may be taller
                // or shorter.
                const SDL_FRect dst{x, y + (lineHeight - h) * 0.5f, w, h};
                SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
            }
            x += w;
        }
        y += lineHeight;
    }
}

}  // namespace br
