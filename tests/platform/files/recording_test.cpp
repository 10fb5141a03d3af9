// Recordings: a session written with --record plays back with --input to the same final
// state, in a headless run and from a real window; a broken recording is refused clearly.
#include "platform/files/recording.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/game_settings.h"
#include "platform/program/runner.h"
#include "platform/services/store.h"
#include "tests/program_run.h"
#include "tests/support/child_process.h"
#include "tests/support/xvfb.h"

namespace br {
namespace {

using brtest::RunBotrush;
using brtest::Slurp;
using brtest::TempDir;
using brtest::Write;
using brtest::Xvfb;
using json = nlohmann::json;

// Counts the events of each action in a recording.
int Count(const json& recording, const char* action, const char* value = nullptr) {
    int n = 0;
    for (const json& e : recording)
        if (e.contains(action) && (!value || e[action] == value)) ++n;
    return n;
}

TEST(Recording, HeadlessSessionReplaysToTheSameDumpAndRecordsItselfAgain) {
    TempDir dir;
    // Title, menu and a walk in the level, by buttons, pointers and keys; a snapshot between.
    Write(dir / "in.json", R"([
      {"frame": 3, "click": "PlayButton"},
      {"frame": 40, "key": "down", "name": "Return"}, {"frame": 42, "key": "up", "name": "Return"},
      {"frame": 90, "store": {"NICKNAME": "ann"}},
      {"frame": 100, "key": "down", "name": "Right"}, {"frame": 160, "key": "up", "name": "Right"},
      {"frame": 170, "key": "down", "name": "Space"}, {"frame": 171, "key": "up", "name": "Space"},
      {"frame": 200, "snapshot": "walked"}])");
    // The player has followed the portal hint before: the replay must meet it followed too.
    std::filesystem::create_directories(dir / "data");
    Write(dir / "data/hints.json", R"({"version": 1, "done": ["portal"]})");
    const auto rec = RunBotrush(dir, "--headless --frames 300 --seed 5 --input " + dir / "in.json" + " --record " +
                                         dir / "rec.json" + " --dump " + dir / "a.json");
    ASSERT_EQ(rec.code, 0) << rec.err;
    const json recording = json::parse(Slurp(dir / "rec.json"));
    ASSERT_TRUE(recording.is_array());
    const json& header = recording[0]["recording"];
    EXPECT_EQ(header["version"], RecordingHeader::kVersion);
    EXPECT_EQ(header["seed"], 5);
    EXPECT_EQ(header["frames"], 300);
    EXPECT_EQ(header["hints"], json::array({"portal"})) << "the hints as the session started";
    EXPECT_EQ(Count(recording, "dt"), 1) << "one frame time for a run at a fixed step";
    EXPECT_EQ(Count(recording, "key"), 6);
    EXPECT_EQ(Count(recording, "snapshot"), 1);

