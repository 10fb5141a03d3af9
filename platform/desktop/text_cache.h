// Text drawn with the DejaVu fonts through SDL2_ttf. Each text is rendered once in white at
// the pixel size it is drawn at and tinted when drawn; texts not drawn for a while are let go.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace br {

class TextCache {
public:
    using Reporter = std::function<void(const std::string&)>;
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    TextCache(SDL_Renderer* renderer, Reporter report);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Rendered {
        SDL_Texture* texture = nullptr;  // null for empty text
        int width = 0, height = 0;       // output pixels
    };
    // One line of text (UTF-8) at pixelSize output pixels; null when no font can be had.
    const Rendered* Get(const std::string& text, int pixelSize, bool bold);
    // The distance between lines at that size, in output pixels.
    int LineHeight(int pixelSize, bool bold);
    void EndFrame();

private:
    TTF_Font* Font(int pixelSize, bool bold);

    SDL_Renderer* renderer_;
    Reporter report_;
    bool ready_ = false;
    bool reported_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    struct Entry {
        Rendered r;
        int64_t lastUsed;
    };
    std::map<std::tuple<std::string, int, bool>, Entry> texts_;
    int64_t frame_ = 0;
};

}  // namespace br
