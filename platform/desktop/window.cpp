/*
 * Opens the SDL window with a renderer that scales a fixed logical screen, and keeps track of the
 * window's size outside full screen. Open builds the object step by step, and a failure on the way
 * returns null with the reason in error. NoteSize records the size only while it is a true
 * windowed one, and ToggleFullscreen calls it before switching. SavePNG works in output pixels,
 * not logical ones.
 */
#include "platform/desktop/window.h"

#include <algorithm>
#include <vector>

#include <SDL2/SDL_image.h>

#include "platform/desktop/desktop.h"

namespace br {

std::unique_ptr<Window> Window::Open(const DesktopOptions& options, std::string& error) {
    // Owned from the start, so each early return below runs the destructor and releases whatever
    // was already created.
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
    // The 2D drawing needs no depth or stencil buffer, and in a browser each one costs a
    // clear of every pixel every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // Both attributes have to be set before SDL_CreateWindow to count for this window.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
#endif
    // A width or height of zero or less means the logical size; the two are decided separately.
    const int width = options.width > 0 ? options.width : kLogicalWidth;
    const int height = options.height > 0 ? options.height : kLogicalHeight;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    // Smooth scaling of pictures; the hardware renderer where there is one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The fallback does not ask for vsync, which is why vsync_ is read back from the renderer
    // below instead of being assumed.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
        w->rendererName_ = info.name ? info.name : "";
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // Recorded here because NoteSize ignores a fullscreen window: one opened that way still has a
    // size to report.
    w->windowedW_ = width;
    w->windowedH_ = height;
    SDL_RenderSetLogicalSize(w->renderer_, kLogicalWidth, kLogicalHeight);
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

Window::~Window() {
    // The renderer goes before the window it draws in. Either can be null when Open gave up
    // halfway.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

float Window::PixelScale() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // A 1920x1080 output gives 1.5. A scale of zero becomes 1, so the result is always positive.
    const float s = std::min(sx, sy);
    return s > 0 ? s : 1;
}

bool Window::Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::NoteSize() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // A fullscreen or minimised window would replace the remembered size with one the player never
    // chose.
    if (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) windowedW_ = w, windowedH_ = h;
}

void Window::ToggleFullscreen() {
    // Must come before the switch, after which the windowed size can no longer be read.
    NoteSize();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::SavePNG(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    // The whole output, the letterbox bars included (black).
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
    const SDL_Rect all{0, 0, w, h};
    if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    for (Uint32& p : pixels) p |= 0xFF000000u;  // a screenshot is opaque
    // The surface only borrows the pixels, so the vector has to outlive it, and freeing the
    // surface leaves the vector alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    // Freed before the result is looked at, so the failing path releases it too.
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace br