    // A fresh data folder: the replay starts from the recorded store, not from what the first run saved.
    TempDir other;
    const auto play = RunBotrush(other, "--headless --input " + dir / "rec.json" + " --dump " + other / "b.json" +
                                            " --record " + other / "again.json");
    ASSERT_EQ(play.code, 0) << play.err;
    const json a = json::parse(Slurp(dir / "a.json")), b = json::parse(Slurp(other / "b.json"));
    EXPECT_EQ(a["final"]["scene"], 1) << "the session reached the level";
    EXPECT_EQ(a["final"]["store"]["NICKNAME"], "ann");
    EXPECT_EQ(Slurp(dir / "a.json"), Slurp(other / "b.json"));
    EXPECT_EQ(Slurp(dir / "rec.json"), Slurp(other / "again.json")) << "a replay records the same session";
}

TEST(Recording, BrokenRecordingsAreRefusedWithExitCode2) {
    const std::string header =
        R"({"frame": 0, "recording": {"version": 1, "seed": 1, "scene": 0, "frames": 10, "ads": "local",
            "adResult": "finished", "videos": "headless", "screen": [1280, 720], "store": {}}})";
    const std::string dt = R"({"frame": 0, "dt": 0.016666668})";
    const struct {
        std::string text, message;
    } cases[] = {
        {"[" + header + ", " + dt + R"(, {"frame": 2, "pointer": "press", "id": 1, "at": [1, 2]}])",
         "event 2 (frame 2): \"pointer\" is \"down\", \"move\" or \"up\""},
        {"[" + header + ", " + dt + R"(, {"frame": 2, "pointer": "down", "id": 1, "at": [1]}])", "needs \"at\""},
        {"[" + header + ", " + dt + R"(, {"frame": 2, "key": "down"}])", "needs the key's \"name\""},
        {"[" + header + R"(, {"frame": 1, "dt": 0.02}])", "no frame time for frame 0"},
        {"[" + header + "]", "no frame time for frame 0"},
        {"[" + header + R"(, {"frame": 0, "dt": -1}])", "\"dt\" takes the real seconds of a frame"},
        {R"([{"frame": 0, "recording": {"version": 2, "future": true}}, )" + dt + "]",
         "a recording of version 2; this build plays version 1 only"},
        {R"([{"frame": 0, "recording": {"seed": 1}}])", "needs its \"version\""},
        {"[" + header.substr(0, header.size() - 2) + R"(, "hints": ["portal", 3]}}, )" + dt + "]",
         "\"hints\" is a list of the hints' names"},
        {"[" + dt + "]", "\"dt\" belongs to a recording"},
        {R"([{"frame": 0, "click": "PlayButton"}, )" + header + "]", "header is its first event"},
        {"[" + header + ", " + dt + R"(, {"frame": 3, "closeVideo": true}])", "follows the \"covered\" call"},
        // A video covered frame 3 in the session; here none comes up, so that call would run
        // a frame of the game that the session never ran.
        {"[" + header + ", " + dt + R"(, {"frame": 3, "covered": 0.5}])",
         "left the recording at frame 3: the recording has a video covering the game there, and the replay has none"},
        {R"([{"frame": 0, "recording": {"version": 1, "seed": 1, "scene": 0, "frames": 1000000000000, "ads": "local",
            "adResult": "finished", "videos": "headless", "screen": [1280, 720], "store": {}}}, )" +
             dt + "]",
         "asks for 1000000000000 frames, more than a session runs (at most 21600000, 100 hours at 60 frames a second)"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write(dir / "rec.json", c.text);
        const auto r = RunBotrush(dir, "--headless --input " + dir / "rec.json" + " --dump " + dir / "d.json");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(dir / "rec.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "d.json")) << "no dump is left behind";
    }
    // A flag that contradicts the recording.
    Write(dir / "rec.json", "[" + header + ", " + dt + "]");
    const auto r = RunBotrush(dir, "--headless --seed 4 --input " + dir / "rec.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("recorded with --seed 1"), std::string::npos) << r.err;
}

// A session kept in the repository: the automatic player, from a bank of 1000, buys the ship
// gun in the main menu, plays a run, dies, watches the double-coins video and plays again.
// Its replay must still reach the final state it reached then. When a change to the game is
// meant to change how that session goes, make the expected state anew with
//   build/botrush --headless --input tests/data/autoplay_session.json --dump tests/data/autoplay_session_final.json
TEST(Recording, KeptSessionStillReplaysToItsRecordedFinalState) {
    TempDir dir;
    const std::string data = BR_SOURCE_DIR "/tests/data/";
    const auto play = RunBotrush(dir, "--headless --input " + data + "autoplay_session.json --dump " + dir / "d.json");
    ASSERT_EQ(play.code, 0) << play.err;
    const json got = json::parse(Slurp(dir / "d.json"))["final"];
    const json want = json::parse(Slurp(data + "autoplay_session_final.json"))["final"];
    EXPECT_EQ(want["store"]["isShipGunSold"], 1) << "the kept session buys the first weapon";
    // The figures first, for a readable failure; then everything else.
    for (const char* key : {"frame", "gameTime", "scene", "statics", "store"}) EXPECT_EQ(got[key], want[key]) << key;
    EXPECT_TRUE(got == want) << "the replay's final state differs from the kept one";
}

// Window sessions with SDL's dummy video driver: the real program, at a window's pace.
const char* const kWindow = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

