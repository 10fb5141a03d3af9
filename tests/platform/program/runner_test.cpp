/*
 * Checks the program from the outside in: first the parsing of command-line flags, then JSON input
 * events, and last whole runs of the built binary. The event tests share a small scene held in a
 * string and a probe script that counts its handler calls; a fixture loads that scene and plays
 * events into an engine running in the test process. The program tests start the binary through a
 * shell and judge it by exit code, standard error, the JSON dump and the files it leaves in a
 * temporary folder. Bad input is expected to surface as a UsageError in process and as exit code 2
 * from the binary.
 */
#include "platform/program/runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/files/scene_file.h"
#include "platform/media/ui.h"
#include "platform/services/store.h"
#include "tests/program_run.h"
#include "tests/support/frames.h"

namespace br {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// BR_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
const std::string kAssets = BR_SOURCE_DIR "/tests/fixtures/assets";

// --- flags ------------------------------------------------------------------------------

TEST(RunnerFlags, ReadsEveryFlag) {
    // Mixes the two spellings a value may have, "--frames 30" and "--frames=30", so both are
    // covered by one parse.
    const RunOptions o =
        ParseArgs({"--headless", "--scene", "2", "--frames=30", "--dt", "0.02", "--seed", "7", "--data-dir", "d",
                   "--assets", "a", "--input", "i.json", "--dump", "-", "--ads", "never", "--ad-result=skipped"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, 2);
    EXPECT_EQ(o.frames, 30);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.inputFile, "i.json");
    EXPECT_EQ(o.dumpFile, "-");
    // One --frames flag fills two fields, the run's own count and the desktop options' count; the
    // windowed case below checks the second again.
    EXPECT_EQ(o.desktop.frames, 30);
    EXPECT_EQ(o.ads, AdNetworkMode::Never);
    EXPECT_EQ(o.adResult, ShowResult::Skipped);
    // An empty argument list gives the defaults, which here are a local ad network whose videos
    // finish.
    EXPECT_EQ(ParseArgs({}).ads, AdNetworkMode::Local);
    EXPECT_EQ(ParseArgs({}).adResult, ShowResult::Finished);

    const RunOptions w = ParseArgs(
        {"--screenshot", "s.png", "--frames", "5", "--debug", "--fullscreen", "--width", "800", "--height", "600"});
    EXPECT_FALSE(w.headless);
    EXPECT_EQ(w.desktop.screenshot, "s.png");
    EXPECT_EQ(w.desktop.frames, 5);
    EXPECT_TRUE(w.desktop.debug && w.desktop.fullscreen);
    EXPECT_EQ(w.desktop.width, 800);
    EXPECT_EQ(w.desktop.height, 600);
    EXPECT_FLOAT_EQ(ParseArgs({}).dt, 1.0f / 60);
    // As floats the two sides differ by one step in the last place, which EXPECT_FLOAT_EQ accepts
    // (it allows four), so this value must get past the upper limit that 0.34 in the next test
    // does not.
    EXPECT_FLOAT_EQ(ParseArgs({"--dt", "0.3333333"}).dt, 1.0f / 3);  // the clock's ceiling itself
    EXPECT_FALSE(ParseArgs({}).strict);
    EXPECT_TRUE(ParseArgs({"--strict"}).strict);
}

TEST(RunnerFlags, RefusesBadFlagsWithAClearMessage) {
    // Each message is a fragment that must occur somewhere in the error text, so wording around it
    // may change freely. The rows cover unknown names, values left out, wrong types, values out of
    // range and flags that exclude each other.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number"},
        {{"--frames", "-1"}, "--frames takes a whole number"},
        {{"--dt", "0"}, "--dt takes seconds"},
        {{"--dt", "0.34"}, "--dt takes seconds, more than 0 and at most 1/3"},
        {{"--scene", "1.5"}, "--scene takes a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--headless", "--screenshot", "s.png"}, "cannot go with --headless"},
        {{"--ads", "sometimes"}, "--ads takes local, ready, never or unsupported, not 'sometimes'"},
        {{"--ad-result", "won"}, "--ad-result takes finished, skipped or failed, not 'won'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // ADD_FAILURE is reached only when ParseArgs returns normally. An exception of another
        // type is not caught here, and GoogleTest then fails the whole test, leaving the later
        // rows unrun.
        try {
            ParseArgs(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// --- input files ------------------------------------------------------------------------------

// Counts the handler calls it gets.
class RunnerProbe : public Script {
    // Describe is defined below without a visible declaration in the class, so this macro has to
    // supply it.
    BR_SCRIPT(RunnerProbe)
    float speed = 1;
    // Events fill this by object path, such as "Panel/Go" or "T#2".
    ObjectRef target;
    // One value for the whole test process: a new fixture does not reset it, so a test must write
    // it before reading it.
    static int counter;
    int hits = 0;
    int switched = 0;
    bool state = false;
    void Hit() { ++hits; }
    // The bool parameter is why an event calling this handler must carry "arg", while one calling
    // Hit must not.
    void Switch(bool on) {
        ++switched;
        state = on;
    }
};
int RunnerProbe::counter = 0;
// The names given here are the ones events may use in "call" and "set". The hit and switch tallies
// are left out on purpose of reach: tests read them straight from the object.
void RunnerProbe::Describe(TypeBuilder<RunnerProbe>& t) {
    BR_FIELD(t, speed);
    BR_FIELD(t, target);
    t.Static("counter", &RunnerProbe::counter);
    t.Handler("Hit", &RunnerProbe::Hit).Handler("Switch", &RunnerProbe::Switch);
}
// Makes the class known by its name, which the scene text and the events below rely on.
BR_REGISTER(RunnerProbe);

TEST(RunnerInput, RefusesBadEvents) {
    // These events are refused by parsing alone, before any engine or scene exists. Two rows test
    // number limits at different stages: 1e39 is valid JSON but outside the allowed range for a
    // position, while 1e400 does not fit a double, so the JSON parser itself rejects it.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"frame": 0})", "expected a list of events"},
        {R"([{"call": "RunnerProbe.Hit"}])", "event 0: needs a \"frame\""},
        {R"([{"frame": -1, "call": "RunnerProbe.Hit"}])", "needs a \"frame\""},
        {R"([{"frame": 0, "call": "Nobody.Hit"}])", "unknown class 'Nobody'"},
        {R"([{"frame": 0, "call": "RunnerProbe.Miss"}])", "RunnerProbe has no handler 'Miss'"},
        {R"([{"frame": 0, "call": "RunnerProbe.Switch"}])", "add \"arg\": true or false"},
        {R"([{"frame": 0, "call": "RunnerProbe.Hit", "arg": true}])", "takes no \"arg\""},
        {R"([{"frame": 0, "set": "RunnerProbe.sped", "value": 1}])", "RunnerProbe has no public field 'sped'"},
        {R"([{"frame": 0, "set": "RunnerProbe.speed"}])", "needs a \"value\""},
        {R"([{"frame": 0, "set": "RunnerProbe.counter", "value": 1.5}])",
         "RunnerProbe.counter is a counter, a whole number"},
        {R"([{"frame": 0, "click": "A", "up": "A"}])", "more than one action"},
        {R"([{"frame": 0, "jump": "A"}])", "has no action"},
        // The list of actions names every one, a recording's too.
        {R"([{"frame": 0, "jump": "A"}])",
         "(one of call, click, down, up, type, set, move, store, snapshot, pointer, "
         "key, typed; in a recording also recording, dt, covered, closeVideo)"},
        {R"([{"frame": 0, "click": "A", "text": "x"}])", "unknown key 'text'"},
        {R"([{"frame": 0, "move": "A", "to": [1]}])", "needs \"to\""},
        {R"([{"frame": 0, "store": {"k": 1.5}}])", "key 'k': a stored value is a whole number"},
        {R"([{"frame": 0, "type": "A"}])", "needs a \"text\""},
        {R"([{"frame": 0, "click": "A"},)", "bad JSON"},
        {R"([{"frame": 0, "move": "A", "to": [1e39, 0]}])", "numbers from -1000000 to 1000000"},
        {R"([{"frame": 0, "set": "RunnerProbe.speed", "value": 1e400}])", "bad JSON: number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseInput(c.text, "in.json");
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with test: the message must open with the name of the input file.
            EXPECT_EQ(msg.rfind("in.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        }
    }
}

// Expected counts in the tests depend on this layout. A full click on the outer Go hits A twice,
// once from onPress and once from onClick. B is hidden, Off is disabled, Music starts switched on
// and Nick holds five characters. A second Go sits under the hidden Panel, so the path "Panel/Go"
// is needed to reach it. A must stay first, because the snapshot test reads it by index.
const char* kInputScene = R"({
  "objects": [
    {"name": "A", "components": [{"type": "RunnerProbe"}]},
    {"name": "B", "shown": false, "components": [{"type": "RunnerProbe"}]},
    {"name": "Go", "components": [{"type": "Button", "onClick": [{"target": "A", "call": "RunnerProbe.Hit"}],
                                   "onPress": [{"target": "A", "call": "RunnerProbe.Hit"}]}]},
    {"name": "Off", "components": [{"type": "Button", "interactable": false,
                                    "onClick": [{"target": "A", "call": "RunnerProbe.Hit"}]}]},
    {"name": "Music", "components": [{"type": "Toggle", "isOn": true,
                                      "onValueChanged": [{"target": "A", "call": "RunnerProbe.Switch"}]}]},
    {"name": "Nick", "components": [{"type": "TextInput", "maxLength": 5}]},
    {"name": "Panel", "shown": false, "children": [
      {"name": "Go", "components": [{"type": "Button", "onClick": [{"target": "A", "call": "RunnerProbe.Hit"}]}]}]},
    {"name": "Crate", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]}
  ],
  "templates": [{"name": "T", "components": [{"type": "RunnerProbe"}]}]
})";

// GoogleTest builds a new fixture for each test, so every test starts with its own engine and
// scene and with hit counts at zero.
struct InputFixture : ::testing::Test {
    Engine engine{EngineOptions{}};
    void SetUp() override {
        // The factory must be in place before the load that uses it. It builds the same text
        // whatever the scene number; loading number 0 is why the error messages expect "scene 0".
        engine.SetSceneFactory([](Engine& e, int n) { return LoadSceneFromString(e, n, kInputScene); });
        engine.LoadSceneNow(0);
    }
    // Dereferences without checking, so the name must belong to an object that carries a
    // RunnerProbe: A or B in this scene. Hidden B is found too.
    RunnerProbe& Probe(const char* name) { return *engine.CurrentScene().Find(name)->Get<RunnerProbe>(); }
    // Plays the events over `frames` frames.
    InputPlayer Play(const std::string& events, int frames) {
        // Bad events throw here, before the engine is touched. Frame numbers are relative to this
        // call, so a second Play starts again at frame 0 while the scene keeps its state.
        InputPlayer player(ParseInput(events, "in.json"));
        engine.SetHooks(&player);
        brtest::RunFrames(engine, frames);
        // The engine holds a pointer to the local player, so it must be detached before returning.
        // An event that throws while running skips this line, and the caller then has to detach
        // it.
        engine.SetHooks(nullptr);
        return player;
    }
};

TEST_F(InputFixture, CallsReachShownInstancesOnlyInTheirFrame) {
    // The events are listed out of frame order on purpose. Three frames are numbered 0 to 2, so
    // the Switch runs in frame 0, one Hit runs in frame 2 and the Hit at frame 9 never comes up,
    // leaving A with one hit.
    Play(R"([{"frame": 2, "call": "RunnerProbe.Hit"}, {"frame": 0, "call": "RunnerProbe.Switch", "arg": true},
             {"frame": 9, "call": "RunnerProbe.Hit"}])",
         3);
    EXPECT_EQ(Probe("A").hits, 1);
    EXPECT_EQ(Probe("B").hits, 0);  // hidden
    EXPECT_EQ(Probe("A").switched, 1);
    EXPECT_TRUE(Probe("A").state);
    // A call passes over templates, unlike a "set", which the test of typing and setting shows
    // reaching them.
    EXPECT_EQ(engine.CurrentScene().FindTemplate("T")->Get<RunnerProbe>()->hits, 0);
}

TEST_F(InputFixture, PointerEventsActLikeAPointer) {
    std::vector<std::string> warnings;
    // Collects the warnings of all three Play calls below in one list, in the order they are
    // reported.
    engine.reporter = [&](const std::string& m) { warnings.push_back(m); };
    Play(R"([{"frame": 0, "click": "Go"}, {"frame": 0, "click": "Off"}, {"frame": 0, "click": "Panel/Go"},
             {"frame": 1, "down": "Go"}])",
         2);
    // click: press + click handlers; the disabled and the hidden button do nothing; a down presses only.
    EXPECT_EQ(Probe("A").hits, 3);
    Button& go = *engine.CurrentScene().Find("Go")->Get<Button>();
    EXPECT_TRUE(go.Pressed());
    // The press from the previous Play is still held, because the button keeps it rather than the
    // player. Releasing it completes a click, and onClick adds the fourth hit.
    Play(R"([{"frame": 0, "up": "Go"}])", 1);
    EXPECT_FALSE(go.Pressed());
    EXPECT_EQ(Probe("A").hits, 4);

    // The switch starts on, so one click turns it off and calls Switch(false) once.
    Play(R"([{"frame": 0, "click": "Music"}, {"frame": 0, "up": "Music"}])", 1);
    EXPECT_FALSE(engine.CurrentScene().Find("Music")->Get<Toggle>()->IsOn());
    EXPECT_EQ(Probe("A").switched, 1);  // a lone release does not flip it again
    EXPECT_FALSE(Probe("A").state);
    // Each press that reached nothing was named.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "warning: in.json: event 1 (frame 0): \"Off\" reached nothing: the button is disabled",
                            "warning: in.json: event 2 (frame 0): \"Panel/Go\" reached nothing: the button is hidden",
                            "warning: in.json: event 1 (frame 0): \"Music\" reached nothing: the switch is not pressed",
                        }));
}

