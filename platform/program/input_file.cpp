/*
 * Turns the text of an input file into a list of checked events, so that playing them needs few
 * checks of its own. ParseInputScript bounds the text, parses it, finds each event's one action in
 * kActions and hands the event to that row's parser, which fills an InputEvent or, for a
 * recording's header and frame times, the script itself. Events are read in file order, which the
 * recording-only actions rely on, and are sorted by frame afterwards. A problem throws UsageError
 * with the file, event and frame known so far. FrameTime and PutStoredValues serve the run that
 * follows, on data that has passed these checks.
 */
#include "platform/program/input_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "platform/common/json_problem.h"
#include "platform/common/text_file.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_limits.h"
#include "platform/program/flags.h"
#include "platform/services/hint_memory.h"
#include "platform/services/store.h"

namespace br {

using json = nlohmann::json;

namespace {

// Names a wrong value in an error message. Strings, lists and objects are given by kind only,
// which keeps the message short whatever they hold; booleans and numbers are shown themselves, so
// 1.5 gives "the number 1.5".
std::string Shape(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "the number " + v.dump();
    }
}

// "Class.member" with a registered class.
void SplitMember(InputEvent& e, const std::string& text, const char* what, const std::string& where) {
    // The split is at the first dot: "A.b.c" gives class "A" and member "b.c". A dot at either end
    // would leave one half empty, so it is refused.
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        throw UsageError(where + ": expected \"Class." + what + "\", got \"" + text + "\"");
    e.cls = text.substr(0, dot);
    e.member = text.substr(dot + 1);
    // ParseCall and ParseSet use the result of Find(e.cls) without a null test because of this
    // check.
    if (!Registry::Get().Find(e.cls)) throw UsageError(where + ": unknown class '" + e.cls + "'");
}

// An unsigned value is compared as uint64_t, since reading it as int64_t could wrap:
// 18446744073709551615 would become -1 and pass. A number written with a fraction, even 1.0, is a
// float to the JSON library and is refused.
bool IsInt32(const json& v) {
    return v.is_number_integer() &&
           (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                   : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
}

// Called for its throw as much as for its result: the checks of "store" values drop the number.
// Callers test for a string first, as a string is a valid stored value too.
int StoredInt(const json& v, const std::string& where) {
    if (IsInt32(v)) return v.get<int>();
    throw UsageError(where + ": a stored value is a whole number from -2147483648 to 2147483647 or a string, not " +
                     Shape(v));
}

// A recording's header; the version first, so that a file of another version says so
// rather than failing on a field it does not know.
RecordingHeader ParseRecordingHeader(const json& h, const std::string& where) {
    // The order of the checks matters from here on: operator[] on a const object needs the key to
    // exist, so each field is read only after a contains test or the loop over the required keys.
    if (!h.is_object()) throw UsageError(where + ": \"recording\" takes the recording's header, an object");
    RecordingHeader r;
    if (!h.contains("version") || !h["version"].is_number_integer())
        throw UsageError(where + ": the recording's header needs its \"version\", a whole number");
    if (h["version"].get<int64_t>() != RecordingHeader::kVersion)
        throw UsageError(where + ": a recording of version " + h["version"].dump() + "; this build plays version " +
                         std::to_string(RecordingHeader::kVersion) + " only");
    // This list serves twice, as the keys that are allowed and as those that must be there. A
    // field added here makes recordings without it unreadable; one that may be absent belongs in
    // optionalKeys and needs its own contains test below.
    static const char* const keys[] = {"version",  "seed",   "scene",  "frames", "ads",
                                       "adResult", "videos", "screen", "store"};
    static const char* const optionalKeys[] = {"hints"};  // older recordings have none
    const auto known = [](const std::string& k, const auto& list) {
        return std::find(std::begin(list), std::end(list), k) != std::end(list);
    };
    for (auto it = h.begin(); it != h.end(); ++it)
        if (!known(it.key(), keys) && !known(it.key(), optionalKeys))
            throw UsageError(where + ": unknown key '" + it.key() + "' in the recording's header");
    for (const char* k : keys)
        if (!h.contains(k)) throw UsageError(where + ": the recording's header needs \"" + std::string(k) + "\"");
    // Checks a whole number against its range and returns the JSON value, which the caller
    // converts. The lower bound is tested on signed values only, as an unsigned one is never below
    // 0, so min must be 0 or less, as it is in both calls.
    auto whole = [&](const char* k, long long min, long long max) {
        const json& v = h[k];
        if (!v.is_number_integer() || (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(max)
                                                              : v.get<int64_t>() < min || v.get<int64_t>() > max))
            throw UsageError(where + ": the recording's \"" + k + "\" is a whole number from " + std::to_string(min) +
                             " to " + std::to_string(max) + ", not " + Shape(v));
        return v;
    };
    // The seed may use the full range of uint64_t, more than the long long bounds of whole() can
    // express, so it has a check of its own.
    if (!h["seed"].is_number_unsigned() && !(h["seed"].is_number_integer() && h["seed"].get<int64_t>() >= 0))
        throw UsageError(where + ": the recording's \"seed\" is a whole number from 0, not " + Shape(h["seed"]));
    r.seed = h["seed"].get<uint64_t>();
    r.scene = whole("scene", 0, 999).get<int>();
    // Only a count that is too large is caught here, for a message that explains the limit; a
    // negative number or another type falls through to whole() below.
    if (const json& f = h["frames"]; f.is_number_unsigned() && f.get<uint64_t>() > RecordingHeader::kMaxFrames)
        throw UsageError(where + ": the recording's \"frames\" asks for " + f.dump() +
                         " frames, more than a session runs (at most " + std::to_string(RecordingHeader::kMaxFrames) +
                         ", 100 hours at 60 frames a second)");
    r.frames = whole("frames", 0, RecordingHeader::kMaxFrames).get<long long>();
    // Returns the listed name that equals the field's string. When none does, the message is built
    // from the same list, so the two cannot disagree.
    auto named = [&](const char* k, std::initializer_list<const char*> names) {
        const json& v = h[k];
        for (const char* n : names)
            if (v.is_string() && v == n) return std::string(n);
        std::string list;
        for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
        throw UsageError(where + ": the recording's \"" + k + "\" is one of " + list + ", not " + Shape(v));
    };
    // The results of the two lookups are dereferenced without a test, so a name may be listed here
    // only if its lookup knows it.
    r.ads = *AdNetworkModeNamed(named("ads", {"local", "ready", "never", "unsupported"}));
    r.adResult = *ShowResultNamed(named("adResult", {"finished", "skipped", "failed"}));
    r.videosInWindow = named("videos", {"headless", "window"}) == "window";
    const json& screen = h["screen"];
    // The size is tested before the elements are read by index below. Both sides must lie from 1
    // to 16384, so [1280, 720] passes and [0, 720] does not.
    if (!screen.is_array() || screen.size() != 2 || !std::all_of(screen.begin(), screen.end(), [](const json& n) {
            return n.is_number() && n.get<double>() >= 1 && n.get<double>() <= 16384;
        }))
        throw UsageError(where + ": the recording's \"screen\" is [width, height] in logical pixels");
    r.screen = {screen[0].get<float>(), screen[1].get<float>()};
    if (!h["store"].is_object()) throw UsageError(where + ": the recording's \"store\" is an object of stored values");
    // PutStoredValues later reads whatever is not a string as an int, and this check is what makes
    // that conversion hold.
    for (auto it = h["store"].begin(); it != h["store"].end(); ++it)
        if (!it.value().is_string()) StoredInt(it.value(), where + ": stored key '" + it.key() + "'");
    r.store = h["store"];
    if (h.contains("hints")) {  // older recordings started before there were hints
        const json& hints = h["hints"];
        const auto isName = [](const json& n) {
            return n.is_string() && HintMemory::IsName(n.get_ref<const std::string&>());
        };
        // The tests run left to right: the list's type first, then its length, and only then the
        // names, so an overlong list is refused without looking at each entry.
        if (!hints.is_array() || hints.size() > HintMemory::kMaxHints ||
            !std::all_of(hints.begin(), hints.end(), isName))
            throw UsageError(where + ": the recording's \"hints\" is a list of the hints' names");
        for (const json& n : hints) r.hints.insert(n.get<std::string>());
    }
    return r;
}

// How many items the list that the text holds has, counted on the text itself (its commas
// outside strings at the list's own depth), before a tree of them is built.
size_t CountListItems(const std::string& text) {
    // For [1, {"a": 2, "b": 3}, "x,y"] the commas after 1 and after the object stand at depth 1,
    // the one inside the object at depth 2 and the one in the string is passed over: 2 commas, so
    // 3 items. The text need not be valid JSON, as the parse that follows judges that.
    size_t items = 0;
    int depth = 0;
    bool inString = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        // The opening quote goes on to the test at the end of the loop rather than skipping it, so
        // that a list holding one string counts as having something in it.
        if (c == '"') inString = true;
        if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}')
            --depth;
        else if (c == ',' && depth == 1)
            ++items;
        // Tells an empty list from a list of one item, as neither has a comma. The outer bracket,
        // its commas and white space do not count as content, and the closing bracket has already
        // taken the depth to 0, so "[ ]" gives 0 and "[7]" gives 1.
        if (depth >= 1 && c != ' ' && c != '\n' && c != '\r' && c != '\t' && !(depth == 1 && (c == '[' || c == ',')))
            any = true;
    }
    return any ? items + 1 : 0;
}