// A replay or the demo in a window plays from a store of its own in a temporary folder, so
// the player's save (found through XDG_DATA_HOME, as SDL finds it) keeps every byte.
TEST(Recording, SessionsThatPlayThemselvesInAWindowLeaveThePlayersSaveAlone) {
    TempDir dir;
    const std::string home = dir / "home", tmp = dir / "tmp", saveDir = home + "/BotRush/BotRush";
    std::filesystem::create_directories(saveDir);
    std::filesystem::create_directories(tmp);
    const std::string save = saveDir + "/store.json";
    const std::string env = std::string(kWindow) + " HOME=" + home + " XDG_DATA_HOME=" + home + " TMPDIR=" + tmp;
    Write(dir / "rec.json", R"([{"frame": 0, "recording": {"version": 1, "seed": 3, "scene": 2, "frames": 20,
        "ads": "local", "adResult": "finished", "videos": "headless", "screen": [1280, 720],
        "store": {"Total Score": 3000}}}, {"frame": 0, "dt": 0.016666668},
        {"frame": 5, "store": {"Total Score": 5, "NICKNAME": "replay"}}])");
    const struct {
        const char* name;
        std::string args;
        std::function<void(const json& store)> check;  // the session's own store at its end
    } cases[] = {
        {"a recording replayed", "--input " + dir / "rec.json",
         [](const json& store) {
             EXPECT_EQ(store["Total Score"], 5);
             EXPECT_EQ(store["NICKNAME"], "replay");
         }},
        // The demo buys weapons as soon as it can pay for them: from the player's bank it
        // would have bought some. From an empty one it has none (a run of its own, on a slow
        // machine, may bank a few coins).
        {"the demo", "--autoplay --frames 400",
         [](const json& store) {
             EXPECT_EQ(store.value("isShipGunSold", 0), 0);
             EXPECT_LT(store.value("Total Score", 0), 1000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = R"({"version": 1, "values": {"Total Score": 7777, "isShipGunSold": 2}})";
        Write(save, before);
        const auto r = brtest::RunBotrushIn(dir, c.args + " --dump " + dir / "d.json", env);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Slurp(save), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saveDir), {}), 1)
            << "nothing else was written there";
        c.check(json::parse(Slurp(dir / "d.json"))["final"]["store"]);
        EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the session's own folder is gone";
    }
    // Given a data folder, a replay keeps to it.
    std::filesystem::create_directories(dir / "mine");
    Write(dir / "mine/store.json", R"({"version": 1, "values": {"Total Score": 7777}})");
    const auto r = brtest::RunBotrushIn(dir, "--data-dir " + dir / "mine" + " --input " + dir / "rec.json", env);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(br::Store(dir / "mine").GetInt("Total Score"), 5);
}

// Each window session draws its own seed and writes it in its recording, which replays
// headless to the session's final state; without a window the seed stays 1.
TEST(Recording, WindowSessionsDrawTheirOwnSeedAndReplayExactly) {
    TempDir dir;
    json seeds = json::array();
    for (const char* name : {"a", "b"}) {
        const std::string rec = dir / (std::string(name) + ".json"), dump = dir / (std::string(name) + "-dump.json");
        // The level: its spawners and bots draw from the generator from the first frames on.
        const auto r = brtest::RunBotrushIn(
            dir, "--data-dir " + dir / "data" + " --scene 1 --frames 150 --record " + rec + " --dump " + dump, kWindow);
        ASSERT_EQ(r.code, 0) << r.err;
        seeds.push_back(json::parse(Slurp(rec))[0]["recording"]["seed"]);
    }
    EXPECT_NE(seeds[0], seeds[1]);
    const auto play = RunBotrush(dir, "--headless --input " + dir / "b.json" + " --dump " + dir / "replay.json");
    ASSERT_EQ(play.code, 0) << play.err;
    EXPECT_EQ(json::parse(Slurp(dir / "b-dump.json"))["final"], json::parse(Slurp(dir / "replay.json"))["final"]);

    const auto headless = RunBotrush(dir, "--headless --frames 2 --record " + dir / "h.json");
    ASSERT_EQ(headless.code, 0) << headless.err;
    EXPECT_EQ(json::parse(Slurp(dir / "h.json"))[0]["recording"]["seed"], 1);
}

// --- a real window --------------------------------------------------------------------------

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = 1;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.windowID = 1;
    SDL_PushEvent(&e);
}

