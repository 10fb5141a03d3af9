// botrush_synth OUTDIR
//
// Renders every game sound and music loop into OUTDIR as 22050 Hz 16-bit mono WAV,
// then prints a line per file (length, peak level, and how cleanly it starts and
// ends) so a bad recipe shows up straight away. Output is identical on every run.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "sounds.hpp"
#include "wav.hpp"

namespace {

using synth::Buffer;

struct Recipe {
    const char* file;
    Buffer (*make)();
    bool loops;
};

constexpr std::array kRecipes{
    Recipe{"ammo_coin.wav", synth::ammoCoin, false},
    Recipe{"explosion.wav", synth::explosion, false},
    Recipe{"granadelauncher.wav", synth::grenadeLauncher, false},
    Recipe{"fireshot.wav", synth::fireShot, false},
    Recipe{"rocketlauncher.wav", synth::rocketLauncher, false},
    Recipe{"shotgun.wav", synth::shotgun, false},
    Recipe{"laser.wav", synth::laser, false},
    Recipe{"minigun.wav", synth::minigun, false},
    Recipe{"shipgun.wav", synth::shipGun, false},
    Recipe{"button.wav", synth::button, false},
    Recipe{"start.wav", synth::start, false},
    Recipe{"buy.wav", synth::buy, false},
    Recipe{"music_menu.wav", synth::menuMusic, true},
    Recipe{"music_level.wav", synth::levelMusic, true},
};

double toDbfs(int magnitude) { return magnitude > 0 ? 20.0 * std::log10(magnitude / 32767.0) : -INFINITY; }

int magnitude(std::int16_t s) { return std::abs(static_cast<int>(s)); }

// Largest jump between neighbouring samples; a click shows up as a jump far
// bigger than anything else in the file.
int largestStep(const synth::Pcm& pcm) {
    int step = 0;
    for (std::size_t i = 1; i < pcm.size(); ++i) {
        step = std::max(step, std::abs(pcm[i] - pcm[i - 1]));
    }
    return step;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: botrush_synth OUTDIR\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(outDir, ec)) {
        std::fprintf(stderr, "botrush_synth: '%s' is not an existing directory\n", argv[1]);
        return 2;
    }

    std::uintmax_t totalBytes = 0;
    for (const Recipe& recipe : kRecipes) {
        const synth::Pcm pcm = synth::quantise(recipe.make());
        const std::filesystem::path path = outDir / recipe.file;
        if (pcm.empty() || !synth::writeWav(path, pcm, synth::kRate)) {
            std::fprintf(stderr, "botrush_synth: could not write '%s'\n", path.string().c_str());
            return 1;
        }
        int peak = 0;
        for (std::int16_t s : pcm) {
            peak = std::max(peak, magnitude(s));
        }
        const std::uintmax_t bytes = 44 + pcm.size() * 2;
        totalBytes += bytes;
        const double seconds = static_cast<double>(pcm.size()) / synth::kRate;
        if (recipe.loops) {
            // For a loop the end has to flow into the start: compare the wrap-around
            // step with the largest step inside the file.
            const int seam = std::abs(pcm.front() - pcm.back());
            std::printf("%-20s %6.3f s  peak %6.2f dBFS  %8ju bytes  loop seam step %d (largest step %d)\n",
                        recipe.file, seconds, toDbfs(peak), bytes, seam, largestStep(pcm));
        } else {
            std::printf("%-20s %6.3f s  peak %6.2f dBFS  %8ju bytes  first/last sample %d/%d\n", recipe.file, seconds,
                        toDbfs(peak), bytes, pcm.front(), pcm.back());
        }
    }
    std::printf("total %ju bytes\n", totalBytes);
    return 0;
}
