#include "platform/program/runner.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/common/json_problem.h"
#include "platform/physics/physics_limits.h"
#include "platform/common/text_file.h"
#include "platform/services/app.h"
#include "platform/common/float_text.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/core/scene_object.h"
#include "platform/core/script.h"
#include "platform/files/state_dump.h"
#include "platform/services/hint_memory.h"
#include "platform/services/store.h"
#include "platform/media/ui.h"
#include "platform/media/widget.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace br {

namespace fs = std::filesystem;
using json = nlohmann::json;

// --- flags ------------------------------------------------------------------------------

std::string UsageText() {
    return "usage: botrush [flags]\n"
           "  --headless          no window and no sound device; fixed frame time\n"
           "  --scene N           start in scene N (0 title, 1 level, 2 main menu; default 0)\n"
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
           "                      installed, ../share/games/botrush from its folder)\n"
           "  --input FILE        input events to play (a JSON list; see platform/program/runner.h),\n"
           "                      at most " +
           std::to_string(kMaxInputFileBytes / kMegabyte) + " MB and " + std::to_string(kMaxInputEvents) +
           " events\n"
           "  --dump FILE         write the state dump as JSON to FILE ('-': standard output)\n"
           "  --record FILE       write the session as an input file that plays it back\n"
           "                      (--input FILE --headless replays it to the same state)\n"
           "  --autoplay          an automatic player plays the game through its buttons and\n"
           "                      prints a summary line at the end; in a window a demo that\n"
           "                      any key or touch ends\n"
           "  --autoplay-player P which automatic player plays (--autoplay implied): expert (the\n"
           "                      default), novice (a first-time player), novideo (never watches\n"
           "                      a video)\n"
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

template <class T>
T ParseNumber(const std::string& flag, const std::string& text, T min, T max) {
    T v{};
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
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
    if (!ParseFloat(text, v) || !(v > 0) || !std::isfinite(v) || v > Clock::kMaxFrameStep)
        throw UsageError(flag + " takes seconds, more than 0 and at most 1/3 (the longest step of one frame), not '" +
                         text + "'");
    return v;
}

}  // namespace

RunOptions ParseArgs(const std::vector<std::string>& args) {
    RunOptions o;
    bool screenshot = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        if (flag.rfind("--", 0) == 0) {
            const size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                value = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
                inlineValue = true;
            }
        }
        auto take = [&]() -> std::string {
            if (inlineValue) return value;
            if (i + 1 >= args.size()) throw UsageError(flag + " needs a value");
            return args[++i];
        };
        auto noValue = [&] {
            if (inlineValue) throw UsageError(flag + " takes no value");
        };
        if (flag.rfind("--", 0) == 0) o.given.push_back(flag);
        if (flag == "--help" || flag == "-h") noValue(), o.help = true;
        else if (flag == "--version") noValue(), o.version = true;
        else if (flag == "--autoplay") noValue(), o.autoplay = true;
        else if (flag == "--autoplay-player") o.autoplayPlayer = take(), o.autoplay = true;
        else if (flag == "--headless") noValue(), o.headless = true;
        else if (flag == "--debug") noValue(), o.desktop.debug = true;
        else if (flag == "--fullscreen") noValue(), o.desktop.fullscreen = o.desktop.fullscreenGiven = true;
        else if (flag == "--scene") o.scene = ParseNumber<int>(flag, take(), 0, 999);
        else if (flag == "--frames") o.frames = ParseNumber<long long>(flag, take(), 0, 1'000'000'000'000LL);
        else if (flag == "--dt") o.dt = ParseFrameTime(flag, take());
        else if (flag == "--strict") noValue(), o.strict = true;
        else if (flag == "--seed") o.seed = ParseNumber<uint64_t>(flag, take(), 0, UINT64_MAX);
        else if (flag == "--width") o.desktop.width = ParseNumber<int>(flag, take(), 1, 16384), o.desktop.sizeGiven = true;
        else if (flag == "--height") o.desktop.height = ParseNumber<int>(flag, take(), 1, 16384), o.desktop.sizeGiven = true;
        else if (flag == "--ads") {
            const std::string v = take();
            if (v == "local") o.ads = AdNetworkMode::Local;
            else if (v == "ready") o.ads = AdNetworkMode::Ready;
            else if (v == "never") o.ads = AdNetworkMode::Never;
            else if (v == "unsupported") o.ads = AdNetworkMode::Unsupported;
            else throw UsageError("--ads takes local, ready, never or unsupported, not '" + v + "'");
        } else if (flag == "--ad-result") {
            const std::string v = take();
            if (v == "finished") o.adResult = ShowResult::Finished;
            else if (v == "skipped") o.adResult = ShowResult::Skipped;
            else if (v == "failed") o.adResult = ShowResult::Failed;
            else throw UsageError("--ad-result takes finished, skipped or failed, not '" + v + "'");
        } else if (flag == "--data-dir" || flag == "--assets" || flag == "--input" || flag == "--dump" ||
                 flag == "--screenshot" || flag == "--record") {
            const std::string v = take();
            if (v.empty()) throw UsageError(flag + " needs a value");
            if (flag == "--data-dir") o.dataDir = v;
            else if (flag == "--assets") o.assetsDir = v;
            else if (flag == "--input") o.inputFile = v;
            else if (flag == "--dump") o.dumpFile = v;
            else if (flag == "--record") o.recordFile = v;
            else o.desktop.screenshot = v, screenshot = true;
        } else if (flag.rfind("-", 0) == 0) {
            throw UsageError("unknown flag '" + flag + "'");
        } else {
            throw UsageError("unexpected argument '" + flag + "'");
        }
    }
    if (o.headless && screenshot) throw UsageError("--screenshot needs the window; it cannot go with --headless");
    o.desktop.frames = o.frames < 0 ? -1 : static_cast<int>(std::min<long long>(o.frames, INT32_MAX));
    return o;
}

// --- input files --------------------------------------------------------------------------

namespace {

std::string Shape(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "the number " + v.dump();
    }
}