// Runs botrush in a window on the display, in a child process (the display libraries keep
// allocations for the life of a process), while a second thread there plays the player by
// pushing events; returns the exit code. The child starts from the counters a fresh
// program has, whatever the tests before it left in this one.
int RunInWindow(const std::string& display, const std::vector<std::string>& args, void (*player)()) {
    return brtest::RunInChild([&] {
        brtest::ShowWindowsOn(display);
        std::thread([player] {
            while (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GetWindowFromID(1))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            player();
        }).detach();
        return RunProgram(args, game::ProgramFacts());
    });
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The window's final state against its replay's. The window ran inside this test program,
// whose own test scripts add counters of their own to the dump; the game's are compared.
void ExpectSameFinalState(const std::string& windowDump, const std::string& replayDump) {
    using ojson = nlohmann::ordered_json;
    ojson w = ojson::parse(Slurp(windowDump)), r = ojson::parse(Slurp(replayDump));
    for (auto it = w["final"]["statics"].begin(); it != w["final"]["statics"].end();)
        it = r["final"]["statics"].contains(it.key()) ? std::next(it) : w["final"]["statics"].erase(it);
    EXPECT_EQ(w["final"]["statics"], r["final"]["statics"]);
    EXPECT_EQ(w["final"]["ads"], r["final"]["ads"]);
    EXPECT_TRUE(w == r) << "the replay's final state differs from the window's";
}

TEST(Recording, WindowSessionReplaysHeadlessToTheSameState) {
    Xvfb x;
    BR_NEED_X_SERVER(!x.Display().empty());
    TempDir dir;
    // A click on the title's play button (the middle of the screen), Return for the menu's
    // start button, then a walk and a jump in the level.
    const int code = RunInWindow(x.Display(),
                                 {"--assets", BR_SOURCE_DIR "/assets", "--data-dir", dir / "data", "--frames", "400",
                                  "--record", dir / "rec.json", "--dump", dir / "window.json"},
                                 [] {
                                     Pause(800);
                                     PushMouse(SDL_MOUSEBUTTONDOWN, 640, 400);
                                     Pause(100);
                                     PushMouse(SDL_MOUSEBUTTONUP, 640, 400);
                                     Pause(800);
                                     PushKey(SDL_KEYDOWN, SDLK_RETURN);
                                     Pause(100);
                                     PushKey(SDL_KEYUP, SDLK_RETURN);
                                     Pause(800);
                                     PushKey(SDL_KEYDOWN, SDLK_RIGHT);
                                     Pause(700);
                                     PushKey(SDL_KEYDOWN, SDLK_SPACE);
                                     Pause(100);
                                     PushKey(SDL_KEYUP, SDLK_SPACE);
                                     Pause(300);
                                     PushKey(SDL_KEYUP, SDLK_RIGHT);
                                 });
    ASSERT_EQ(code, 0);

    const json recording = json::parse(Slurp(dir / "rec.json"));
    EXPECT_EQ(recording[0]["recording"]["videos"], "window");
    EXPECT_GT(Count(recording, "dt"), 1) << "a window's frames take real time, each its own";
    EXPECT_EQ(Count(recording, "pointer", "down"), 1);
    EXPECT_GE(Count(recording, "key"), 6);
    EXPECT_EQ(json::parse(Slurp(dir / "window.json"))["final"]["scene"], 1) << "the clicks and keys reached the level";

    TempDir other;
    const auto play = RunBotrush(other, "--headless --input " + dir / "rec.json" + " --dump " + other / "replay.json");
    ASSERT_EQ(play.code, 0) << play.err;
    ExpectSameFinalState(dir / "window.json", other / "replay.json");
}

// A video in a window covers the game in real time until it is closed; the replay covers
// the same frames and closes it in the same call, so it reports the same result.
TEST(Recording, WindowSessionWithAVideoReplaysHeadless) {
    Xvfb x;
    BR_NEED_X_SERVER(!x.Display().empty());
    TempDir dir;
    const int code =
        RunInWindow(x.Display(),
                    {"--assets", BR_SOURCE_DIR "/assets", "--data-dir", dir / "data", "--scene", "2", "--ads", "ready",
                     "--frames", "300", "--record", dir / "rec.json", "--dump", dir / "window.json"},
                    [] {
                        // The menu's coins video button, top right; Esc closes the video early.
                        Pause(1200);
                        PushMouse(SDL_MOUSEBUTTONDOWN, 1108, 62);
                        Pause(100);
                        PushMouse(SDL_MOUSEBUTTONUP, 1108, 62);
                        Pause(1500);
                        PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
                        Pause(100);
                        PushKey(SDL_KEYUP, SDLK_ESCAPE);
                    });
    ASSERT_EQ(code, 0);
    const json recording = json::parse(Slurp(dir / "rec.json"));
    // How many frames the video covers follows the machine's pace; that it covered some does not.
    EXPECT_GE(Count(recording, "covered"), 1);
    EXPECT_EQ(Count(recording, "closeVideo"), 1);
    const json shows = json::parse(Slurp(dir / "window.json"))["final"]["ads"]["shows"];
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["result"], "skipped");

    TempDir other;
    const auto play = RunBotrush(other, "--headless --input " + dir / "rec.json" + " --dump " + other / "replay.json");
    ASSERT_EQ(play.code, 0) << play.err;
    ExpectSameFinalState(dir / "window.json", other / "replay.json");
}

}  // namespace
}  // namespace br
