// platform/program/: the program's front door: command-line flags, the headless runner and
// its input files, starting the desktop or web front end. Uses every other folder; no other
// folder of platform/ uses it (the program's entry and automatic player in app/ do, as do
// the tests, benchmarks and fuzzers).
//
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

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/common/math.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_input.h"
#include "platform/files/recording.h"

namespace br {

// A bad command line or input file: the program says so and exits with code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

struct RunOptions {
    bool help = false;
    bool version = false;  // print the version and exit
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
    std::string recordFile;
    bool autoplay = false;
    std::string autoplayPlayer;  // which automatic player (empty: the game's default)
    std::vector<std::string> given;  // the flags given on the command line
    AdNetworkMode ads = AdNetworkMode::Local;
    ShowResult adResult = ShowResult::Finished;  // what each headless video reports
    DesktopOptions desktop;
};

// Throws UsageError.
RunOptions ParseArgs(const std::vector<std::string>& args);
std::string UsageText();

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

// Plays input events into the engine's frames and keeps the snapshots they ask for.
class InputPlayer : public FrameHooks {
public:
    explicit InputPlayer(std::vector<InputEvent> events, bool strict = false);
    // Throws UsageError when an event names nothing, or with strict when one reaches nothing.
    void Input(Engine& engine) override;
    void Covered(Engine& engine) override;  // plays the video closes of a recording
    void SceneChanged(Engine& engine) override;
    // Each kept as its text in the dump, which takes a tenth of the memory of the tree.
    const std::vector<std::string>& SnapshotTexts() const { return snapshots_; }
    std::vector<nlohmann::ordered_json> Snapshots() const;
    // Off when no dump will be written: snapshot events then keep nothing.
    bool keepSnapshots = true;
    size_t EventsLeft() const { return events_.size() - next_; }

    void Run(Engine& engine, const InputEvent& e);

    // The logical screen that pointer events were made on (a recording's).
    void SetScreen(Vec2 screen) { screen_ = ScreenInput(screen); }
    // Told each event as it runs, as the file gave it; recordings keep what was played.
    std::function<void(long long frame, const nlohmann::json&)> record;

private:
    // An event that found what it names but had no effect there.
    void ReachedNothing(Engine& engine, const InputEvent& e, const std::string& why) const;

    std::vector<InputEvent> events_;
    bool strict_ = false;
    ScreenInput screen_;
    long long coveredFrame_ = -1;
    int64_t coveredCalls_ = 0;  // covered calls so far before coveredFrame_
    size_t next_ = 0;
    std::vector<std::string> snapshots_;
    std::vector<ObjectRef> pressedSwitches_;
};

// An automatic player: it plays through the on-screen controls only, as a finger would.
// The game supplies it (the platform knows no game).
class AutoPlayer {
public:
    virtual ~AutoPlayer() = default;
    // Each frame, in the input step: looks at the screen and presses what it chooses.
    virtual void Input(Engine& engine, ScreenInput& screen) = 0;
    virtual void SceneChanged(Engine&) {}
    // Lets go of everything it holds (a demo that the player ends).
    virtual void Stop(Engine& engine, ScreenInput& screen) = 0;
    // Its figures for the summary line (runs, deaths, kills, coins, weapons bought).
    virtual void Summary(nlohmann::ordered_json& out) const = 0;
    // What lies behind them, at the end of the same line (each life, the bank over time).
    virtual void Records(nlohmann::ordered_json& /*out*/) const {}
};
// Makes the automatic player of a kind (empty: the default one); null for a kind it does
// not know. kinds lists them for the command line.
using AutoPlayerFactory = std::function<std::unique_ptr<AutoPlayer>(uint64_t seed, const std::string& kind)>;
void SetAutoPlayerFactory(AutoPlayerFactory factory, std::vector<std::string> kinds = {});

// The whole program: flags, scene loading, the headless or desktop run, the dump.
// gameStart is the game's own set-up, run once the engine and its stored values exist and
// before the first scene starts. Returns the exit code (0 normal, 2 bad flags, input file or
// scene file).
int RunProgram(const std::vector<std::string>& args, const std::function<void(Engine&)>& gameStart = {});

}  // namespace br
