// Renders the game's SVG icon as a square PNG of the given size, for the desktop's icon
// theme (its hicolor sizes). Run by the build; SDL_image draws the SVG.
//   botrush_icon ICON.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

int Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "botrush_icon: %s: %s\n", what, detail);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage", "botrush_icon ICON.svg SIZE OUT.png");
    const std::string_view sizeText = argv[2];
    int size = 0;
    const auto r = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (r.ec != std::errc() || r.ptr != sizeText.data() + sizeText.size() || size < 1 || size > 4096)
        return Fail("the size is a whole number of pixels from 1 to 4096, not", argv[2]);

    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) return Fail(argv[1], SDL_GetError());
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (!icon) return Fail(argv[1], IMG_GetError());
    if (icon->w != size || icon->h != size) {
        SDL_FreeSurface(icon);
        return Fail(argv[1], "the icon is not square");
    }
    const int saved = IMG_SavePNG(icon, argv[3]);
    SDL_FreeSurface(icon);
    if (saved != 0) return Fail(argv[3], IMG_GetError());
    return 0;
}