// --- the actions -------------------------------------------------------------------------

// What an action's parser is given of one event of the file.
struct EventText {
    // These references point at the reading loop's own values and hold for the one parser call, so
    // a parser copies what it keeps.
    const json& event;  // the whole event
    const json& value;  // the action's own value
    const std::string& action;
    const std::string& where;  // for messages
    // Counted from 0 in file order, before any sorting.
    size_t index;              // its place in the file
};

// Reads the action into the event, or into the script for what is kept apart from the events
// (a recording's header and frame times); returns whether the event joins the events.
using ActionParser = bool (*)(const EventText&, InputEvent&, InputScript&);

// An action that names its target in a string.
void TakeTarget(const EventText& t, InputEvent& e) {
    if (!t.value.is_string())
        throw UsageError(t.where + ": \"" + t.action + "\" takes a string, got " + Shape(t.value));
    e.target = t.value.get<std::string>();
}

// Settles at reading time that the handler exists and may be bound, since InputPlayer::Call looks
// it up again without a test. The "arg" must be there for a handler that takes a bool and must be
// absent for any other.
bool ParseCall(const EventText& t, InputEvent& e, InputScript&) {
    TakeTarget(t, e);
    e.kind = InputEvent::Kind::Call;
    SplitMember(e, e.target, "Handler", t.where);
    const MethodInfo* m = Registry::Get().Find(e.cls)->FindMethod(e.member);
    if (!m || !m->bindable) throw UsageError(t.where + ": " + e.cls + " has no handler '" + e.member + "'");
    e.hasArg = t.event.contains("arg");
    if (m->arg == MethodInfo::Arg::Bool && !e.hasArg)
        throw UsageError(t.where + ": " + e.target + " takes the switch's state: add \"arg\": true or false");
    if (m->arg != MethodInfo::Arg::Bool && e.hasArg) throw UsageError(t.where + ": " + e.target + " takes no \"arg\"");
    if (e.hasArg) {
        if (!t.event["arg"].is_boolean()) throw UsageError(t.where + ": \"arg\" is true or false");
        e.arg = t.event["arg"].get<bool>();
    }
    return true;
}