// "Class.member" with a registered class.
void SplitMember(InputEvent& e, const std::string& text, const char* what, const std::string& where) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        throw UsageError(where + ": expected \"Class." + what + "\", got \"" + text + "\"");
    e.cls = text.substr(0, dot);
    e.member = text.substr(dot + 1);
    if (!Registry::Get().Find(e.cls)) throw UsageError(where + ": unknown class '" + e.cls + "'");
}

bool IsInt32(const json& v) {
    return v.is_number_integer() && (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                            : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
}

int StoredInt(const json& v, const std::string& where) {
    if (IsInt32(v)) return v.get<int>();
    throw UsageError(where + ": a stored value is a whole number from -2147483648 to 2147483647 or a string, not " +
                     Shape(v));
}

}  // namespace

namespace {

// A recording's header; the version first, so that a file of another version says so
// rather than failing on a field it does not know.
RecordingHeader ParseRecordingHeader(const json& h, const std::string& where) {
    if (!h.is_object()) throw UsageError(where + ": \"recording\" takes the recording's header, an object");
    RecordingHeader r;
    if (!h.contains("version") || !h["version"].is_number_integer())
        throw UsageError(where + ": the recording's header needs its \"version\", a whole number");
    if (h["version"].get<int64_t>() != RecordingHeader::kVersion)
        throw UsageError(where + ": a recording of version " + h["version"].dump() + "; this build plays version " +
                         std::to_string(RecordingHeader::kVersion) + " only");
    static const char* const keys[] = {"version", "seed", "scene", "frames", "ads", "adResult", "videos", "screen", "store"};
    for (auto it = h.begin(); it != h.end(); ++it)
        if (std::find(std::begin(keys), std::end(keys), it.key()) == std::end(keys) && it.key() != "hints")
            throw UsageError(where + ": unknown key '" + it.key() + "' in the recording's header");
    for (const char* k : keys)
        if (!h.contains(k)) throw UsageError(where + ": the recording's header needs \"" + std::string(k) + "\"");
    auto whole = [&](const char* k, long long min, long long max) {
        const json& v = h[k];
        if (!v.is_number_integer() || (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(max)
                                                               : v.get<int64_t>() < min || v.get<int64_t>() > max))
            throw UsageError(where + ": the recording's \"" + k + "\" is a whole number from " + std::to_string(min) +
                             " to " + std::to_string(max) + ", not " + Shape(v));
        return v;
    };
    if (!h["seed"].is_number_unsigned() && !(h["seed"].is_number_integer() && h["seed"].get<int64_t>() >= 0))
        throw UsageError(where + ": the recording's \"seed\" is a whole number from 0, not " + Shape(h["seed"]));
    r.seed = h["seed"].get<uint64_t>();
    r.scene = whole("scene", 0, 999).get<int>();
    if (const json& f = h["frames"]; f.is_number_unsigned() && f.get<uint64_t>() > RecordingHeader::kMaxFrames)
        throw UsageError(where + ": the recording's \"frames\" asks for " + f.dump() +
                         " frames, more than a session runs (at most " + std::to_string(RecordingHeader::kMaxFrames) +
                         ", 100 hours at 60 frames a second)");
    r.frames = whole("frames", 0, RecordingHeader::kMaxFrames).get<long long>();
    auto named = [&](const char* k, std::initializer_list<const char*> names) {
        const json& v = h[k];
        for (const char* n : names)
            if (v.is_string() && v == n) return std::string(n);
        std::string list;
        for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
        throw UsageError(where + ": the recording's \"" + k + "\" is one of " + list + ", not " + Shape(v));
    };
    const std::string ads = named("ads", {"local", "ready", "never", "unsupported"});
    r.ads = ads == "local" ? AdNetworkMode::Local
            : ads == "ready" ? AdNetworkMode::Ready
            : ads == "never" ? AdNetworkMode::Never
                             : AdNetworkMode::Unsupported;
    const std::string result = named("adResult", {"finished", "skipped", "failed"});
    r.adResult = result == "finished" ? ShowResult::Finished : result == "skipped" ? ShowResult::Skipped : ShowResult::Failed;
    r.videosInWindow = named("videos", {"headless", "window"}) == "window";
    const json& screen = h["screen"];
    if (!screen.is_array() || screen.size() != 2 ||
        !std::all_of(screen.begin(), screen.end(), [](const json& n) { return n.is_number() && n.get<double>() >= 1 && n.get<double>() <= 16384; }))
        throw UsageError(where + ": the recording's \"screen\" is [width, height] in logical pixels");
    r.screen = {screen[0].get<float>(), screen[1].get<float>()};
    if (!h["store"].is_object()) throw UsageError(where + ": the recording's \"store\" is an object of stored values");
    for (auto it = h["store"].begin(); it != h["store"].end(); ++it)
        if (!it.value().is_string()) StoredInt(it.value(), where + ": stored key '" + it.key() + "'");
    r.store = h["store"];
    if (h.contains("hints")) {  // older recordings started before there were hints
        const json& hints = h["hints"];
        const auto isName = [](const json& n) {
            return n.is_string() && !n.get_ref<const std::string&>().empty() &&
                   n.get_ref<const std::string&>().size() <= HintMemory::kMaxNameBytes;
        };
        if (!hints.is_array() || hints.size() > HintMemory::kMaxHints || !std::all_of(hints.begin(), hints.end(), isName))
            throw UsageError(where + ": the recording's \"hints\" is a list of the hints' names");
        for (const json& n : hints) r.hints.insert(n.get<std::string>());
    }
    return r;
}

}  // namespace

namespace {

// How many items the list that the text holds has, counted on the text itself (its commas
// outside strings at the list's own depth), before a tree of them is built.
size_t CountListItems(const std::string& text) {
    size_t items = 0;
    int depth = 0;
    bool inString = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') --depth;
        else if (c == ',' && depth == 1) ++items;
        if (depth >= 1 && c != ' ' && c != '\n' && c != '\r' && c != '\t' && !(depth == 1 && (c == '[' || c == ',')))
            any = true;
    }
    return any ? items + 1 : 0;
}

}  // namespace

