/*
 * Hands out a texture for a sprite name and draws nothing itself. Get looks for a picture source,
 * which is read from disk on first use and then kept: a PNG is one texture at its own size, while
 * an SVG stays as text and is rasterised once for each stepped width and height asked for. Names
 * that fail go into missing_ and are not tried again. EndFrame has to run once per frame, since
 * its counter is the clock by which old SVG textures are let go.
 */
#include "platform/desktop/image_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace br {
namespace {
constexpr int kMaxPixels = 4096;
constexpr int64_t kKeepFrames = 600;  // a texture not drawn for this long may go
constexpr size_t kSoftLimit = 384;    // textures kept before the old ones are let go

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, std::string spritesDir, Reporter report)
    : renderer_(renderer), dir_(std::move(spritesDir)), report_(std::move(report)) {}

// DesktopLoop drops the front end, and this cache with it, before the window whose renderer made
// these textures.
ImageCache::~ImageCache() {
    for (auto& [key, e] : textures_) SDL_DestroyTexture(e.texture);
    for (auto& [name, s] : sources_)
        if (s.png) SDL_DestroyTexture(s.png);
}

// For 100 pixels the step doubles from 4 to 8 (8 * 16 is over 100), giving 104, so 97 to 104 share
// one texture. Sizes below 64 round up to a multiple of 4.
int ImageCache::SizeStep(float pixels) {
    int n = static_cast<int>(std::ceil(std::clamp(pixels, 1.0f, static_cast<float>(kMaxPixels))));
    int step = 4;
    while (step * 16 <= n) step *= 2;  // n / 16 < step <= n / 8 for large sizes
    return std::min(kMaxPixels, (n + step - 1) / step * step);
}

// Sources are not erased while the cache lives, so the returned pointer stays good. An SVG wins
// over a PNG of the same name.
const ImageCache::Source* ImageCache::FindSource(const std::string& name) {
    if (auto it = sources_.find(name); it != sources_.end()) return &it->second;
    if (missing_.count(name)) return nullptr;
    const bool plain = !name.empty();
    Source s;
    bool found = false;
    if (plain && ReadFile(dir_ + "/" + name + ".svg", s.bytes)) {
        s.svg = true;
        found = true;
    } else if (plain) {
        const std::string path = dir_ + "/" + name + ".png";
        if (std::ifstream(path).good()) {
            s.png = IMG_LoadTexture(renderer_, path.c_str());
            if (!s.png) {
                missing_.insert(name);
                if (report_) report_("cannot read the sprite " + path + ": " + IMG_GetError());
                return nullptr;
            }
            found = true;
        }
    }
    if (!found) {
        missing_.insert(name);
        if (report_) report_("no sprite '" + name + "' (" + dir_ + "/" + name + ".svg or .png)");
        return nullptr;
    }
    return &sources_.emplace(name, std::move(s)).first->second;
}

SDL_Texture* ImageCache::MakeSvgTexture(const std::string& name, const Source& src, int w, int h) {
    // The stream reads src.bytes in place without copying, and loading does not close it.
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!surface) {
        if (!missing_.count(name)) {
            missing_.insert(name);
            if (report_) report_("cannot draw the sprite " + dir_ + "/" + name + ".svg: " + IMG_GetError());
        }
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* ImageCache::Get(const std::string& name, float pixelWidth, float pixelHeight) {
    // An SVG that was read but could not be drawn is still in sources_; this check stops it from
    // being parsed again every frame.
    if (missing_.count(name)) return nullptr;
    const Source* src = FindSource(name);
    if (!src) return nullptr;
    if (!src->svg) return src->png;
    const int w = SizeStep(pixelWidth), h = SizeStep(pixelHeight);
    const auto key = std::make_tuple(name, w, h);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    SDL_Texture* t = MakeSvgTexture(name, *src, w, h);
    if (t) textures_.emplace(key, Entry{t, frame_});
    return t;
}

void ImageCache::EndFrame() {
    ++frame_;
    // Up to the limit nothing goes, however old. Above it only textures idle for more than 600
    // frames go, so the count can stay over 384 while all are in use.
    if (textures_.size() <= kSoftLimit) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace br
