/*
 * Turns command-line arguments into a RunOptions, builds the help text, and later merges in the
 * settings stored in a recording. ParseArgs must run first, because it fills the list of given
 * flags that Given searches and TakeRecordingFlags relies on to tell a typed value from a default.
 * Bad input at any stage leaves as a UsageError whose message names the flag or argument at fault.
 * The frame count is kept twice, as a long long and as the window's int, and whatever changes the
 * first has to refresh the second.
 */
#include "platform/program/flags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/common/float_text.h"
#include "platform/common/text_file.h"
#include "platform/core/clock.h"
#include "platform/program/input_file.h"

namespace br {

// The game supplies its command, scene list, asset path and player names, and the input file
// limits come from their constants. Defaults and ranges such as 1/60, 1/3 and 1280 x 720 are typed
// into the text, so changing one in the code means changing it here too.
std::string UsageText(const GameFacts& game) {
    return "usage: " + game.command +
           " [flags]\n"
           "  --headless          no window and no sound device; fixed frame time\n"
           "  --scene N           start in scene N (" +
           game.scenes +
           "; default 0)\n"
           "  --frames F          run F frames, then exit (default: until the game quits)\n"
           "  --dt S              frame time in seconds for headless runs and input files (default 1/60,\n"
           "                      at most 1/3, the clock's ceiling on one frame)\n"
           "  --strict            an input event that reaches nothing stops the run (exit code 2)\n"
           "  --seed N            seed of the random generator (default 1 headless and with --input, a\n"
           "                      recording's own with one; in a window a new one each session, which\n"
           "                      --record files keep)\n"
           "  --data-dir DIR      where the stored values live (default: the player's data folder;\n"
           "                      headless, with --input or with --autoplay a temporary folder of the\n"
           "                      run's own, removed at the end, so the player's progress is left\n"
           "                      alone: empty, or the stored values of the recording it plays)\n"
           "  --assets DIR        where the assets live (default: beside the program, or where it is\n"
           "                      installed, ../" +
           game.installedAssets +
           " from its folder)\n"
           "  --input FILE        input events to play (a JSON list; see platform/program/input_file.h),\n"
           "                      at most " +
           std::to_string(kMaxInputFileBytes / kMegabyte) + " MB and " + std::to_string(kMaxInputEvents) +
           " events\n"
           "  --dump FILE         write the state dump as JSON to FILE ('-': standard output)\n"
           "  --record FILE       write the session as an input file that plays it back\n"
           "                      (--input FILE --headless replays it to the same state)\n"
           "  --autoplay          an automatic player plays the game through its buttons and\n"
           "                      prints a summary line at the end; in a window a demo that\n"
           "                      any key or touch ends\n"
           "  --autoplay-player P which automatic player plays (--autoplay implied): " +
           game.players +
           "\n"
           "  --ads MODE          the ad network: local (placements ready a few seconds after it\n"
           "                      starts; default), ready (at once), never, unsupported\n"
           "  --ad-result R       what each headless video reports: finished (default), skipped, failed\n"
           "  --screenshot FILE   with --frames: save the last frame as a PNG (window only)\n"
           "  --debug             frame rate and physics shapes (window only; also F1)\n"
           "  --fullscreen        start in full screen (window only)\n"
           "  --width W --height H  window size (default 1280 x 720)\n"
           "  --version           the game's version\n"
           "  --help              this text\n";
}

namespace {

// Both bounds are inclusive. T decides what can be read at all: with uint64_t a minus sign is
// refused by from_chars instead of wrapping to a huge number.
template <class T>
T ParseNumber(const std::string& flag, const std::string& text, T min, T max) {
    T v{};
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    // Requiring the parse to stop at the end refuses trailing text: "12x" reads 12 but stops at
    // the x. Empty text, a leading space or plus sign, and a number too large for T fail too. The
    // error test comes before the range test because v is still 0 after a failed parse and could
    // pass as in range.
    if (r.ec != std::errc() || r.ptr != end || v < min || v > max) {
        std::ostringstream range;
        range << min << " to " << max;
        throw UsageError(flag + " takes a whole number from " + range.str() + ", not '" + text + "'");
    }
    return v;
}

// A frame time: more than 0, and no more than the clock lets one frame advance (a longer
// one would be cut to that without a word).
float ParseFrameTime(const std::string& flag, const std::string& text) {
    float v = 0;
    // Written as !(v > 0) and not v <= 0 so that NaN, for which every comparison is false, is
    // refused as well.
    if (!ParseFloat(text, v) || !(v > 0) || !std::isfinite(v) || v > Clock::kMaxFrameStep)
        throw UsageError(flag + " takes seconds, more than 0 and at most 1/3 (the longest step of one frame), not '" +
                         text + "'");
    return v;
}

// The window's count of frames follows --frames (a window counts them in an int).
void KeepWindowFrames(RunOptions& o) {
    // --frames accepts up to 1,000,000,000,000, far beyond an int, so 3,000,000,000 becomes
    // 2,147,483,647 here while o.frames keeps the full count. Any negative count becomes -1, no
    // limit.
    o.desktop.frames = o.frames < 0 ? -1 : static_cast<int>(std::min<long long>(o.frames, INT32_MAX));
}

}  // namespace

// Reads left to right, so a repeated flag keeps its last value. Parsing goes on after --help or
// --version, and a bad flag later on the line still throws.
RunOptions ParseArgs(const std::vector<std::string>& args) {
    RunOptions o;
    bool screenshot = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        if (flag.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--dump=a=b" gives the flag --dump and the value
            // "a=b". A single-dash argument is never split.
            const size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                value = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
                inlineValue = true;
            }
        }
        // Call this at most once per argument: without an inline value it moves i onto the next
        // argument, and the loop's own ++i then steps past it. For "--frames 600 --strict", i goes
        // from 0 to 1 here and to 2 in the loop. The value is taken as it stands, even with a
        // leading dash, which lets "--dump -" work.
        auto take = [&]() -> std::string {
            if (inlineValue) return value;
            if (i + 1 >= args.size()) throw UsageError(flag + " needs a value");
            return args[++i];
        };
        auto noValue = [&] {
            if (inlineValue) throw UsageError(flag + " takes no value");
        };
        // Stored after the '=' part is cut off, so that "--seed=7" and "--seed 7" are both found
        // as "--seed".
        if (flag.rfind("--", 0) == 0) o.given.push_back(flag);
        if (flag == "--help" || flag == "-h")
            noValue(), o.help = true;
        else if (flag == "--version")
            noValue(), o.version = true;
        else if (flag == "--autoplay")
            noValue(), o.autoplay = true;
        else if (flag == "--autoplay-player")
            o.autoplayPlayer = take(), o.autoplay = true;
        else if (flag == "--headless")
            noValue(), o.headless = true;
        else if (flag == "--debug")
            noValue(), o.desktop.debug = true;
        else if (flag == "--fullscreen")
            noValue(), o.desktop.fullscreen = o.desktop.fullscreenGiven = true;
        else if (flag == "--scene")
            o.scene = ParseNumber<int>(flag, take(), 0, 999);
        else if (flag == "--frames")
            o.frames = ParseNumber<long long>(flag, take(), 0, 1'000'000'000'000LL);
        else if (flag == "--dt")
            o.dt = ParseFrameTime(flag, take());
        else if (flag == "--strict")
            noValue(), o.strict = true;
        else if (flag == "--seed")
            o.seed = ParseNumber<uint64_t>(flag, take(), 0, UINT64_MAX);
        else if (flag == "--width")
            o.desktop.width = ParseNumber<int>(flag, take(), 1, 16384), o.desktop.sizeGiven = true;
        else if (flag == "--height")
            o.desktop.height = ParseNumber<int>(flag, take(), 1, 16384), o.desktop.sizeGiven = true;
        else if (flag == "--ads") {
            const std::string v = take();
            const auto mode = AdNetworkModeNamed(v);
            if (!mode) throw UsageError("--ads takes local, ready, never or unsupported, not '" + v + "'");
            o.ads = *mode;
        } else if (flag == "--ad-result") {
            const std::string v = take();
            const auto result = ShowResultNamed(v);
            if (!result) throw UsageError("--ad-result takes finished, skipped or failed, not '" + v + "'");
            o.adResult = *result;
        } else if (flag == "--data-dir" || flag == "--assets" || flag == "--input" || flag == "--dump" ||
                   flag == "--screenshot" || flag == "--record") {
            const std::string v = take();
            // An empty path means "use the default" in RunOptions, so "--data-dir=" is refused
            // here instead of quietly acting as if the flag were absent.
            if (v.empty()) throw UsageError(flag + " needs a value");
            if (flag == "--data-dir")
                o.dataDir = v;
            else if (flag == "--assets")
                o.assetsDir = v;
            else if (flag == "--input")
                o.inputFile = v;
            else if (flag == "--dump")
                o.dumpFile = v;
            else if (flag == "--record")
                o.recordFile = v;
            else
                o.desktop.screenshot = v, screenshot = true;
        } else if (flag.rfind("-", 0) == 0) {
            throw UsageError("unknown flag '" + flag + "'");
        } else {
            throw UsageError("unexpected argument '" + flag + "'");
        }
    }
    // Checked after the loop so that the order of the two flags does not matter.
    if (o.headless && screenshot) throw UsageError("--screenshot needs the window; it cannot go with --headless");
    KeepWindowFrames(o);
    return o;
}