TEST_F(InputFixture, TypeSetMoveAndStore) {
    Play(R"([{"frame": 0, "type": "Nick", "text": "Ann\u0007ie!!"},
             {"frame": 0, "set": "RunnerProbe.speed", "value": 4},
             {"frame": 0, "set": "RunnerProbe.target", "value": "Panel/Go"},
             {"frame": 0, "set": "RunnerProbe.counter", "value": -3},
             {"frame": 0, "move": "Nick", "to": [3, 4]},
             {"frame": 0, "store": {"Total Score": 12, "NICKNAME": "Zed"}}])",
         1);
    Scene& scene = engine.CurrentScene();
    EXPECT_EQ(scene.Find("Nick")->Get<TextInput>()->text, "Annie");  // control character dropped, 5 at most
    EXPECT_EQ(Probe("A").speed, 4.0f);
    EXPECT_EQ(Probe("B").speed, 4.0f);  // every instance, hidden ones too
    EXPECT_EQ(scene.FindTemplate("T")->Get<RunnerProbe>()->speed, 4.0f);
    // The full path selects the Go under Panel, not the one at the top level.
    EXPECT_EQ(Probe("A").target.Get(), scene.Find("Panel")->FindChild("Go"));
    EXPECT_EQ(RunnerProbe::counter, -3);
    // "to" gives x and y; z is still 0 afterwards.
    EXPECT_EQ(scene.Find("Nick")->Position(), Vec3(3, 4, 0));
    EXPECT_EQ(engine.Stored().GetInt("Total Score"), 12);
    EXPECT_EQ(engine.Stored().GetString("NICKNAME"), "Zed");
}