// "click", "down" and "up".
bool ParsePress(const EventText& t, InputEvent& e, InputScript&) {
    // The object is not looked up here, because which scene is current is known only when the
    // event runs; InputPlayer::Press finds it and reports a wrong name.
    TakeTarget(t, e);
    e.kind = t.action == "click"  ? InputEvent::Kind::Click
             : t.action == "down" ? InputEvent::Kind::Down
                                  : InputEvent::Kind::Up;
    return true;
}

// The action's value names the object and "text" holds what is typed; an empty "text" is accepted.
bool ParseType(const EventText& t, InputEvent& e, InputScript&) {
    TakeTarget(t, e);
    e.kind = InputEvent::Kind::Type;
    const json& j = t.event;
    if (!j.contains("text") || !j["text"].is_string()) throw UsageError(t.where + ": needs a \"text\" string");
    e.text = j["text"].get<std::string>();
    return true;
}

bool ParseSet(const EventText& t, InputEvent& e, InputScript&) {
    TakeTarget(t, e);
    e.kind = InputEvent::Kind::Set;
    SplitMember(e, e.target, "field", t.where);
    const TypeInfo* type = Registry::Get().Find(e.cls);
    // A counter is registered under its full "Class.field" name, so it is compared with the whole
    // target, while an ordinary field is looked up by the member part alone.
    for (const StaticInfo& st : type->statics)
        if (st.name == e.target) e.isStatic = true;
    if (!e.isStatic && !type->FindField(e.member))
        throw UsageError(t.where + ": " + e.cls + " has no public field '" + e.member + "'");
    if (!t.event.contains("value")) throw UsageError(t.where + ": needs a \"value\"");
    // For an ordinary field the value is kept as JSON and is checked against the field's type only
    // when InputPlayer::Set applies it. A counter's value is checked just below, as it is later
    // read straight into an int.
    e.value = t.event["value"];
    if (e.isStatic && !IsInt32(e.value))
        throw UsageError(t.where + ": " + e.target +
                         " is a counter, a whole number from -2147483648 to 2147483647, not " + Shape(e.value));
    return true;
}