InputScript ParseInputScript(const std::string& text, const std::string& fileName) {
    if (text.size() > kMaxInputFileBytes)
        throw UsageError(fileName + ": " + std::to_string(text.size() / kMegabyte) +
                         " MB is more than an input file may hold (at most " +
                         std::to_string(kMaxInputFileBytes / kMegabyte) + " MB)");
    if (const size_t items = CountListItems(text); items > kMaxInputEvents)
        throw UsageError(fileName + ": " + std::to_string(items) +
                         " events are more than an input file may hold (at most " + std::to_string(kMaxInputEvents) +
                         ")");
    json doc;
    const std::string problem = ParseJsonText(text, doc);
    if (!problem.empty()) throw UsageError(fileName + ": bad JSON: " + problem);
    if (!doc.is_array()) throw UsageError(fileName + ": expected a list of events, got " + Shape(doc));

    static const char* const actions[] = {"call",  "click",     "down",  "up",  "type",    "set",
                                          "move",  "store",     "snapshot", "pointer", "key", "typed",
                                          "recording", "dt", "covered", "closeVideo"};
    InputScript script;
    std::vector<InputEvent>& events = script.events;
    for (size_t i = 0; i < doc.size(); ++i) {
        // Each event's tree goes as soon as it has been read, so the whole file's tree and
        // all of its events are never held at once.
        const json j = std::move(doc[i]);
        std::string where = fileName + ": event " + std::to_string(i);
        if (!j.is_object()) throw UsageError(where + ": expected an object, got " + Shape(j));
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
            throw UsageError(where + ": needs a \"frame\", a whole number from 0");
        InputEvent e;
        e.frame = j["frame"].get<int64_t>();
        where += " (frame " + std::to_string(e.frame) + ")";
        e.where = where;

        int found = 0;
        std::string action;
        for (const char* a : actions)
            if (j.contains(a)) ++found, action = a;
        if (found != 1)
            throw UsageError(where + (found ? ": has more than one action" : ": has no action") +
                             " (one of call, click, down, up, type, set, move, store, snapshot, pointer, key, typed)");
        std::vector<std::string> allowed{"frame", action};
        if (action == "call") allowed.push_back("arg");
        if (action == "type") allowed.push_back("text");
        if (action == "set") allowed.push_back("value");
        if (action == "move") allowed.push_back("to");
        if (action == "pointer") allowed.insert(allowed.end(), {"id", "at"});
        if (action == "key") allowed.insert(allowed.end(), {"name", "repeat"});
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
                throw UsageError(where + ": unknown key '" + it.key() + "' for a \"" + action + "\" event");

        const json& a = j[action];
        e.source = j.dump(-1, ' ', false, json::error_handler_t::replace);
        if (action == "recording") {
            if (i != 0 || e.frame != 0)
                throw UsageError(where + ": a recording's header is its first event, at frame 0");
            script.recording = ParseRecordingHeader(a, where);
            continue;
        }
        if ((action == "dt" || action == "covered" || action == "closeVideo") && !script.recording)
            throw UsageError(where + ": \"" + action +
                             "\" belongs to a recording, which starts with its \"recording\" header");
        if (action == "dt" || action == "covered") {
            // A frame's real time: at most an hour, as a stalled window may have taken.
            if (!a.is_number() || !std::isfinite(a.get<double>()) || a.get<double>() < 0 || a.get<double>() > 3600)
                throw UsageError(where + ": \"" + action + "\" takes the real seconds of a frame, from 0, not " +
                                 Shape(a));
            auto& list = action == "dt" ? script.frameTimes : script.coveredCalls;
            list.emplace_back(e.frame, a.get<float>());
            continue;
        }
        if (action == "closeVideo") {
            if (!a.is_boolean() || !a.get<bool>()) throw UsageError(where + ": \"closeVideo\" takes true");
            e.kind = InputEvent::Kind::CloseVideo;
            // It happened in the covered call that the file wrote just before it.
            long long calls = 0;
            for (const auto& [f, seconds] : script.coveredCalls) calls += f == e.frame;
            if (calls == 0) throw UsageError(where + ": \"closeVideo\" follows the \"covered\" call it happened in");
            e.pointer = calls - 1;
            events.push_back(std::move(e));
            continue;
        }
        if (action == "pointer") {
            e.kind = InputEvent::Kind::Pointer;
            if (!a.is_string() || (a != "down" && a != "move" && a != "up"))
                throw UsageError(where + ": \"pointer\" is \"down\", \"move\" or \"up\", not " + Shape(a));
            e.target = a.get<std::string>();
            if (!j.contains("id") || !j["id"].is_number_integer())
                throw UsageError(where + ": needs the pointer's \"id\", a whole number");
            e.pointer = j["id"].get<int64_t>();
            const json& at = j.contains("at") ? j["at"] : json();
            if (!at.is_array() || at.size() != 2 ||
                !std::all_of(at.begin(), at.end(), [](const json& n) { return n.is_number() && std::isfinite(n.get<double>()); }))
                throw UsageError(where + ": needs \"at\": [x, y] in canvas units");
            e.to = {at[0].get<float>(), at[1].get<float>(), 0};
            events.push_back(std::move(e));
            continue;
        }
        if (action == "key") {
            e.kind = InputEvent::Kind::Key;
            if (!a.is_string() || (a != "down" && a != "up"))
                throw UsageError(where + ": \"key\" is \"down\" or \"up\", not " + Shape(a));
            e.arg = a == "down";
            if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
                throw UsageError(where + ": needs the key's \"name\" (an SDL key name such as \"Space\")");
            e.target = j["name"].get<std::string>();
            if (j.contains("repeat")) {
                if (!j["repeat"].is_boolean()) throw UsageError(where + ": \"repeat\" is true or false");
                e.repeat = j["repeat"].get<bool>();
            }
            events.push_back(std::move(e));
            continue;
        }
        if (action != "store" && !a.is_string())
            throw UsageError(where + ": \"" + action + "\" takes a string, got " + Shape(a));
        if (action != "store") e.target = a.get<std::string>();

        if (action == "call") {
            e.kind = InputEvent::Kind::Call;
            SplitMember(e, e.target, "Handler", where);
            const MethodInfo* m = Registry::Get().Find(e.cls)->FindMethod(e.member);
            if (!m || !m->bindable) throw UsageError(where + ": " + e.cls + " has no handler '" + e.member + "'");
            e.hasArg = j.contains("arg");
            if (m->arg == MethodInfo::Arg::Bool && !e.hasArg)
                throw UsageError(where + ": " + e.target + " takes the switch's state: add \"arg\": true or false");
            if (m->arg != MethodInfo::Arg::Bool && e.hasArg)
                throw UsageError(where + ": " + e.target + " takes no \"arg\"");
            if (e.hasArg) {
                if (!j["arg"].is_boolean()) throw UsageError(where + ": \"arg\" is true or false");
                e.arg = j["arg"].get<bool>();
            }
        } else if (action == "click" || action == "down" || action == "up") {
            e.kind = action == "click" ? InputEvent::Kind::Click
                     : action == "down" ? InputEvent::Kind::Down
                                        : InputEvent::Kind::Up;
        } else if (action == "type") {
            e.kind = InputEvent::Kind::Type;
            if (!j.contains("text") || !j["text"].is_string()) throw UsageError(where + ": needs a \"text\" string");
            e.text = j["text"].get<std::string>();
        } else if (action == "set") {
            e.kind = InputEvent::Kind::Set;
            SplitMember(e, e.target, "field", where);
            const TypeInfo* t = Registry::Get().Find(e.cls);
            for (const StaticInfo& st : t->statics)
                if (st.name == e.target) e.isStatic = true;
            if (!e.isStatic && !t->FindField(e.member))
                throw UsageError(where + ": " + e.cls + " has no public field '" + e.member + "'");
            if (!j.contains("value")) throw UsageError(where + ": needs a \"value\"");
            e.value = j["value"];
            if (e.isStatic && !IsInt32(e.value))
                throw UsageError(where + ": " + e.target + " is a counter, a whole number from -2147483648 to 2147483647, not " +
                                 Shape(e.value));
        } else if (action == "move") {
            e.kind = InputEvent::Kind::Move;
            const json& to = j.contains("to") ? j["to"] : json();
            const bool ok = to.is_array() && (to.size() == 2 || to.size() == 3) &&
                            std::all_of(to.begin(), to.end(), [](const json& n) {
                                // Positions reach the physics engine: within its reach.
                                return n.is_number() && std::fabs(n.get<double>()) <= physics_limits::kMaxReach;
                            });
            if (!ok)
                throw UsageError(where + ": needs \"to\": [x, y] or [x, y, z], numbers from -1000000 to 1000000");
            e.to = {to[0].get<float>(), to[1].get<float>(), to.size() == 3 ? to[2].get<float>() : 0.0f};
            e.hasZ = to.size() == 3;
        } else if (action == "store") {
            e.kind = InputEvent::Kind::Store;
            if (!a.is_object()) throw UsageError(where + ": \"store\" takes an object of keys and values");
            for (auto it = a.begin(); it != a.end(); ++it)
                if (!it.value().is_string()) StoredInt(it.value(), where + ": key '" + it.key() + "'");
            e.value = a;
        } else if (action == "typed") {
            e.kind = InputEvent::Kind::Typed;
            e.text = e.target;
        } else {
            e.kind = InputEvent::Kind::Snapshot;
        }
        events.push_back(std::move(e));
    }
    // Files are mostly written in frame order already; sorting asks for a buffer of half of them.
    auto byEventFrame = [](const InputEvent& x, const InputEvent& y) { return x.frame < y.frame; };
    if (!std::is_sorted(events.begin(), events.end(), byEventFrame))
        std::stable_sort(events.begin(), events.end(), byEventFrame);
    if (script.recording) {
        auto byFrame = [](const auto& x, const auto& y) { return x.first < y.first; };
        std::stable_sort(script.frameTimes.begin(), script.frameTimes.end(), byFrame);
        std::stable_sort(script.coveredCalls.begin(), script.coveredCalls.end(), byFrame);
        if (script.frameTimes.empty() || script.frameTimes.front().first != 0)
            throw UsageError(fileName + ": the recording has no frame time for frame 0 (a \"dt\" event at frame 0)");
    }
    return script;
}