TEST_F(InputFixture, EventsTakeThePathsThatTheDumpWrites) {
    Scene& scene = engine.CurrentScene();
    SceneObject& t = *scene.FindTemplate("T");
    // Both copies are named T, so a plain name cannot tell them apart; the second one is addressed
    // as "T#2".
    SceneObject* first = scene.Spawn(t, {}, Quat::Identity());
    SceneObject* second = scene.Spawn(t, {}, Quat::Identity());
    InputPlayer p = Play(R"([{"frame": 0, "move": "T#2", "to": [5, 6]},
                             {"frame": 0, "set": "RunnerProbe.target", "value": "T#2"},
                             {"frame": 0, "snapshot": "after"}])",
                         1);
    EXPECT_EQ(second->Position(), Vec3(5, 6, 0));
    EXPECT_EQ(first->Position(), Vec3(0, 0, 0));
    EXPECT_EQ(Probe("A").target.Get(), second);
    ASSERT_EQ(p.Snapshots().size(), 1u);
    // Held in one local value, so that begin, end and back below all refer to the same list.
    const auto objects = p.Snapshots()[0]["objects"];
    const auto a = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o["path"] == "A"; });
    ASSERT_NE(a, objects.end());
    // The reference is dumped in the same form the event used to set it, so text from a dump can
    // be fed back as input.
    EXPECT_EQ((*a)["scripts"]["RunnerProbe"]["target"], "T#2");
    // The latest spawned object comes last in the list. Its path carries the number, while its
    // name stays the bare "T".
    EXPECT_EQ(objects.back()["path"], "T#2");
    EXPECT_EQ(objects.back()["name"], "T");
}