bool ParseMove(const EventText& t, InputEvent& e, InputScript&) {
    TakeTarget(t, e);
    e.kind = InputEvent::Kind::Move;
    // A missing "to" becomes a null value, which fails the list test, so one message covers both a
    // missing and a malformed position. The reference keeps the temporary alive to the end of the
    // function.
    const json& to = t.event.contains("to") ? t.event["to"] : json();
    const bool ok =
        to.is_array() && (to.size() == 2 || to.size() == 3) && std::all_of(to.begin(), to.end(), [](const json& n) {
            // Positions reach the physics engine: within its reach.
            return n.is_number() && std::fabs(n.get<double>()) <= physics_limits::kMaxReach;
        });
    if (!ok) throw UsageError(t.where + ": needs \"to\": [x, y] or [x, y, z], numbers from -1000000 to 1000000");
    // [3, 4] gives {3, 4, 0} with hasZ false, which tells the player to put the object's own z in
    // place of the 0.
    e.to = {to[0].get<float>(), to[1].get<float>(), to.size() == 3 ? to[2].get<float>() : 0.0f};
    e.hasZ = to.size() == 3;
    return true;
}

// Leaves the target empty, as the event's value is an object and not a name. An empty object is
// accepted and stores nothing.
bool ParseStore(const EventText& t, InputEvent& e, InputScript&) {
    e.kind = InputEvent::Kind::Store;
    if (!t.value.is_object()) throw UsageError(t.where + ": \"store\" takes an object of keys and values");
    for (auto it = t.value.begin(); it != t.value.end(); ++it)
        if (!it.value().is_string()) StoredInt(it.value(), t.where + ": key '" + it.key() + "'");
    e.value = t.value;
    return true;
}

bool ParseSnapshot(const EventText& t, InputEvent& e, InputScript&) {
    TakeTarget(t, e);
    e.kind = InputEvent::Kind::Snapshot;
    return true;
}

