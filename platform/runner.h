// The program's front door: command-line flags, the headless runner and its input files.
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

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/desktop/desktop.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace br {

// A bad command line or input file: the program says so and exits with code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

struct RunOptions {
    bool help = false;
    bool headless = false;
    int scene = 0;
    long long frames = -1;  // -1: until the game quits
    float dt = 1.0f / 60.0f;  // at most the clock's ceiling on one frame
    bool strict = false;      // an input event that reaches nothing is an error
    uint64_t seed = 1;
    std::string dataDir;  // empty: the player's data folder; headless, an empty temporary one
    std::string assetsDir;  // empty: the assets folder beside the program
    std::string inputFile;
    std::string dumpFile;  // "-": standard output
    AdNetworkMode ads = AdNetworkMode::Local;
    ShowResult adResult = ShowResult::Finished;  // what each headless video reports
    DesktopOptions desktop;
};

// Throws UsageError.
RunOptions ParseArgs(const std::vector<std::string>& args);
std::string UsageText();

struct InputEvent {
    enum class Kind { Call, Click, Down, Up, Type, Set, Move, Store, Snapshot };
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
};

// Reads and checks an input file's text; throws UsageError naming the event and the problem.
std::vector<InputEvent> ParseInput(const std::string& text, const std::string& fileName);

// Plays input events into the engine's frames and keeps the snapshots they ask for.
class InputPlayer : public FrameHooks {
public:
    explicit InputPlayer(std::vector<InputEvent> events, bool strict = false);
    // Throws UsageError when an event names nothing, or with strict when one reaches nothing.
    void Input(Engine& engine) override;
    const std::vector<nlohmann::ordered_json>& Snapshots() const { return snapshots_; }
    // Off when no dump will be written: snapshot events then keep nothing.
    bool keepSnapshots = true;
    size_t EventsLeft() const { return events_.size() - next_; }

    void Run(Engine& engine, const InputEvent& e);

private:
    // An event that found what it names but had no effect there.
    void ReachedNothing(Engine& engine, const InputEvent& e, const std::string& why) const;

    std::vector<InputEvent> events_;
    bool strict_ = false;
    size_t next_ = 0;
    std::vector<nlohmann::ordered_json> snapshots_;
    std::vector<ObjectRef> pressedSwitches_;
};

// The whole program: flags, scene loading, the headless or desktop run, the dump.
// gameStart is the game's own set-up, run once the engine and its stored values exist and
// before the first scene starts. Returns the exit code (0 normal, 2 bad flags, input file or
// scene file).
int RunProgram(const std::vector<std::string>& args, const std::function<void(Engine&)>& gameStart = {});

}  // namespace br