std::vector<InputEvent> ParseInput(const std::string& text, const std::string& fileName) {
    return ParseInputScript(text, fileName).events;
}

float InputScript::FrameTime(long long frame, float otherwise) const {
    auto it = std::upper_bound(frameTimes.begin(), frameTimes.end(), frame,
                               [](long long f, const std::pair<long long, float>& t) { return f < t.first; });
    return it == frameTimes.begin() ? otherwise : std::prev(it)->second;
}

// --- playing input --------------------------------------------------------------------------

InputPlayer::InputPlayer(std::vector<InputEvent> events, bool strict)
    : events_(std::move(events)), strict_(strict) {}

void InputPlayer::ReachedNothing(Engine& engine, const InputEvent& e, const std::string& why) const {
    const std::string message = (e.where.empty() ? "" : e.where + ": ") + "\"" + e.target + "\" reached nothing: " + why;
    if (strict_) throw UsageError(message + " (--strict)");
    engine.Report("warning: " + message);
}

void InputPlayer::Input(Engine& engine) {
    const long long frame = engine.FrameNumber() - 1;
    screen_.BeginFrame();
    while (next_ < events_.size() && events_[next_].frame <= frame) Run(engine, events_[next_++]);
}

void InputPlayer::Covered(Engine& engine) {
    // The frame that the video keeps from running.
    const long long frame = engine.FrameNumber();
    if (frame != coveredFrame_) {
        // A video came up: what was held is let go, as the window lets go of it.
        coveredFrame_ = frame, coveredCalls_ = 0;
        screen_.Reset();
    }
    while (next_ < events_.size() && events_[next_].frame == frame &&
           events_[next_].kind == InputEvent::Kind::CloseVideo && events_[next_].pointer == coveredCalls_)
        Run(engine, events_[next_++]);
    ++coveredCalls_;
}