// The phase goes into target, the pointer's id into pointer and the point into to, with z left at
// 0. InputPlayer::Run takes whatever is neither "down" nor "move" for an "up", so the phase has to
// be checked here.
bool ParsePointer(const EventText& t, InputEvent& e, InputScript&) {
    e.kind = InputEvent::Kind::Pointer;
    const json& a = t.value;
    if (!a.is_string() || (a != "down" && a != "move" && a != "up"))
        throw UsageError(t.where + ": \"pointer\" is \"down\", \"move\" or \"up\", not " + Shape(a));
    e.target = a.get<std::string>();
    const json& j = t.event;
    if (!j.contains("id") || !j["id"].is_number_integer())
        throw UsageError(t.where + ": needs the pointer's \"id\", a whole number");
    e.pointer = j["id"].get<int64_t>();
    // As in ParseMove, null stands in for a missing point. A point outside the canvas is accepted.
    const json& at = j.contains("at") ? j["at"] : json();
    if (!at.is_array() || at.size() != 2 || !std::all_of(at.begin(), at.end(), [](const json& n) {
            return n.is_number() && std::isfinite(n.get<double>());
        }))
        throw UsageError(t.where + ": needs \"at\": [x, y] in canvas units");
    e.to = {at[0].get<float>(), at[1].get<float>(), 0};
    return true;
}

// Whether the key goes down or up is kept in arg and its name in target. The name is checked only
// for not being empty, not for being a key that SDL knows. Without "repeat" the event counts as a
// first press.
bool ParseKey(const EventText& t, InputEvent& e, InputScript&) {
    e.kind = InputEvent::Kind::Key;
    const json& a = t.value;
    if (!a.is_string() || (a != "down" && a != "up"))
        throw UsageError(t.where + ": \"key\" is \"down\" or \"up\", not " + Shape(a));
    e.arg = a == "down";
    const json& j = t.event;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        throw UsageError(t.where + ": needs the key's \"name\" (an SDL key name such as \"Space\")");
    e.target = j["name"].get<std::string>();
    if (j.contains("repeat")) {
        if (!j["repeat"].is_boolean()) throw UsageError(t.where + ": \"repeat\" is true or false");
        e.repeat = j["repeat"].get<bool>();
    }
    return true;
}

// The action's value is itself the text, so it is read as a target for the string check and then
// copied to text, the field the player reads.
bool ParseTyped(const EventText& t, InputEvent& e, InputScript&) {
    TakeTarget(t, e);
    e.kind = InputEvent::Kind::Typed;
    e.text = e.target;
    return true;
}

// Being first in the file lets the events after it find script.recording already set. The false
// return keeps the header out of the events.
bool ParseRecording(const EventText& t, InputEvent& e, InputScript& script) {
    if (t.index != 0 || e.frame != 0)
        throw UsageError(t.where + ": a recording's header is its first event, at frame 0");
    script.recording = ParseRecordingHeader(t.value, t.where);
    return false;
}

// "dt" and "covered".
bool ParseFrameTimeEvent(const EventText& t, InputEvent& e, InputScript& script) {
    // A frame's real time: at most an hour, as a stalled window may have taken.
    const json& a = t.value;
    if (!a.is_number() || !std::isfinite(a.get<double>()) || a.get<double>() < 0 || a.get<double>() > 3600)
        throw UsageError(t.where + ": \"" + t.action + "\" takes the real seconds of a frame, from 0, not " + Shape(a));
    // Both kinds are pairs of a frame and its seconds, and only the list differs. A frame may have
    // several "covered" entries, one for each call made while a video kept it from running.
    auto& list = t.action == "dt" ? script.frameTimes : script.coveredCalls;
    list.emplace_back(e.frame, a.get<float>());
    return false;
}

