// The ad service on screen: its banner over the scene, and its full-screen video
// with the countdown and the close button, which takes the input while it is up.
#pragma once

#include <SDL2/SDL_events.h>

#include "platform/common/math.h"
#include "platform/desktop/ad_art.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/services/ads.h"

namespace br {

class Painter;

// Where the video's close button is drawn on a screen of this logical size, and where a
// finger reaches it: a thumb's width around the drawing.
Rect AdCloseButton(Vec2 screen);
Rect AdCloseTouchArea(Vec2 screen);
// The smallest text the ad network draws, in logical pixels (its small print).
constexpr float kAdSmallestText = 19;
// Where the banner sits.
Rect AdBannerRect(Vec2 screen, BannerPosition at);

// Draws what the ad service shows, if anything; realTime (seconds) moves the banner.
void DrawAds(Painter& painter, const AdService& ads, const AdArt& art, Vec2 screen, double realTime);

// One event while a video is up: a release on the close button (mouse or finger) or Esc
// closes it; everything else is swallowed. Returns true when it closed the video.
bool AdVideoEvent(AdService& ads, const SDL_Event& e, Vec2 screen);

}  // namespace br