void InputPlayer::SceneChanged(Engine&) { screen_.Reset(); }

std::vector<nlohmann::ordered_json> InputPlayer::Snapshots() const {
    std::vector<nlohmann::ordered_json> out;
    out.reserve(snapshots_.size());
    for (const std::string& text : snapshots_) out.push_back(nlohmann::ordered_json::parse(text));
    return out;
}

namespace {

SceneObject& FindNamed(Engine& engine, const InputEvent& e) {
    Scene& scene = engine.CurrentScene();
    SceneObject* o = FindObjectByPath(scene, e.target);
    if (!o || o->IsTemplate())
        throw UsageError(e.where + ": scene " + std::to_string(scene.Number()) + " has no object named '" + e.target +
                         "'");
    return *o;
}

void ForEachInstance(const Scene& scene, const std::string& cls, bool withTemplates,
                     const std::function<void(SceneObject&, Component&)>& f) {
    std::vector<std::pair<ObjectRef, Component*>> found;
    auto visit = [&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (c->Type().name == cls) found.emplace_back(ObjectRef(&o), c.get());
    };
    scene.ForEachObject(visit);
    if (withTemplates) {
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            visit(o);
            for (const auto& c : o.Children()) walk(*c);
        };
        for (const auto& t : scene.Templates()) walk(*t);
    }
    // Collected first: a handler may spawn, hide or destroy objects.
    for (auto& [obj, comp] : found)
        if (SceneObject* o = obj.Get()) f(*o, *comp);
}

}  // namespace

void InputPlayer::Run(Engine& engine, const InputEvent& e) {
    using K = InputEvent::Kind;
    Scene& scene = engine.CurrentScene();
    if (record && !e.source.empty())
        record(e.kind == K::CloseVideo ? engine.FrameNumber() : engine.FrameNumber() - 1, json::parse(e.source));
    switch (e.kind) {
        case K::Pointer: {
            const Vec2 at{e.to.x, e.to.y};
            if (e.target == "down") screen_.PointerDown(engine, e.pointer, at);
            else if (e.target == "move") screen_.PointerMove(engine, e.pointer, at);
            else screen_.PointerUp(engine, e.pointer, at);
            break;
        }
        case K::Key: screen_.Key(engine, e.target, e.arg, e.repeat); break;
        case K::Typed: screen_.Text(e.text); break;
        case K::CloseVideo:
            if (auto* ads = dynamic_cast<LocalAdNetwork*>(&engine.Ads()); ads && ads->VideoUp()) ads->CloseVideo();
            break;
        case K::Call: {
            const MethodInfo* m = Registry::Get().Find(e.cls)->FindMethod(e.member);
            int reached = 0;
            ForEachInstance(scene, e.cls, false, [&](SceneObject& o, Component& c) {
                if (!o.Shown()) return;
                ++reached;
                auto call = [&] {
                    if (m->arg == MethodInfo::Arg::Bool) m->callBool(&c, e.arg);
                    else m->call(&c);
                };
                if (auto* s = dynamic_cast<Script*>(&c)) Scene::SafeCall(*s, m->name.c_str(), call);
                else call();
            });
            if (reached == 0) ReachedNothing(engine, e, "scene " + std::to_string(scene.Number()) + " shows no " + e.cls);
            break;
        }
        case K::Click:
        case K::Down:
        case K::Up: {
            SceneObject& o = FindNamed(engine, e);
            if (Button* b = o.Get<Button>()) {
                if (e.kind == K::Up ? !b->Pressed() : !b->Accepts()) {
                    ReachedNothing(engine, e, e.kind == K::Up   ? "the button is not pressed"
                                              : !o.Shown()      ? "the button is hidden"
                                                                : "the button is disabled");
                    break;
                }
                if (e.kind != K::Up) b->Press();
                if (e.kind != K::Down) b->Release(true);
            } else if (Toggle* t = o.Get<Toggle>()) {
                // A switch flips when a press that began on it ends over it.
                auto pressed = std::find(pressedSwitches_.begin(), pressedSwitches_.end(), ObjectRef(&o));
                if (e.kind != K::Up && !o.Shown()) {
                    ReachedNothing(engine, e, "the switch is hidden");
                    break;
                }
                if (e.kind == K::Up && pressed == pressedSwitches_.end()) {
                    ReachedNothing(engine, e, "the switch is not pressed");
                    break;
                }
                if (e.kind == K::Down || e.kind == K::Click) {
                    if (o.Shown() && pressed == pressedSwitches_.end()) pressedSwitches_.emplace_back(&o);
                }
                if (e.kind == K::Up || e.kind == K::Click) {
                    pressed = std::find(pressedSwitches_.begin(), pressedSwitches_.end(), ObjectRef(&o));
                    if (pressed != pressedSwitches_.end()) {
                        pressedSwitches_.erase(pressed);
                        if (o.Shown()) t->Flip();
                    }
                }
            } else {
                throw UsageError(e.where + ": '" + e.target + "' has no button or switch");
            }
            break;
        }
        case K::Type: {
            SceneObject& o = FindNamed(engine, e);
            TextInput* t = o.Get<TextInput>();
            if (!t) throw UsageError(e.where + ": '" + e.target + "' has no text input field");
            if (o.Shown()) t->Type(e.text);
            else ReachedNothing(engine, e, "the text field is hidden");
            break;
        }
        case K::Set: {
            if (e.isStatic) {
                for (const StaticInfo& st : Registry::Get().Find(e.cls)->statics)
                    if (st.name == e.target) *st.value = e.value.get<int>();
                break;
            }
            const FieldInfo* f = Registry::Get().Find(e.cls)->FindField(e.member);
            FieldValueContext ctx{&scene.PhysicsConfig(), engine.Options().assetsDir,
                                  [&](const std::string& name, std::string& problem) -> SceneObject* {
                                      SceneObject* o = FindObjectByPath(scene, name);
                                      if (!o) problem = "nothing is named '" + name + "'";
                                      return o;
                                  }};
            int reached = 0;
            ForEachInstance(scene, e.cls, true, [&](SceneObject&, Component& c) {
                ++reached;
                std::string where;
                const std::string problem = SetFieldFromJson(c, *f, e.value, ctx, &where);
                if (!problem.empty()) throw UsageError(e.where + ": /value" + where + ": " + problem);
            });
            if (reached == 0) ReachedNothing(engine, e, "scene " + std::to_string(scene.Number()) + " has no " + e.cls);
            WidgetsChanged();  // the field may be one that places a widget
            break;
        }
        case K::Move: {
            SceneObject& o = FindNamed(engine, e);
            Vec3 to = e.to;
            if (!e.hasZ) to.z = o.Position().z;
            o.SetPosition(to);
            break;
        }
        case K::Store:
            for (auto it = e.value.begin(); it != e.value.end(); ++it) {
                if (it.value().is_string()) engine.Stored().SetString(it.key(), it.value().get<std::string>());
                else engine.Stored().SetInt(it.key(), it.value().get<int>());
            }
            break;
        case K::Snapshot: {
            if (!keepSnapshots) break;
            // Taken in the input step of frame f + 1, after its clock has moved on: the state
            // is that of the end of frame f, and so is its game time.
            nlohmann::ordered_json state = DumpState(engine, e.target, engine.FrameNumber() - 1);
            state["gameTime"] = engine.GetClock().FrameStartTime();
            snapshots_.push_back(StateText(state));
            snapshots_.back().shrink_to_fit();  // the text grew by doubling
            break;
        }
    }
}