bool ParseCloseVideo(const EventText& t, InputEvent& e, InputScript& script) {
    if (!t.value.is_boolean() || !t.value.get<bool>()) throw UsageError(t.where + ": \"closeVideo\" takes true");
    e.kind = InputEvent::Kind::CloseVideo;
    // It happened in the covered call that the file wrote just before it.
    long long calls = 0;
    // Counts the calls read so far for the same frame, which works because events are read in file
    // order. After two "covered" events at frame 40 the count is 2 and pointer becomes 1, the
    // second call counted from 0; InputPlayer::Covered compares it with its own counter.
    for (const auto& [f, seconds] : script.coveredCalls) calls += f == e.frame;
    if (calls == 0) throw UsageError(t.where + ": \"closeVideo\" follows the \"covered\" call it happened in");
    e.pointer = calls - 1;
    return true;
}

struct Action {
    const char* name;
    // Unused places are null, and a reader of this array must skip them.
    std::array<const char*, 2> keys;              // what the event may hold besides "frame" and the action
    enum class In { Any, Header, Recording } in;  // the header, or what only a recording holds
    ActionParser parse;
};

constexpr Action::In kAny = Action::In::Any;
// A row's name is both the key searched for in an event and the text its parser receives as the
// action. A new action needs a row here and, if its parser returns true, a kind that
// InputPlayer::Run handles.
const Action kActions[] = {
    {"call", {"arg"}, kAny, ParseCall},
    {"click", {}, kAny, ParsePress},
    {"down", {}, kAny, ParsePress},
    {"up", {}, kAny, ParsePress},
    {"type", {"text"}, kAny, ParseType},
    {"set", {"value"}, kAny, ParseSet},
    {"move", {"to"}, kAny, ParseMove},
    {"store", {}, kAny, ParseStore},
    {"snapshot", {}, kAny, ParseSnapshot},
    {"pointer", {"id", "at"}, kAny, ParsePointer},
    {"key", {"name", "repeat"}, kAny, ParseKey},
    {"typed", {}, kAny, ParseTyped},
    {"recording", {}, Action::In::Header, ParseRecording},
    {"dt", {}, Action::In::Recording, ParseFrameTimeEvent},
    {"covered", {}, Action::In::Recording, ParseFrameTimeEvent},
    {"closeVideo", {}, Action::In::Recording, ParseCloseVideo},
};

// " (one of call, click, ...; in a recording also recording, dt, ...)", for an event with
// no action or several.
std::string ActionList() {
    std::string any, recording;
    for (const Action& a : kActions) {
        // The header's row and the recording-only rows share the second list, in the table's
        // order.
        std::string& list = a.in == kAny ? any : recording;
        list += (list.empty() ? "" : ", ") + std::string(a.name);
    }
    return " (one of " + any + "; in a recording also " + recording + ")";
}

}  // namespace

