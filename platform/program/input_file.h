// Input files: what a headless run or a replay plays, read whole and checked before the
// first frame.
//
// An input file is a JSON list of events, each with a "frame" and one action. Frames are
// counted from 0: the events of frame f run at the start of the (f+1)-th frame, in its input
// step, in file order, after f frames have run. The actions:
//   {"call": "Class.Handler"}            the handler on every shown instance ("arg": a switch's state)
//   {"click"|"down"|"up": "Object"}      a pointer on the object's button or switch
//   {"type": "Object", "text": "..."}    typing into the object's text input field
//   {"set": "Class.field", "value": V}   a public field of every instance, as scene data sets it,
//                                        or a process-wide counter ("ScoreScript.coinsValue")
//   {"move": "Object", "to": [x, y]}     the object's world position (z kept unless given)
//   {"store": {"key": value, ...}}       stored values, integers or strings
//   {"snapshot": "label"}                records the state for the dump
//   {"pointer": "down"|"move"|"up", "id": N, "at": [x, y]}
//                                        a pointer (the mouse -1, a finger its own id) on the
//                                        screen, at a point in canvas units (720 high, y down)
//   {"key": "down"|"up", "name": "Space"}  a key by its SDL name ("repeat": true for a held
//                                        key's repeats, which only edit text)
//   {"typed": "..."}                     text typed into the text input that has the keyboard
// A recording (platform/files/recording.h) is an input file that starts with a "recording" header
// and also holds frame times ("dt", "covered") and video closes ("closeVideo").
// An object is named by its path as the state dump writes it ("FuelTanks/RedTankA/TankBody",
// "BasicBot#17/feeler"; unique in the scene), or as in scene files: a name, or the end of a
// path such as "Panel/Button" (several matches: the first shown one). The same goes for the
// references that a "set" value names.
//
// An event that reaches nothing (a call with no shown instance, a set with no instance, a
// press on a hidden or disabled button or a hidden switch, an up with no press to end,
// typing into a hidden field) is passed over with a warning that names it; with --strict
// it stops the run with exit code 2, and so do events left over after the last frame.
//
// In the dump, a snapshot's "frame" is f, the number of frames run before it, and its
// "gameTime" the game time at the end of those f frames; the events of frame f that come
// before it in the file have already run. The final state's "frame" is the number of
// frames run and its "gameTime" the game time at the end of the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/common/math.h"
#include "platform/files/recording.h"

namespace br {

class Store;

struct InputEvent {
    enum class Kind { Call, Click, Down, Up, Type, Set, Move, Store, Snapshot, Pointer, Key, Typed, CloseVideo };
    Kind kind;
    long long frame = 0;
    std::string where;   // "file: event 3 (frame 10)", for messages
    std::string target;  // object name, "Class.Handler" or "Class.field", or the snapshot label
    std::string cls, member;
    bool hasArg = false, arg = false;
    bool isStatic = false;  // set: a process-wide counter rather than a field
    std::string text;
    nlohmann::json value;  // set: the value; store: the object of values
    Vec3 to{};
    bool hasZ = false;
    int64_t pointer = 0;  // pointer: its id (target: "down", "move" or "up"; to: where)
    bool repeat = false;  // key: target the key's name, arg down
    std::string source;   // the event's JSON text as the file gave it, for recordings
};

// An input file is read whole: these bound what one may hold, so a file that is far too
// large is refused with a message before its events fill the memory.
constexpr size_t kMaxInputFileBytes = size_t(64) << 20;
constexpr size_t kMaxInputEvents = 500'000;  // over two hours of a window's frame times

// An input file read whole: its events, and for a recording its header and frame times.
struct InputScript {
    std::optional<RecordingHeader> recording;
    std::vector<InputEvent> events;
    std::vector<std::pair<long long, float>> frameTimes;       // from frame, real seconds
    std::vector<std::pair<long long, float>> coveredCalls;     // before frame, real seconds
    // The real seconds that frame `frame` took (a recording has one for frame 0 on).
    float FrameTime(long long frame, float otherwise) const;
};

// Reads and checks an input file's text; throws UsageError naming the event and the problem.
InputScript ParseInputScript(const std::string& text, const std::string& fileName);
std::vector<InputEvent> ParseInput(const std::string& text, const std::string& fileName);

// Reads an input file or recording whole, within kMaxInputFileBytes; throws UsageError.
std::string ReadInputFile(const std::string& path);

// Puts stored values that an input file holds (a "store" event, a recording's header; each
// checked when the file was read: a string or a whole number) into the store.
void PutStoredValues(Store& store, const nlohmann::json& values);

}  // namespace br