// --- the program ------------------------------------------------------------------------------

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::string text;
    const std::string problem = ReadTextFile(path, kMaxInputFileBytes, "recording or input file", text);
    if (!problem.empty()) throw UsageError(path + ": " + problem);
    return text;
}

// The assets beside the program (its build folder), else where an install lays them out:
// share/games/botrush under the prefix, beside the program's games/ folder, so that any
// prefix works. Neither there: the one beside it, for the message.
std::string DefaultAssetsDir() {
    fs::path base;
    if (char* path = SDL_GetBasePath()) {
        base = path;
        SDL_free(path);
    } else {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return "assets";
        base = exe.parent_path();
    }
    const fs::path beside = base / "assets";
    const fs::path installed = (base / ".." / "share" / "games" / "botrush").lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(beside / "scenes", ec) && fs::is_directory(installed / "scenes", ec))
        return installed.string();
    return beside.string();
}

std::string DefaultDataDir() {
    if (char* pref = SDL_GetPrefPath("BotRush", "BotRush")) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    return "";
}

// A folder of the run's own for the stored values, removed when the run ends: a run that
// plays itself starts from a store of its own and leaves the player's progress alone.
class TemporaryFolder {
public:
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // The new folder's path, or "" when none can be made.
    const std::string& Make() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        std::string pattern = ((ec ? fs::path("/tmp") : base) / "botrush-data-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        return path_;
    }

private:
    std::string path_;
};

}  // namespace

namespace {

struct AutoPlayerMaker {
    AutoPlayerFactory make;
    std::vector<std::string> kinds;
};
AutoPlayerMaker& AutoPlayers() {
    static AutoPlayerMaker maker;
    return maker;
}

bool Given(const RunOptions& o, const char* flag) {
    return std::find(o.given.begin(), o.given.end(), flag) != o.given.end();
}

// A seed of the session's own, so that a player's sessions do not all draw the same
// "random" numbers: the clock, mixed with what the system offers as entropy.
uint64_t SessionSeed() {
    uint64_t seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    seed ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) << 21;
    try {
        std::random_device entropy;
        seed ^= (static_cast<uint64_t>(entropy()) << 32) | entropy();
    } catch (const std::exception&) {
        // The clock alone, then.
    }
    // splitmix64's finish: nearby clock readings give unrelated seeds.
    seed = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9ULL;
    seed = (seed ^ (seed >> 27)) * 0x94D049BB133111EBULL;
    seed ^= seed >> 31;
    // 53 bits: a recording's header then reads back exactly in any JSON reader, doubles too.
    return seed & ((uint64_t(1) << 53) - 1);
}

// A recording brings the flags it was made with; one given again must agree.
void TakeRecordingFlags(RunOptions& o, const RecordingHeader& r, const std::string& file) {
    auto clash = [&](const char* flag, const std::string& recorded) {
        throw UsageError(file + " was recorded with " + flag + " " + recorded + "; leave " + flag +
                         " out to replay it, or give the same");
    };
    if (Given(o, "--seed") && o.seed != r.seed) clash("--seed", std::to_string(r.seed));
    if (Given(o, "--scene") && o.scene != r.scene) clash("--scene", std::to_string(r.scene));
    if (Given(o, "--ads") && o.ads != r.ads) clash("--ads", AdNetworkModeName(r.ads));
    if (Given(o, "--ad-result") && o.adResult != r.adResult) clash("--ad-result", ShowResultName(r.adResult));
    if (Given(o, "--dt")) throw UsageError(file + " keeps the time of each frame; --dt does not go with it");
    if (o.autoplay) throw UsageError(file + " already holds the automatic player's presses; --autoplay does not go with it");
    o.seed = r.seed;
    o.scene = r.scene;
    o.ads = r.ads;
    o.adResult = r.adResult;
    if (!Given(o, "--frames")) o.frames = r.frames;
    o.desktop.frames = o.frames < 0 ? -1 : static_cast<int>(std::min<long long>(o.frames, INT32_MAX));
}

