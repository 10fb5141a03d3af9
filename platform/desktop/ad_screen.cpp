#include "platform/desktop/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/desktop/painter.h"
#include "platform/services/ads.h"

namespace br {
namespace {

constexpr Color kInk{0.06f, 0.07f, 0.16f, 1};
constexpr Color kGold{1.0f, 0.77f, 0.16f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0.25f, 0.75f, 0.36f, 1};
constexpr Color kTestOrange{1.0f, 0.45f, 0.1f, 1};
constexpr float kPi = 3.14159265f;

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Label(Painter& p, const std::string& text, const Rect& r, float size, Color c, bool bold = true,
           TextAlign align = TextAlign::Center) {
    p.Text({{text, c, bold}}, r, size, align, false);
}

// A small "Ad" mark, or "TEST AD" in test mode, at the rectangle's top left.
void AdBadge(Painter& p, Vec2 at, float size, bool test) {
    const char* text = test ? "TEST AD" : "Ad";
    const float w = p.TextWidth(text, size, true) + size;
    p.FillRoundedRect({at.x, at.y, w, size * 1.5f}, size * 0.3f, test ? kTestOrange : kGold);
    Label(p, text, {at.x, at.y, w, size * 1.5f}, size, kInk);
}

// The advertisement itself: the art's sprites rolling off a conveyor while the title pulses;
// t is the video's running time in seconds.
void DrawAdvert(Painter& p, const AdArt& art, Vec2 screen, double t) {
    const float ft = static_cast<float>(t);
    // Sky that slowly turns from dusk blue to factory violet, in bands.
    const int bands = 12;
    for (int i = 0; i < bands; ++i) {
        const float k = static_cast<float>(i) / (bands - 1);
        const float wave = 0.5f + 0.5f * std::sin(ft * 0.6f + k * 2.0f);
        Color c = Mix({0.10f, 0.16f, 0.42f, 1}, {0.36f, 0.12f, 0.46f, 1}, k * 0.7f + wave * 0.3f);
        p.FillRect({0, screen.y * k * 0.72f, screen.x, screen.y * 0.72f / (bands - 1) + 1}, c);
    }
    // Rays behind the title.
    const Vec2 centre{screen.x * 0.5f, screen.y * 0.30f};
    for (int i = 0; i < 16; ++i) {
        const float a = ft * 0.25f + static_cast<float>(i) * kPi / 8;
        const Vec2 tip{centre.x + std::cos(a) * screen.x, centre.y + std::sin(a) * screen.x};
        p.Lines({centre, tip}, false, {1, 1, 1, 0.07f});
    }
    // The factory floor and its conveyor.
    const float floorY = screen.y * 0.72f;
    p.FillRect({0, floorY, screen.x, screen.y - floorY}, {0.16f, 0.15f, 0.22f, 1});
    p.FillRect({0, floorY, screen.x, 16}, {0.32f, 0.32f, 0.4f, 1});
    const float stripe = 64;
    const float shift = std::fmod(ft * 180.0f, stripe);
    for (float x = -stripe + shift; x < screen.x; x += stripe)
        p.FillRect({x, floorY + 4, 24, 8}, {0.95f, 0.75f, 0.2f, 1});

    // The sprites rolling along, bobbing as they go.
    const int kinds = static_cast<int>(art.videoSprites.size());
    const float size = 110;
    const float gap = 240;
    const float run = kinds > 0 ? std::fmod(ft * 180.0f, gap * static_cast<float>(kinds)) : 0;
    for (int i = -1; kinds > 0 && i < static_cast<int>(screen.x / gap) + 2; ++i) {
        const float x = static_cast<float>(i) * gap + std::fmod(run, gap) - size;
        const int kind = ((i + static_cast<int>(run / gap)) % kinds + kinds) % kinds;
        const float bob = std::abs(std::sin(ft * 6.0f + static_cast<float>(i))) * 14.0f;
        p.Picture(art.videoSprites[kind], {x, floorY - size - bob + 4, size, size}, kWhite);
    }

    // The pitch.
    const float pulse = 1.0f + 0.05f * std::sin(ft * 4.0f);
    const float titleSize = 84 * pulse;
    Label(p, art.title, {4, centre.y - 60 + 5, screen.x, 120}, titleSize, {0, 0, 0, 0.45f});
    Label(p, art.title, {0, centre.y - 60, screen.x, 120}, titleSize, kGold);
    if (!art.videoLines.empty()) {
        const size_t line = static_cast<size_t>(t / 1.6) % art.videoLines.size();
        Label(p, art.videoLines[line], {0, centre.y + 58, screen.x, 56}, 40, kWhite);
    }
    // A play button of the advertised game, for the picture only.
    const float bw = 300, bh = 74;
    const Rect button{(screen.x - bw) / 2, floorY + 36, bw, bh};
    p.FillRoundedRect({button.x, button.y + 5, bw, bh}, 18, {0.1f, 0.35f, 0.15f, 1});
    p.FillRoundedRect(button, 18, kGreen);
    Label(p, "PLAY FREE", button, 36, kWhite);
}

void DrawVideo(Painter& p, const AdService& ads, const AdArt& art, const AdVideo& v, Vec2 screen) {
    p.FillRect({0, 0, screen.x, screen.y}, kInk);
    DrawAdvert(p, art, screen, v.elapsed);

    // The countdown, top left: seconds until the reward, then the reward earned.
    AdBadge(p, {22, 22}, 20, ads.TestMode());
    const Rect tag{22, 62, 330, 48};
    p.FillRoundedRect(tag, 24, {0, 0, 0, 0.55f});
    char text[64];
    const int left = static_cast<int>(std::ceil(v.SecondsLeft() - 1e-6));
    if (v.Watched())
        std::snprintf(text, sizeof text, v.rewarded ? "Reward earned!" : "Thanks for watching");
    else
        std::snprintf(text, sizeof text, v.rewarded ? "Reward in %d s" : "Ad ends in %d s", left);
    Label(p, text, tag, 26, v.Watched() ? kGold : kWhite);

    // Progress along the bottom.
    const float done = static_cast<float>(std::min(1.0, v.elapsed / v.length));
    p.FillRect({0, screen.y - 8, screen.x, 8}, {0, 0, 0, 0.6f});
    p.FillRect({0, screen.y - 8, screen.x * done, 8}, kGold);

    // The close button, top right, always there: closing early forfeits the reward.
    const Rect close = AdCloseButton(screen);
    const Vec2 c{close.x + close.w / 2, close.y + close.h / 2};
    const float r = close.w / 2;
    p.FillCircle(c, r, {0, 0, 0, 0.6f});
    p.FillCircle(c, r - 3, v.Watched() ? kGreen : Color{0.25f, 0.25f, 0.3f, 1});
    const float k = r * 0.38f;
    for (float d = -1.5f; d <= 1.5f; d += 1.0f) {
        p.Lines({{c.x - k + d, c.y - k}, {c.x + k + d, c.y + k}}, false, kWhite);
        p.Lines({{c.x + k + d, c.y - k}, {c.x - k + d, c.y + k}}, false, kWhite);
    }
    if (ads.TestMode()) {
        Label(p, "TEST MODE: a test advertisement", {0, screen.y - 52, screen.x, 36}, 22, {1, 1, 1, 0.8f}, false);
    }
}

void DrawBanner(Painter& p, const AdService& ads, const AdArt& art, Vec2 screen, double realTime) {
    const Rect b = AdBannerRect(screen, ads.BannerAt());
    p.FillRoundedRect({b.x - 3, b.y - 3, b.w + 6, b.h + 6}, 10, kGold);
    p.FillRoundedRect(b, 8, {0.12f, 0.14f, 0.36f, 1});
    const float t = static_cast<float>(realTime);
    const float bob = std::abs(std::sin(t * 3.0f)) * 4.0f;
    if (!art.bannerSprite.empty())
        p.Picture(art.bannerSprite, {b.x + 10, b.y + 6 - bob + 4, b.h - 12, b.h - 12}, kWhite);
    Label(p, art.title, {b.x + b.h + 2, b.y + 4, 260, b.h * 0.55f}, 22, kGold, true, TextAlign::Left);
    Label(p, art.bannerLine, {b.x + b.h + 2, b.y + b.h * 0.5f, 260, b.h * 0.45f}, kAdSmallestText, kWhite, false,
          TextAlign::Left);
    const Rect play{b.x + b.w - 112, b.y + 12, 100, b.h - 24};
    p.FillRoundedRect(play, 10, kGreen);
    Label(p, "PLAY", play, 20, kWhite);
    // The mark sits on the banner's edge toward the screen's middle, like a tab, where it
    // covers none of the banner's own picture and text.
    const float tab = kAdSmallestText * 1.5f;
    AdBadge(p, {b.x + 6, ads.BannerAt() == BannerPosition::TopCenter ? b.y + b.h + 2 : b.y - tab - 2}, kAdSmallestText,
            ads.TestMode());
}

}  // namespace

Rect AdCloseButton(Vec2 screen) { return {screen.x - 22 - 64, 22, 64, 64}; }

Rect AdCloseTouchArea(Vec2 screen) {
    const Rect b = AdCloseButton(screen);
    const float m = 16;  // 96 logical pixels: 52 CSS pixels on a phone held sideways
    return {b.x - m, b.y - m, b.w + 2 * m, b.h + 2 * m};
}

Rect AdBannerRect(Vec2 screen, BannerPosition at) {
    const float w = 468, h = 60;  // the classic full banner
    return {(screen.x - w) / 2, at == BannerPosition::TopCenter ? 2 : screen.y - h - 2, w, h};
}

bool AdVideoEvent(AdService& ads, const SDL_Event& e, Vec2 screen) {
    if (!ads.VideoUp()) return false;
    Vec2 at{-1, -1};
    // A finger also sends a mouse event of its own; the finger's counts, once.
    if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID)
        at = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    else if (e.type == SDL_FINGERUP)
        at = {e.tfinger.x * screen.x, e.tfinger.y * screen.y};
    const bool escape = e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat;
    if (!escape && !AdCloseTouchArea(screen).Contains(at)) return false;
    ads.CloseVideo();
    return true;
}

void DrawAds(Painter& painter, const AdService& ads, const AdArt& art, Vec2 screen, double realTime) {
    if (ads.BannerShown()) DrawBanner(painter, ads, art, screen, realTime);
    if (const AdVideo* v = ads.CurrentVideo()) DrawVideo(painter, ads, art, *v, screen);
}

}  // namespace br
