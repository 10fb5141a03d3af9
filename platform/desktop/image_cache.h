// Sprite pictures as textures. SVG pictures are rasterised at the pixel size they are drawn
// at (in steps, so a picture that grows does not rasterise every frame), PNG pictures are
// loaded once. Textures not drawn for a while are let go.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include <SDL2/SDL.h>

namespace br {

class ImageCache {
public:
    using Reporter = std::function<void(const std::string&)>;
    ImageCache(SDL_Renderer* renderer, std::string spritesDir, Reporter report);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The picture for drawing at about pixelWidth x pixelHeight output pixels; null when
    // the picture cannot be had (reported once per name).
    SDL_Texture* Get(const std::string& name, float pixelWidth, float pixelHeight);
    // Once per frame: lets go of textures that have not been drawn for some time.
    void EndFrame();

    // The rasterising size for a wanted size: rounded up to a step of about 1/8 of it.
    static int SizeStep(float pixels);

private:
    struct Source {
        bool svg = false;
        std::string bytes;  // the SVG text
        SDL_Texture* png = nullptr;
        int64_t lastUsed = 0;
    };
    const Source* FindSource(const std::string& name);
    SDL_Texture* MakeSvgTexture(const std::string& name, const Source& src, int w, int h);

    SDL_Renderer* renderer_;
    std::string dir_;
    Reporter report_;
    std::map<std::string, Source> sources_;
    std::set<std::string> missing_;
    struct Entry {
        SDL_Texture* texture;
        int64_t lastUsed;
    };
    std::map<std::tuple<std::string, int, int>, Entry> textures_;
    int64_t frame_ = 0;
};

}  // namespace br