// What runs in the input step: the input file, then the automatic player.
class SessionHooks : public FrameHooks {
public:
    SessionHooks(InputPlayer& player, AutoPlayer* autoPlayer, ScreenInput& screen)
        : player_(player), auto_(autoPlayer), screen_(screen) {}
    void Input(Engine& engine) override {
        covered_ = false;
        player_.Input(engine);
        if (auto_ && demo_) {
            screen_.BeginFrame();
            auto_->Input(engine, screen_);
        }
    }
    void Covered(Engine& engine) override {
        player_.Covered(engine);
        if (!covered_) screen_.Reset();  // a video came up: what was held is let go
        covered_ = true;
        // The automatic player watches a video to its end, then touches its close button.
        auto* ads = dynamic_cast<LocalAdNetwork*>(&engine.Ads());
        if (auto_ && demo_ && ads && ads->CurrentVideo() && ads->CurrentVideo()->Watched()) ads->CloseVideo();
    }
    void SceneChanged(Engine& engine) override {
        player_.SceneChanged(engine);
        screen_.Reset();
        if (auto_) auto_->SceneChanged(engine);
    }
    void EndDemo(Engine& engine) {
        if (auto_ && demo_) auto_->Stop(engine, screen_);
        demo_ = false;
    }

private:
    InputPlayer& player_;
    AutoPlayer* auto_;
    ScreenInput& screen_;
    bool demo_ = true;
    bool covered_ = false;
};

}  // namespace

void SetAutoPlayerFactory(AutoPlayerFactory factory, std::vector<std::string> kinds) {
    AutoPlayers() = {std::move(factory), std::move(kinds)};
}

