// The video's close button and keys, as the window's events reach them.
#include "platform/desktop/ad_screen.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace br {
namespace {

// Mouse positions are pixels of this screen and finger positions are fractions of it, so the same
// size has to go to the function under test.
const Vec2 kScreen{1280, 720};

// A left button release. SDL marks a mouse event it makes from a touch with SDL_TOUCH_MOUSEID in
// which.
SDL_Event Mouse(Vec2 p, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    return e;
}
// SDL gives touches as fractions of the window: x = 640 becomes 640 / 1280 = 0.5.
SDL_Event Finger(Vec2 p) {
    SDL_Event e{};
    e.type = SDL_FINGERUP;
    e.tfinger.x = p.x / kScreen.x;
    e.tfinger.y = p.y / kScreen.y;
    return e;
}
SDL_Event Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

TEST(AdScreen, OnlyTheCloseButtonOrEscClosesTheVideo) {
    // The button's place is asked for rather than written down, so the points below follow it if
    // it moves.
    const Rect close = AdCloseButton(kScreen);
    const Vec2 onClose{close.x + close.w / 2, close.y + close.h / 2};
    const Vec2 beside{close.x - 10, close.y + close.h + 10};  // off the drawing, on the thumb's area
    const Vec2 elsewhere{640, 600};                           // where the advertised game's button is drawn
    const struct {
        const char* what;
        SDL_Event event;
        bool closes;
    } cases[] = {
        {"a click on the close button", Mouse(onClose), true},
        {"a click elsewhere", Mouse(elsewhere), false},
        {"a finger on the close button", Finger(onClose), true},
        {"a finger just beside the drawn button", Finger(beside), true},
        {"a finger elsewhere", Finger(elsewhere), false},
        {"the mouse event a finger makes", Mouse(onClose, SDL_TOUCH_MOUSEID), false},
        {"Esc", Key(SDLK_ESCAPE), true},
        {"Space", Key(SDLK_SPACE), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new network for each case, so a video closed in one case cannot affect the next.
        LocalAdNetwork ads(AdNetworkMode::Ready, /*headless=*/false);
        ads.Initialize("1234567", false);
        // Starts as a result no case expects, so Skipped can only have come from the callback.
        ShowResult got = ShowResult::Finished;
        int calls = 0;
        ads.Show("rewardedVideo", {[&](ShowResult r) { got = r, ++calls; }});
        ASSERT_TRUE(ads.VideoUp());
        EXPECT_EQ(AdVideoEvent(ads, c.event, kScreen), c.closes);
        EXPECT_EQ(ads.VideoUp(), !c.closes);
        // The callback is counted after one frame has begun: once if the video was closed, and not
        // at all while it is still up.
        ads.BeginFrame(0.016f, 1);
        EXPECT_EQ(calls, c.closes ? 1 : 0);
        if (c.closes) {
            EXPECT_EQ(got, ShowResult::Skipped);
        }
    }
    // Nothing up: nothing to close.
    LocalAdNetwork idle(AdNetworkMode::Ready, false);
    // Esc closes a video that is up, but here none was shown, so the event is not taken.
    EXPECT_FALSE(AdVideoEvent(idle, Key(SDLK_ESCAPE), kScreen));
}

}  // namespace
}  // namespace br
