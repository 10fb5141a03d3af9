/*
 * Turns text into white textures, one per distinct text, size and weight, and hands the same
 * texture back on later requests. Get finds the font through Font, then the text in a map, and
 * stamps the entry with the current frame number. EndFrame advances that number and drops stale
 * entries once the map is large, so a pointer from Get should not be kept past it. The cache must
 * go before its renderer, because SDL frees a renderer's textures with it.
 */
#include "platform/desktop/text_cache.h"

#include <algorithm>

namespace br {
namespace {
constexpr int64_t kKeepFrames = 120;
constexpr size_t kSoftLimit = 256;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, Reporter report) : renderer_(renderer), report_(std::move(report)) {
    ready_ = TTF_Init() == 0;  // counted: each cache starts and ends its own use
    if (!ready_ && report_) report_(std::string("cannot start the font renderer: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [k, e] : texts_)
        if (e.r.texture) SDL_DestroyTexture(e.r.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    // Fonts have to be closed before this, while the library is still up.
    if (ready_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixelSize);
    if (!f && !reported_) {
        reported_ = true;
        if (report_) report_(std::string("cannot open the font: ") + TTF_GetError());
    }
    // A failed open is stored as null too, so it is not tried again on every draw.
    fonts_[key] = f;
    return f;
}

int TextCache::LineHeight(int pixelSize, bool bold) {
    TTF_Font* f = Font(pixelSize, bold);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

const TextCache::Rendered* TextCache::Get(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* f = Font(pixelSize, bold);
    if (!f) return nullptr;
    const auto key = std::make_tuple(text, pixelSize, bold);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.r;
    }
    Rendered r;
    r.height = TTF_FontHeight(f);
    if (!text.empty()) {
        // Text that a player typed reaches here only as valid UTF-8 (the widgets keep it so).
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
            r.texture = SDL_CreateTextureFromSurface(renderer_, s);
            r.width = s->w;
            r.height = s->h;
            SDL_FreeSurface(s);
            if (r.texture) SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Map nodes stay put when others are added, so the returned pointer survives later Get calls.
    return &texts_.emplace(key, Entry{r, frame_}).first->second.r;
}

void TextCache::EndFrame() {
    ++frame_;
    if (texts_.size() <= kSoftLimit) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // An entry last used in frame 10 goes when frame_ reaches 131 (121 > 120).
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.r.texture) SDL_DestroyTexture(it->second.r.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace br
