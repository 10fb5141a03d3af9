// The game's window and its renderer: a 16:9 logical screen of 1280x720 pixels that SDL
// scales into the window, letterboxed; fullscreen on request; PNG captures of a frame.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/common/math.h"

namespace br {

struct DesktopOptions;

class Window {
public:
    static constexpr int kLogicalWidth = 1280;
    static constexpr int kLogicalHeight = 720;

    // Opens the window, or says why it could not.
    static std::unique_ptr<Window> Open(const DesktopOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    const std::string& RendererName() const { return rendererName_; }
    bool VSync() const { return vsync_; }

    Vec2 LogicalSize() const { return {kLogicalWidth, kLogicalHeight}; }
    // Output pixels per logical pixel: what images are rasterised for, to stay sharp.
    float PixelScale() const;

    void ToggleFullscreen();
    bool Fullscreen() const;
    // Its size out of full screen, as last seen (kept up to date by NoteSize every frame).
    void NoteSize();
    int WindowedWidth() const { return windowedW_; }
    int WindowedHeight() const { return windowedH_; }

    // Saves what has been drawn this frame (before it is presented) as a PNG.
    bool SavePNG(const std::string& path, std::string& error) const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    bool vsync_ = false;
    int windowedW_ = kLogicalWidth, windowedH_ = kLogicalHeight;
};

}  // namespace br