int RunProgram(const std::vector<std::string>& args, const std::function<void(Engine&)>& gameStart) {
    TemporaryFolder scratchData;  // outlives the engine, which saves the store as it ends
    RunOptions opts;
    InputScript script;
    std::ofstream dumpOut, recordOut;
    bool playsItself = false;
    auto fail = [&](const std::string& message) {
        std::cerr << "botrush: " << message << "\n";
        std::error_code ec;
        if (dumpOut.is_open()) {  // no empty dump left behind to be taken for a result
            dumpOut.close();
            fs::remove(opts.dumpFile, ec);
        }
        if (recordOut.is_open()) {
            recordOut.close();
            fs::remove(opts.recordFile, ec);
        }
        return 2;
    };
    try {
        opts = ParseArgs(args);
        if (opts.help) {
            std::cout << UsageText();
            return 0;
        }
        if (opts.version) {
            std::cout << "botrush " BR_VERSION "\n";
            return 0;
        }
        if (!opts.inputFile.empty()) script = ParseInputScript(ReadWholeFile(opts.inputFile), opts.inputFile);
        if (script.recording) TakeRecordingFlags(opts, *script.recording, opts.inputFile);
        if (opts.autoplay && !AutoPlayers().make) throw UsageError("--autoplay: this build has no automatic player");
        if (!opts.autoplayPlayer.empty()) {
            const auto& kinds = AutoPlayers().kinds;
            if (std::find(kinds.begin(), kinds.end(), opts.autoplayPlayer) == kinds.end()) {
                std::string list;
                for (const std::string& k : kinds) list += (list.empty() ? "" : ", ") + k;
                throw UsageError("--autoplay-player: no player '" + opts.autoplayPlayer + "' (the players: " + list + ")");
            }
        }
        if (opts.assetsDir.empty()) opts.assetsDir = DefaultAssetsDir();
        std::error_code ec;
        if (!fs::is_directory(fs::path(opts.assetsDir) / "scenes", ec))
            throw UsageError("no scenes in '" + opts.assetsDir + "' (give the assets folder with --assets DIR)");
        // A session that plays itself (a headless run, an input file or a recording played
        // in a window, the demo) must not spend or overwrite the player's progress.
        playsItself = opts.headless || !opts.inputFile.empty() || opts.autoplay;
        // In a window the player's sessions each draw their own numbers; a run of an input
        // file is repeatable, as headless, and a recording brings its own seed.
        if (!opts.headless && opts.inputFile.empty() && !Given(opts, "--seed")) opts.seed = SessionSeed();
        if (opts.dataDir.empty() && playsItself) {
            opts.dataDir = scratchData.Make();
            if (opts.dataDir.empty())
                std::cerr << "botrush: no temporary folder can be made for the stored values; they are kept in "
                             "memory this time\n";
        } else if (opts.dataDir.empty()) {
            opts.dataDir = DefaultDataDir();
            if (opts.dataDir.empty())
                std::cerr << "botrush: the player's data folder is not available (" << SDL_GetError()
                          << "); progress is not kept this time\n";
        } else {
            fs::create_directories(opts.dataDir, ec);
            std::error_code isDirError;  // a name too long for the system throws without one
            if (!fs::is_directory(opts.dataDir, isDirError))
                throw UsageError("--data-dir '" + opts.dataDir + "' cannot be made: " +
                                 (ec ? ec : isDirError).message());
        }
        if (!opts.dumpFile.empty() && opts.dumpFile != "-") {
            dumpOut.open(opts.dumpFile, std::ios::binary | std::ios::trunc);
            if (!dumpOut) throw UsageError("--dump '" + opts.dumpFile + "' cannot be written");
        }
        if (!opts.recordFile.empty()) {
            if (opts.recordFile == opts.inputFile) throw UsageError("--record would overwrite the --input file");
            recordOut.open(opts.recordFile, std::ios::binary | std::ios::trunc);
            if (!recordOut) throw UsageError("--record '" + opts.recordFile + "' cannot be written");
        }
    } catch (const UsageError& e) {
        return fail(std::string(e.what()) + "\n(botrush --help lists the flags)");
    }

    EngineOptions eo;
    eo.assetsDir = opts.assetsDir;
    eo.dataDir = opts.dataDir;
    eo.seed = opts.seed;
    eo.headless = opts.headless;
    eo.keepRecords = !opts.dumpFile.empty();  // the dump is their only reader
    eo.ads = opts.ads;
    eo.adResult = opts.adResult;
    auto owned = std::make_unique<Engine>(eo);
    Engine& engine = *owned;
    // Videos of a window session stayed on the screen until closed; so they do in its replay.
    const bool videosInWindow = !opts.headless || (script.recording && script.recording->videosInWindow);
    if (opts.headless && videosInWindow) engine.SetAds(std::make_unique<LocalAdNetwork>(opts.ads, false, opts.adResult));
    // A replay meets the hints as the recorded session did, and leaves the player's alone.
    if (script.recording) engine.Hints().KeepInMemory(script.recording->hints);
    if (script.recording) {
        const nlohmann::json& store = script.recording->store;
        for (auto it = store.begin(); it != store.end(); ++it) {
            if (it.value().is_string()) engine.Stored().SetString(it.key(), it.value().get<std::string>());
            else engine.Stored().SetInt(it.key(), it.value().get<int>());
        }
    }
    InstallSceneFiles(engine, opts.assetsDir);
    if (gameStart) gameStart(engine);
    InputPlayer player(std::move(script.events), opts.strict);
    if (script.recording) player.SetScreen(script.recording->screen);
    player.keepSnapshots = !opts.dumpFile.empty();

    std::unique_ptr<Recorder> recorder;
    if (!opts.recordFile.empty()) {
        RecordingHeader h;
        h.seed = opts.seed;
        h.scene = opts.scene;
        h.ads = opts.ads;
        h.adResult = opts.adResult;
        h.videosInWindow = videosInWindow;
        if (script.recording) h.screen = script.recording->screen;
        h.store = Recorder::StoreOf(engine);
        h.hints = engine.Hints().All();
        recorder = std::make_unique<Recorder>(std::move(h));
        player.record = [&](long long frame, const nlohmann::json& e) { recorder->Event(frame, e); };
    }
    std::unique_ptr<AutoPlayer> autoPlayer = opts.autoplay ? AutoPlayers().make(opts.seed, opts.autoplayPlayer) : nullptr;
    ScreenInput autoScreen;
    if (recorder)
        autoScreen.Router().record = [&](const nlohmann::json& e) { recorder->Event(engine.FrameNumber() - 1, e); };
    SessionHooks session(player, autoPlayer.get(), autoScreen);

    int code = 0;
    const auto started = std::chrono::steady_clock::now();
    try {
        engine.RunStartHooks(opts.scene);
        engine.LoadSceneNow(opts.scene);
        if (opts.headless) {
            engine.SetHooks(&session);
            size_t covered = 0;
            for (long long i = 0; opts.frames < 0 || i < opts.frames; ++i) {
                const long long frame = engine.FrameNumber();
                // The calls that a video covered before this frame ran, as they were recorded.
                for (; covered < script.coveredCalls.size() && script.coveredCalls[covered].first <= frame; ++covered) {
                    const float seconds = script.coveredCalls[covered].second;
                    engine.RunFrame(seconds);
                    if (engine.FrameNumber() != frame)
                        throw UsageError(
                            opts.inputFile + ": the replay left the recording at frame " + std::to_string(frame) +
                            ": the recording has a video covering the game there, and the replay has none");
                    if (recorder) recorder->FrameRan(frame, seconds, true);
                }
                const float dt = script.FrameTime(frame, opts.dt);
                engine.RunFrame(dt);
                if (recorder) recorder->FrameRan(frame, dt, engine.FrameNumber() == frame);
                if (engine.FrameNumber() == frame && script.recording)
                    throw UsageError(opts.inputFile + ": the replay left the recording at frame " +
                                     std::to_string(frame) + ": a video covers the game where the recording ran it");
                if (engine.App().QuitRequested()) break;
            }
            engine.SetHooks(nullptr);
            if (player.EventsLeft() > 0) {
                const std::string left = std::to_string(player.EventsLeft()) +
                                         " input event(s) come after the last frame and did not run";
                if (opts.strict) return fail(left + " (--strict)");
                std::cerr << "botrush: " << left << "\n";
            }
        } else {
            opts.desktop.scriptedInput = &session;
            if (!opts.inputFile.empty()) {
                opts.desktop.fixedFrameTime = opts.dt;
                if (script.recording)
                    opts.desktop.frameTime = [&script, dt = opts.dt](long long frame) { return script.FrameTime(frame, dt); };
            }
#ifndef __EMSCRIPTEN__  // a page's canvas has the size the page gives it
            if (!playsItself && opts.desktop.screenshot.empty() && opts.frames < 0 && !opts.dataDir.empty())
                opts.desktop.windowFile = (fs::path(opts.dataDir) / "window.json").string();
#endif
            opts.desktop.recorder = recorder.get();
            if (autoPlayer) opts.desktop.endDemo = [&session](Engine& e) { session.EndDemo(e); };
#ifdef __EMSCRIPTEN__
            // The browser runs the frames after this function has returned: the page keeps the
            // engine and nothing else of what lives here. A page has no command line, so there
            // is no input file, recording or automatic player to hand on.
            DesktopOptions onPage = opts.desktop;
            onPage.scriptedInput = nullptr;
            onPage.recorder = nullptr;
            onPage.endDemo = nullptr;
            onPage.frameTime = nullptr;
            return RunWebPage(std::move(owned), onPage);
#else
            code = RunDesktop(engine, opts.desktop);
#endif
        }
    } catch (const SceneFileError& e) {
        return fail(e.what());
    } catch (const UsageError& e) {
        return fail(e.what());
    }
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (recorder) {
        recordOut << recorder->Text(engine.FrameNumber());
        recordOut.flush();
        if (!recordOut) {
            std::cerr << "botrush: the recording could not be written to '" << opts.recordFile << "'\n";
            code = 1;
        }
    }
    if (autoPlayer) {
        nlohmann::ordered_json line = nlohmann::ordered_json::object();
        line["gameTime"] = std::round(engine.GetClock().GameTime() * 1000) / 1000;
        line["frames"] = engine.FrameNumber();
        autoPlayer->Summary(line);
        line["framesPerSecond"] = realSeconds > 0 ? std::round(engine.FrameNumber() / realSeconds) : 0.0;
        autoPlayer->Records(line);
        std::cout << line.dump() << std::endl;
    }
    if (!opts.dumpFile.empty()) {
        std::ostream& out = opts.dumpFile == "-" ? std::cout : dumpOut;
        WriteDump(out, player.SnapshotTexts(), DumpState(engine, "final", engine.FrameNumber()));
        out.flush();
        if (!out) {
            std::cerr << "botrush: the dump could not be written to '" << opts.dumpFile << "'\n";
            return 1;
        }
    }
    return code;
}

}  // namespace br