bool Given(const RunOptions& o, const char* flag) {
    return std::find(o.given.begin(), o.given.end(), flag) != o.given.end();
}

// A recording brings the flags it was made with; one given again must agree.
void TakeRecordingFlags(RunOptions& o, const RecordingHeader& r, const std::string& file) {
    auto clash = [&](const char* flag, const std::string& recorded) {
        throw UsageError(file + " was recorded with " + flag + " " + recorded + "; leave " + flag +
                         " out to replay it, or give the same");
    };
    // Only a typed value can clash. With a recording of seed 7, no --seed leaves the default 1,
    // which is replaced below; --seed 7 passes and --seed 1 throws.
    if (Given(o, "--seed") && o.seed != r.seed) clash("--seed", std::to_string(r.seed));
    if (Given(o, "--scene") && o.scene != r.scene) clash("--scene", std::to_string(r.scene));
    if (Given(o, "--ads") && o.ads != r.ads) clash("--ads", AdNetworkModeName(r.ads));
    if (Given(o, "--ad-result") && o.adResult != r.adResult) clash("--ad-result", ShowResultName(r.adResult));
    // Refused whatever its value, even one equal to the recorded times.
    if (Given(o, "--dt")) throw UsageError(file + " keeps the time of each frame; --dt does not go with it");
    // Tests the option and not Given, because --autoplay-player also turns it on without
    // --autoplay being in the list.
    if (o.autoplay)
        throw UsageError(file + " already holds the automatic player's presses; --autoplay does not go with it");
    // All the checks come before the first write, so a clash leaves the options unchanged.
    o.seed = r.seed;
    o.scene = r.scene;
    o.ads = r.ads;
    o.adResult = r.adResult;
    // A typed --frames wins over the recorded count without any clash, so a replay can be cut
    // short or run on.
    if (!Given(o, "--frames")) o.frames = r.frames;
    // ParseArgs set the window's count from the old o.frames, so it has to be worked out again
    // here.
    KeepWindowFrames(o);
}

}  // namespace br