// The checks go from cheap to costly: the text's size, a count of items made without building
// anything, and then the parse. A script is returned only when the whole file has passed, as each
// failure throws.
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

    InputScript script;
    std::vector<InputEvent>& events = script.events;
    for (size_t i = 0; i < doc.size(); ++i) {
        // Each event's tree goes as soon as it has been read, so the whole file's tree and
        // all of its events are never held at once.
        const json j = std::move(doc[i]);
        // The place in the file is enough until the frame has been read; the frame is then added,
        // and the event keeps the result for messages while it is played.
        std::string where = fileName + ": event " + std::to_string(i);
        if (!j.is_object()) throw UsageError(where + ": expected an object, got " + Shape(j));
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 0)
            throw UsageError(where + ": needs a \"frame\", a whole number from 0");
        InputEvent e;
        e.frame = j["frame"].get<int64_t>();
        where += " (frame " + std::to_string(e.frame) + ")";
        e.where = where;

        // The whole table is searched, without stopping at the first match, so that an event with
        // both "click" and "down" is found to have two actions. Past the test below, action is
        // never null.
        int found = 0;
        const Action* action = nullptr;
        for (const Action& a : kActions)
            if (j.contains(a.name)) ++found, action = &a;
        if (found != 1)
            throw UsageError(where + (found ? ": has more than one action" : ": has no action") + ActionList());
        const std::string name = action->name;
        // A misspelt key is refused instead of being ignored. The null test comes before the
        // comparison because a string must not be compared with a null pointer.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "frame" && it.key() != name &&
                std::none_of(action->keys.begin(), action->keys.end(),
                             [&](const char* k) { return k && it.key() == k; }))
                throw UsageError(where + ": unknown key '" + it.key() + "' for a \"" + name + "\" event");

        // Kept as compact text, which InputPlayer::Run parses again when a run is being recorded.
        // The replace handler puts a substitute character for bytes that are not valid UTF-8,
        // where the default would throw.
        e.source = j.dump(-1, ' ', false, json::error_handler_t::replace);
        if (action->in == Action::In::Recording && !script.recording)
            throw UsageError(where + ": \"" + name +
                             "\" belongs to a recording, which starts with its \"recording\" header");
        // A parser that returns false has put its data in the script, and the event is dropped.
        if (action->parse({j, j[name], name, where, i}, e, script)) events.push_back(std::move(e));
    }
    // Files are mostly written in frame order already; sorting asks for a buffer of half of them.
    auto byEventFrame = [](const InputEvent& x, const InputEvent& y) { return x.frame < y.frame; };
    // The sort is stable because events of one frame run in file order: frames 5, 2, 5 become 2,
    // 5, 5 with the two 5s as they were written.
    if (!std::is_sorted(events.begin(), events.end(), byEventFrame))
        std::stable_sort(events.begin(), events.end(), byEventFrame);
    // FrameTime searches by halves and needs its list in frame order; entries for the same frame
    // stay in file order here too.
    if (script.recording) {
        auto byFrame = [](const auto& x, const auto& y) { return x.first < y.first; };
        std::stable_sort(script.frameTimes.begin(), script.frameTimes.end(), byFrame);
        std::stable_sort(script.coveredCalls.begin(), script.coveredCalls.end(), byFrame);
        // With an entry at frame 0, FrameTime finds a recorded time for every frame of a recording
        // and never falls back on its caller's value.
        if (script.frameTimes.empty() || script.frameTimes.front().first != 0)
            throw UsageError(fileName + ": the recording has no frame time for frame 0 (a \"dt\" event at frame 0)");
    }
    return script;
}

// For callers that want the events alone: a recording is accepted and checked as usual, but its
// header and frame times are dropped.
std::vector<InputEvent> ParseInput(const std::string& text, const std::string& fileName) {
    return ParseInputScript(text, fileName).events;
}

// Finds the first entry after the frame and steps back one, so an entry holds until the next. With
// entries (0, 0.016) and (3, 0.033), frame 2 gives 0.016 and frame 5 gives 0.033. Of several
// entries for one frame the last counts, and a frame before the first entry gives the fallback.
float InputScript::FrameTime(long long frame, float otherwise) const {
    auto it = std::upper_bound(frameTimes.begin(), frameTimes.end(), frame,
                               [](long long f, const std::pair<long long, float>& t) { return f < t.first; });
    return it == frameTimes.begin() ? otherwise : std::prev(it)->second;
}

// The limit goes to the reader as well; ParseInputScript tests it again for text that came by
// another way.
std::string ReadInputFile(const std::string& path) {
    std::string text;
    const std::string problem = ReadTextFile(path, kMaxInputFileBytes, "recording or input file", text);
    if (!problem.empty()) throw UsageError(path + ": " + problem);
    return text;
}

// Relies on the checks made at reading time, as get<int> here does not test the range. Keys that
// the values do not name are left as they are.
void PutStoredValues(Store& store, const json& values) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().is_string())
            store.SetString(it.key(), it.value().get<std::string>());
        else
            store.SetInt(it.key(), it.value().get<int>());
    }
}

}  // namespace br