TEST_F(InputFixture, SnapshotsRecordTheStateAtTheirFrame) {
    InputPlayer p = Play(R"([{"frame": 0, "snapshot": "start"}, {"frame": 2, "call": "RunnerProbe.Hit"},
                             {"frame": 2, "snapshot": "after hit"}])",
                         3);
    ASSERT_EQ(p.Snapshots().size(), 2u);
    EXPECT_EQ(p.Snapshots()[0]["label"], "start");
    EXPECT_EQ(p.Snapshots()[0]["frame"], 0);
    EXPECT_EQ(p.Snapshots()[1]["frame"], 2);
    // Index 0 is A, the first object in the scene text, and 1 is the default speed of the probe.
    EXPECT_EQ(p.Snapshots()[1]["objects"][0]["scripts"]["RunnerProbe"]["speed"], 1.0);
}

TEST_F(InputFixture, EventsNamingNothingStopTheRun) {
    // These events are well formed, so parsing accepts them. They fail only when their frame runs
    // and they are matched against the loaded scene, and the UsageError then travels out through
    // the engine's frame loop.
    const struct {
        const char* events;
        const char* message;
    } cases[] = {
        {R"([{"frame": 0, "click": "Nobody"}])", "scene 0 has no object named 'Nobody'"},
        {R"([{"frame": 0, "click": "A"}])", "'A' has no button or switch"},
        {R"([{"frame": 0, "type": "Go", "text": "x"}])", "'Go' has no text input field"},
        {R"([{"frame": 0, "set": "RunnerProbe.speed", "value": "fast"}])", "/value: expected a number"},
        {R"([{"frame": 0, "set": "RunnerProbe.target", "value": "Ghost"}])", "nothing is named 'Ghost'"},
        // What the physics engine would fail on is refused as the scene loader refuses it.
        {R"([{"frame": 0, "set": "RigidBody.linearDamping", "value": -1}])",
         "/value: expected a number from 0 to 1e+06"},
        {R"([{"frame": 0, "set": "BoxCollider.size", "value": [1e30, 1]}])", "/value/0: expected a number from -1e+06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events);
        try {
            Play(c.events, 1);
            ADD_FAILURE() << "ran";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // When Play throws, it never reaches its own detach, and its player is already destroyed.
        // Without this line the engine would keep a dangling pointer into the next row.
        engine.SetHooks(nullptr);
    }
}

// --- the program ------------------------------------------------------------------------------

using brtest::ProgramResult;
using brtest::Slurp;
using brtest::TempDir;

// botrush with just these arguments (the test names the assets); env: what goes before the
// command, such as "TMPDIR=/x".
ProgramResult RunBareBotrush(const TempDir& dir, const std::string& args, const std::string& env = "") {
    // Both files are overwritten by the next call with the same folder. The command is pasted
    // together unquoted, so the shell splits the arguments at spaces; env may also hold a whole
    // "cd ... &&" prefix.
    const fs::path out = dir.path / "stdout", err = dir.path / "stderr";
    const std::string cmd =
        env + " " + std::string(BR_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string();
    // Blocks until the command ends, so both output files are complete when they are read.
    const int status = std::system(cmd.c_str());
    // The value -1 marks a shell that did not exit normally; it cannot be mistaken for an exit
    // code, since those run from 0 to 255.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

TEST(Program, HeadlessRunPrintsADumpOfSceneZero) {
    TempDir dir;
    const ProgramResult r =
        RunBareBotrush(dir, "--headless --frames 10 --dump - --assets " + kAssets + " --data-dir " + dir.path.string());
    // Must stop the test on failure, as the output would then not be worth parsing.
    ASSERT_EQ(r.code, 0) << r.err;
    // With "--dump -" the JSON goes to standard output, and parsing succeeds only if nothing else
    // is printed there.
    const json dump = json::parse(r.out);
    ASSERT_TRUE(dump["snapshots"].is_array());
    const json& f = dump["final"];
    EXPECT_EQ(f["frame"], 10);
    EXPECT_EQ(f["scene"], 0);
    ASSERT_EQ(f["objects"].size(), 3u);
    EXPECT_EQ(f["objects"][1]["name"], "Dot");
    // Hidden objects are listed in the dump as well, marked by this flag.
    EXPECT_EQ(f["objects"][2]["shown"], false);
    EXPECT_EQ(f["audio"][0]["clip"], "beep");
}

TEST(Program, RealScenesRunHeadless) {
    TempDir dir;
    for (int scene : {0, 1, 2}) {
        SCOPED_TRACE(scene);
        // No --assets here, so the program finds its scenes by its default, unlike the runs on the
        // fixture assets.
        const ProgramResult r = RunBareBotrush(dir, "--headless --frames 120 --scene " + std::to_string(scene) +
                                                        " --dump - --data-dir " + dir.path.string());
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(json::parse(r.out)["final"]["scene"], scene);
    }
}

TEST(Program, TheAdFlagsReachTheMenusCoinsVideo) {
    TempDir dir;
    {
        // The inner scope closes the stream, which flushes the file before the program reads it.
        std::ofstream in(dir.path / "watch.json");
        in << R"([{"frame": 0, "store": {"Total Score": 100}}, {"frame": 2, "click": "CoinsVideoButton"}])";
    }
    const struct {
        const char* flags;
        bool supported;
        int shows;
        const char* result;
        const char* banner;
        bool rewarded;
    } cases[] = {
        {"--ads ready --ad-result finished", true, 1, "finished", "destroyed", true},
        {"--ads ready --ad-result skipped", true, 1, "skipped", "hidden", false},
        {"--ads never", true, 0, "", "none", false},
        {"--ads unsupported", false, 0, "", "none", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Removes what the previous row saved, so that each row begins without a stored bank.
        fs::remove(dir.path / "store.json");
        const ProgramResult r =
            RunBareBotrush(dir, std::string("--headless --scene 2 --frames 10 --dump - ") + c.flags + " --data-dir " +
                                    dir.path.string() + " --input " + (dir.path / "watch.json").string());
        ASSERT_EQ(r.code, 0) << r.err;
        const json f = json::parse(r.out)["final"];
        const json& ads = f["ads"];
        EXPECT_EQ(ads["supported"], c.supported);
        EXPECT_EQ(ads["initialisations"].size(), c.supported ? 2u : 0u);
        ASSERT_EQ(ads["shows"].size(), static_cast<size_t>(c.shows));
        // With no video shown the list is empty and has no first entry to look at.
        if (c.shows) {
            EXPECT_EQ(ads["shows"][0]["result"], c.result);
        }
        EXPECT_EQ(ads["banner"]["state"], c.banner);
        // The reward is read from the dump instead of being written into the test, so its size may
        // change. The bank must be exactly 100 plus that reward, or 100 when the video was skipped
        // or not shown.
        const int reward = f["statics"]["RewardedVideoAd.rewardCoin"];
        EXPECT_EQ(f["store"]["Total Score"], 100 + reward);
        EXPECT_EQ(reward != 0, c.rewarded);
    }
}

TEST(Program, BrokenInputGivesExitCodeTwo) {
    TempDir dir;
    fs::create_directories(dir.path / "assets/scenes");
    // The unnamed stream is destroyed at the end of the statement, so the file is closed and
    // complete at once.
    std::ofstream(dir.path / "assets/scenes/0.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    std::ofstream(dir.path / "events.json") << R"([{"frame": 0, "call": "Nobody.Nothing"}])";
    // Files too big to hold: counted before their events are built, and sized before read.
    {
        std::ofstream many(dir.path / "many.json");
        many << "[";
        // Writes 500000 entries here and one more after the loop, 500001 in all, a single one over
        // the limit. The entries are empty objects, which would be refused for having no frame, so
        // getting the message about the count proves that it is checked first.
        for (size_t i = 0; i < kMaxInputEvents; ++i) many << "{},";
        many << "{}]";
    }
    std::ofstream(dir.path / "huge.json") << "[";
    // Grows the file to one byte over the limit without writing the contents out. What it holds is
    // not valid JSON, so the message about size shows that the check comes before parsing.
    fs::resize_file(dir.path / "huge.json", kMaxInputFileBytes + 1);
    const std::string data = " --data-dir " + dir.path.string();
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--headless --frames 1 --assets " + (dir.path / "assets").string(),
         (dir.path / "assets/scenes/0.json").string() +
             ": /objects/0/components/0/type: unknown component type 'Nope'"},
        {"--headless --frobnicate", "unknown flag '--frobnicate'"},
        {"--headless --assets " + kAssets + " --input " + (dir.path / "events.json").string(),
         "unknown class 'Nobody'"},
        {"--headless --assets " + kAssets + " --input " + (dir.path / "missing.json").string(), "cannot be read"},
        {"--headless --assets " + kAssets + " --scene 9", "scene 9 does not exist"},
        {"--headless --assets " + kAssets + " --input /dev/zero", "/dev/zero: is not a regular file"},
        {"--headless --assets " + kAssets + " --input " + (dir.path / "many.json").string(),
         "many.json: 500001 events are more than an input file may hold (at most 500000)"},
        {"--headless --assets " + kAssets + " --input " + (dir.path / "huge.json").string(),
         "huge.json: is larger than 64 MB, the most a recording or input file may be"},
        // The data folder comes last: a folder name longer than the system allows.
        {"--headless --frames 1 --assets " + kAssets + data + " --data-dir " +
             (dir.path / std::string(300, 'd')).string(),
         "cannot be made: File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Rows that name no data folder get the shared one. The last row names two, and its
        // expected error concerns the second, so the later flag must win.
        const ProgramResult r =
            RunBareBotrush(dir, c.args.find("--data-dir") == std::string::npos ? c.args + data : c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// What a run used to pass over in silence or get wrong: each row is one run of the program,
// in order, sharing one folder.
TEST(Program, SaysWhatItCannotDoAndDatesSnapshotsByTheirFrame) {
    TempDir dir;
    const fs::path tmp = dir.path / "tmp", home = dir.path / "home", dump = dir.path / "dump.json";
    fs::create_directories(tmp);
    fs::create_directories(home);
    // Where a headless run would find the player's own folder, and its temporary folders.
    const std::string env = "TMPDIR=" + tmp.string() + " HOME=" + home.string() + " XDG_DATA_HOME=" + home.string();
    // Every row runs three frames, so an event at frame 9 comes too late. Rows that expect a
    // failure leave the check null, as there is no dump to judge.
    const struct {
        const char* name;
        std::string flags;
        const char* input;  // null: no input file
        bool ownDataDir;    // --data-dir given
        int code;
        const char* err;  // expected on standard error; "" for nothing
        std::function<void(const json& dump)> check;
    } cases[] = {
        {"a frame time the clock would cut", "--dt 0.5", nullptr, true, 2, "at most 1/3", nullptr},
        {"an event that reaches nothing", "", R"([{"frame": 0, "call": "MainMenuBTN.PlayGame"}])", true, 0,
         "warning: in.json: event 0 (frame 0): \"MainMenuBTN.PlayGame\" reached nothing: scene 0 shows no MainMenuBTN",
         nullptr},
        {"the same, strict", "--strict", R"([{"frame": 0, "call": "MainMenuBTN.PlayGame"}])", true, 2,
         "reached nothing: scene 0 shows no MainMenuBTN (--strict)", nullptr},
        {"an event after the last frame, strict", "--strict", R"([{"frame": 9, "snapshot": "late"}])", true, 2,
         "1 input event(s) come after the last frame and did not run (--strict)", nullptr},
        {"snapshots dated by their frame", "--dt 0.25",
         R"([{"frame": 0, "snapshot": "a"}, {"frame": 2, "snapshot": "b"}])", true, 0, "",
         [](const json& d) {
             EXPECT_EQ(d["snapshots"][0]["frame"], 0);
             // A quarter second is exact in binary, so times can be compared for equality: frame 2
             // begins at 2 x 0.25 = 0.5, and the end of three frames is 0.75.
             EXPECT_EQ(d["snapshots"][0]["gameTime"], 0.0);
             EXPECT_EQ(d["snapshots"][1]["frame"], 2);
             EXPECT_EQ(d["snapshots"][1]["gameTime"], 0.5);
             // The final state carries the number of frames run, one more than the index of the
             // last frame.
             EXPECT_EQ(d["final"]["frame"], 3);
             EXPECT_EQ(d["final"]["gameTime"], 0.75);
         }},
        {"headless without --data-dir: a store of its own", "", R"([{"frame": 0, "store": {"Total Score": 250}}])",
         false, 0, "", [](const json& d) { EXPECT_EQ(d["final"]["store"]["Total Score"], 250); }},
        {"and the next one starts empty again", "", nullptr, false, 0, "",
         [](const json& d) { EXPECT_EQ(d["final"]["store"], json::object()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string args = "--headless --frames 3 --assets " + kAssets + " --dump " + dump.string() + " " + c.flags;
        if (c.ownDataDir) args += " --data-dir " + dir.path.string();
        if (c.input) {
            std::ofstream(dir.path / "in.json", std::ios::trunc) << c.input;
            // A bare file name works because the command first changes into the folder, and it
            // makes the messages begin with plain "in.json", as the rows expect.
            args += " --input in.json";
        }
        const ProgramResult run = RunBareBotrush(dir, args, "cd " + dir.path.string() + " && " + env);
        EXPECT_EQ(run.code, c.code) << run.err;
        // An empty expectation is strict: the run must print nothing at all on standard error.
        if (*c.err) {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        // The dump path is shared by all rows, so after a failed run it could still hold the dump
        // of an earlier one.
        if (c.check && run.code == 0) c.check(json::parse(Slurp(dump)));
    }
    // The runs without --data-dir cleaned up after themselves and left the player's folder alone.
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(fs::is_empty(home));
}

// A run that starts in the level or the main menu reads the bank as the title's play
// button does: a death banks the run coins onto what was stored, not onto 0.
TEST(Program, AStartPastTheTitleBanksOntoTheStoredBank) {
    TempDir dir;
    std::ofstream(dir.path / "store.json") << R"({"version": 1, "values": {"Total Score": 500}})";
    std::ofstream(dir.path / "die.json") << R"([{"frame": 0, "move": "Hero", "to": [11, 0.8]}])";
    const ProgramResult r = RunBareBotrush(dir, "--headless --scene 1 --frames 200 --dump - --data-dir " +
                                                    dir.path.string() + " --input " + (dir.path / "die.json").string());
    ASSERT_EQ(r.code, 0) << r.err;
    const json dump = json::parse(r.out);
    const json& statics = dump["final"]["statics"];
    // The sums below mean something only if the move to that spot really led to one death, so the
    // test stops here otherwise.
    ASSERT_EQ(statics["HEROSCRIPT.advCount"], 1);  // he died once
    // Bots shot after the death still pay run coins, so the bank is 500 and a few more.
    const int stored = Store(dir.path.string()).GetInt("Total Score");
    EXPECT_GE(stored, 500);
    EXPECT_LT(stored, 600);
    EXPECT_EQ(statics["TotalCoinsValue.totalCoins"], stored);
}

TEST(Program, StoredValuesSurviveARestartAndACorruptFileIsKeptAside) {
    TempDir dir;
    const std::string flags = "--headless --frames 2 --dump - --assets " + kAssets + " --data-dir " + dir.path.string();
    std::ofstream(dir.path / "events.json") << R"([{"frame": 0, "store": {"Total Score": 250}}])";
    ASSERT_EQ(RunBareBotrush(dir, flags + " --input " + (dir.path / "events.json").string()).code, 0);
    // This run gets no input events, so the 250 can only come from the file the first run saved.
    ProgramResult r = RunBareBotrush(dir, flags);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["final"]["store"]["Total Score"], 250);

    // Cuts the JSON off in the middle of a value, as an interrupted write might.
    std::ofstream(dir.path / "store.json", std::ios::trunc) << "{\"values\": {\"Total Score\": 2";
    r = RunBareBotrush(dir, flags);
    // A damaged store does not stop the program: it exits with 0, reports the name the old file
    // was kept under, and carries on with an empty store.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("store.json.corrupt-1"), std::string::npos) << r.err;
    EXPECT_EQ(json::parse(r.out)["final"]["store"], json::object());
    EXPECT_TRUE(fs::exists(dir.path / "store.json.corrupt-1"));
}

}  // namespace
}  // namespace br
