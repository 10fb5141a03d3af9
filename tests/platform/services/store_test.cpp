#include "platform/services/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "tests/support/files.h"
#include "tests/support/frames.h"

namespace br {
namespace {

namespace fs = std::filesystem;
using brtest::Slurp;
using brtest::Write;

struct StoreFixture : ::testing::Test {
    const brtest::TempDir tmp{"store"};
    const fs::path& dir = tmp.path;
    fs::path File() const { return dir / "store.json"; }
    // The engine on this data folder, with a scene to run frames in.
    std::unique_ptr<Engine> StartGame() const {
        EngineOptions o;
        o.dataDir = dir.string();
        auto engine = std::make_unique<Engine>(o);
        engine->SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
        engine->LoadSceneNow(0);
        return engine;
    }
};

TEST_F(StoreFixture, ValuesSurviveASaveAndARestart) {
    {
        Store s(dir.string());
        EXPECT_EQ(s.GetInt("MusicEnabled", 1), 1);  // a fresh installation reads defaults
        EXPECT_EQ(s.GetString("NICKNAME"), "");
        EXPECT_TRUE(s.LoadProblem().empty());
        s.SetInt("Total Score", 1200);
        s.SetString("NICKNAME", "Ann");
        ASSERT_TRUE(s.Save());
    }
    Store again(dir.string());
    EXPECT_TRUE(again.LoadProblem().empty());
    EXPECT_EQ(again.GetInt("Total Score"), 1200);
    EXPECT_EQ(again.GetString("NICKNAME"), "Ann");
    EXPECT_EQ(again.GetString("Total Score", "x"), "x");  // an integer is not a string
    // Reads come from memory, not from the file.
    fs::remove(File());
    EXPECT_EQ(again.GetInt("Total Score"), 1200);
}

TEST_F(StoreFixture, ANormalExitSavesWhatChanged) {
    {
        EngineOptions o;
        o.dataDir = dir.string();
        Engine engine(o);
        engine.Stored().SetInt("isShipGunSold", 3);
    }
    EXPECT_EQ(Store(dir.string()).GetInt("isShipGunSold"), 3);
}

// Values written without a save reach the disk at the end of the frame that wrote them; the
// file is written at most once per quarter second, and a change that comes sooner waits for
// the first frame after that.
TEST_F(StoreFixture, ChangesReachTheDiskAtTheEndOfTheirFrameAtMostFourTimesASecond) {
    EngineOptions o;
    o.dataDir = dir.string();
    Engine engine(o);
    engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
    engine.LoadSceneNow(0);
    auto onDisk = [&] { return Store(dir.string()).GetInt("BUTTONS", -1); };
    const float dt = 1.0f / 60;

    engine.RunFrame(dt);
    EXPECT_FALSE(fs::exists(File()));      // nothing changed, nothing written
    engine.Stored().SetInt("BUTTONS", 1);  // as a handler in the next frame's input would
    engine.RunFrame(dt);
    EXPECT_EQ(onDisk(), 1);
    engine.Stored().SetInt("BUTTONS", 2);
    int frames = 0;
    while (onDisk() != 2 && frames < 60) {
        engine.RunFrame(dt);
        ++frames;
    }
    EXPECT_EQ(frames, 15);  // 0.25 s after the first write
    EXPECT_FALSE(engine.Stored().HasUnsavedChanges());
}

// A disk that refuses every save is told once, not four times a second, and the values stay
// in memory for the game.
TEST_F(StoreFixture, ASaveThatKeepsFailingIsToldOnce) {
    Write(dir / "blocker", "a file where the data folder should be");
    EngineOptions o;
    o.dataDir = (dir / "blocker").string();
    std::vector<std::string> told;  // outlives the engine, which reports until its end
    Engine engine(o);
    engine.reporter = [&](const std::string& m) { told.push_back(m); };
    engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
    engine.LoadSceneNow(0);
    for (int i = 0; i < 60 * 12; ++i) {
        engine.Stored().SetInt("Total Score", i);
        engine.RunFrame(1.0f / 60);
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("could not be saved"), std::string::npos);
    EXPECT_EQ(engine.Stored().GetInt("Total Score"), 60 * 12 - 1);
}

TEST_F(StoreFixture, ADamagedFileIsKeptAsideAndTheGameStartsFresh) {
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"bad JSON", "{\"version\": 1, \"values\": {\"Total Score\": 12", "bad JSON"},
        {"empty file", "", "bad JSON"},
        {"not an object", "[1, 2]", "not an object"},
        {"another version", R"({"version": 9, "values": {}})", "not a version 1 file"},
        {"a fraction", R"({"version": 1, "values": {"Total Score": 1.5}})", "\"Total Score\" holds"},
        {"a list", R"({"version": 1, "values": {"BUTTONS": [1]}})", "\"BUTTONS\" holds"},
        {"too big", R"({"version": 1, "values": {"BUTTONS": 4294967296}})", "out of range"},
        {"bad bytes", R"({"version": 1, "values": {"k": {"bytes": "zz"}}})", "\"k\" holds"},
        {"a number too large for a double", R"({"version": 1, "values": {"Total Score": 1e400}})", "number overflow"},
        {"bytes after the values", std::string(R"({"version": 1, "values": {}})") + '\0' + "garbage", "a zero byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(dir / "store.json.corrupt-1", "older");  // an earlier damaged file stays as it is
        Write(File(), c.text);
        Store s(dir.string());
        EXPECT_TRUE(s.All().empty());
        EXPECT_NE(s.LoadProblem().find(c.reason), std::string::npos) << s.LoadProblem();
        EXPECT_NE(s.LoadProblem().find("store.json.corrupt-2"), std::string::npos) << s.LoadProblem();
        EXPECT_EQ(Slurp(dir / "store.json.corrupt-1"), "older");
        EXPECT_EQ(Slurp(dir / "store.json.corrupt-2"), c.text);
        EXPECT_FALSE(fs::exists(File()));
        s.SetInt("Total Score", 5);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Store(dir.string()).GetInt("Total Score"), 5);
    }
}

// A regular file far too large for a save is no save of ours: it goes aside unread, whole.
TEST_F(StoreFixture, AFileFarTooLargeIsKeptAsideUnread) {
    std::ofstream(File()).close();
    fs::resize_file(File(), 65 * (1 << 20));
    Store s(dir.string());
    EXPECT_TRUE(s.All().empty());
    EXPECT_NE(s.LoadProblem().find("larger than 64 MB, the most a save file may be"), std::string::npos)
        << s.LoadProblem();
    EXPECT_NE(s.LoadProblem().find("store.json.corrupt-1"), std::string::npos) << s.LoadProblem();
    EXPECT_EQ(fs::file_size(dir / "store.json.corrupt-1"), 65u * (1 << 20));
    s.SetInt("Total Score", 5);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Store(dir.string()).GetInt("Total Score"), 5);
}

// What the system will not let the game read may be the player's whole progress: it is
// told, left exactly as it is, and nothing is written over it in that run, however much
// the game stores and saves. It is never read to its end either: a FIFO would wait for a
// writer for ever, /dev/zero would fill the memory.
TEST_F(StoreFixture, ASaveThatCannotBeReadIsLeftAloneAndNothingIsWrittenOverIt) {
    const struct {
        const char* what;
        std::function<bool(const fs::path&)> make;  // false: this fixture cannot be made here
        const char* reason;
    } cases[] = {
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, "not a regular file"},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "not a regular file"},
        {"a link to /dev/zero",
         [](const fs::path& p) {
             fs::create_symlink("/dev/zero", p);
             return true;
         },
         "not a regular file"},
        {"a loop of links",
         [](const fs::path& p) {
             fs::create_symlink(p.filename().string() + ".other", p);
             fs::create_symlink(p.filename(), p.string() + ".other");
             return true;
         },
         "cannot be read: Too many levels of symbolic links"},
        {"a file without access",  // root reads it all the same
         [](const fs::path& p) {
             std::ofstream(p) << R"({"version": 1, "values": {"Total Score": 7777}})";
             fs::permissions(p, fs::perms::none);
             return ::geteuid() != 0;
         },
         "cannot be read: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!c.make(File())) continue;
        auto listing = [&] {
            std::string all;
            for (const auto& e : fs::directory_iterator(dir)) {
                const fs::file_status st = fs::symlink_status(e.path());
                all += e.path().filename().string() + " " + std::to_string(static_cast<int>(st.type())) + " " +
                       std::to_string(static_cast<int>(st.permissions())) + "\n";
            }
            return all;
        };
        const std::string before = listing();
        {
            std::unique_ptr<Engine> engine = StartGame();
            Store& s = engine->Stored();
            EXPECT_FALSE(s.Writes());
            EXPECT_FALSE(s.KeptByOtherCopy());
            EXPECT_NE(s.LoadProblem().find(c.reason), std::string::npos) << s.LoadProblem();
            EXPECT_NE(s.LoadProblem().find("left as it is"), std::string::npos) << s.LoadProblem();
            EXPECT_TRUE(s.All().empty());
            // Play goes on from fresh values, as after a purchase and a death.
            s.SetInt("isShipGunSold", 1);
            brtest::RunFrames(*engine, 30);
            s.SetInt("Total Score", 40);
            EXPECT_FALSE(s.Save());
            EXPECT_EQ(s.GetInt("isShipGunSold"), 1);
        }
        // Only the lock joined what was there.
        fs::remove(dir / "store.json.lock");
        EXPECT_EQ(listing(), before);
    }
}

// A value of the wrong type reads as the default; the player is told once, and the file
// as it was is kept before the game writes over the value.
TEST_F(StoreFixture, AValueOfTheWrongTypeIsToldOnceAndTheFileKeptBeforeItIsOverwritten) {
    const std::string original = R"({"version": 1, "values": {"Total Score": "1200", "NICKNAME": 7}})";
    Write(File(), original);
    Store s(dir.string());
    std::vector<std::string> told;
    s.reporter = [&](const std::string& m) { told.push_back(m); };
    EXPECT_TRUE(s.LoadProblem().empty());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(s.GetInt("Total Score"), 0);
        EXPECT_EQ(s.GetString("NICKNAME"), "");
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("\"Total Score\""), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("holds a string where a whole number belongs"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("store.json.wrong-type-1"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("store.json.wrong-type-1"), std::string::npos) << told[1];  // the same copy
    s.SetInt("Total Score", 5);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Slurp(dir / "store.json.wrong-type-1"), original);
    EXPECT_EQ(Store(dir.string()).GetInt("Total Score"), 5);
}

// A crash while saving leaves half a temporary file behind, named after the process that
// wrote it; the last good file is intact. The next copy to write removes what dead
// processes left, and nothing of a process that lives.
TEST_F(StoreFixture, ACutShortSaveLeavesTheLastGoodFile) {
    {
        Store s(dir.string());
        s.SetInt("Total Score", 40);
        ASSERT_TRUE(s.Save());
    }
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const pid_t live = fork();
    if (live == 0) {
        pause();
        _exit(0);
    }
    const std::string half = "{\"version\": 1, \"values\": {\"Total Sc";
    const fs::path ofDead = dir / ("store.json." + std::to_string(dead) + ".tmp");
    const fs::path ofLive = dir / ("store.json." + std::to_string(live) + ".tmp");
    const fs::path ofOlderVersion = dir / "store.json.tmp";
    const fs::path notOurs = dir / "store.json.notes.tmp";
    for (const fs::path& p : {ofDead, ofLive, ofOlderVersion, notOurs}) Write(p, half);

    {
        Store s(dir.string());
        EXPECT_TRUE(s.LoadProblem().empty()) << s.LoadProblem();
        EXPECT_EQ(s.GetInt("Total Score"), 40);
        EXPECT_FALSE(fs::exists(ofDead));
        EXPECT_FALSE(fs::exists(ofOlderVersion));
        EXPECT_EQ(Slurp(ofLive), half);
        EXPECT_EQ(Slurp(notOurs), half);
        s.SetInt("Total Score", 41);
        ASSERT_TRUE(s.Save());
        EXPECT_FALSE(fs::exists(dir / ("store.json." + std::to_string(getpid()) + ".tmp")));
    }
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    EXPECT_EQ(Store(dir.string()).GetInt("Total Score"), 41);
}

// One copy of the game writes a data folder at a time. A second one plays on with the
// values it read, says that the first keeps the progress, and writes nothing: the first
// one's purchase stays. Once the first has ended, the next start writes again.
TEST_F(StoreFixture, ASecondCopySaysTheFirstKeepsTheProgressAndWritesNothing) {
    Write(File(), R"({"version": 1, "values": {"Total Score": 3000}})");
    std::unique_ptr<Engine> first = StartGame();
    EXPECT_TRUE(first->Stored().Writes());
    first->Stored().SetInt("Total Score", 2000);  // a purchase
    first->Stored().SetInt("isShipGunSold", 1);
    first->RunFrame(1.0f / 60);
    const std::string saved = Slurp(File());
    {
        std::unique_ptr<Engine> second = StartGame();
        Store& s = second->Stored();
        EXPECT_FALSE(s.Writes());
        EXPECT_TRUE(s.KeptByOtherCopy());
        EXPECT_NE(s.LoadProblem().find("another copy of the game is running on " + dir.string() +
                                       " and keeps the progress; this copy plays on with the values it read and "
                                       "saves nothing"),
                  std::string::npos)
            << s.LoadProblem();
        EXPECT_EQ(s.GetInt("isShipGunSold"), 1);
        s.SetInt("Total Score", 0);
        s.SetInt("isShipGunSold", 2);
        brtest::RunFrames(*second, 30);
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(s.HasUnsavedChanges());
    }  // its end saves nothing either
    EXPECT_EQ(Slurp(File()), saved);
    first->Stored().SetInt("Total Score", 2500);  // the first goes on saving
    EXPECT_TRUE(first->Stored().Save());
    first.reset();

    Store next(dir.string());
    EXPECT_TRUE(next.Writes());
    EXPECT_EQ(next.LoadProblem(), "");
    EXPECT_EQ(next.GetInt("Total Score"), 2500);
    EXPECT_EQ(next.GetInt("isShipGunSold"), 1);
    // A web page learns from the browser that another tab keeps the progress: from then on
    // it writes nothing, and the folder is free for the copy that does.
    std::string told;
    next.reporter = [&](const std::string& m) { told = m; };
    next.LeaveToOtherCopy("another tab keeps the progress");
    EXPECT_EQ(told, "another tab keeps the progress");
    next.SetInt("Total Score", 1);
    EXPECT_FALSE(next.Save());
    EXPECT_TRUE(Store(dir.string()).Writes());
    EXPECT_EQ(Store(dir.string()).GetInt("Total Score"), 2500);
}

TEST_F(StoreFixture, AnyKeyAndAnyBytesComeBackExactly) {
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, std::string>> strings{
        {"", "empty key"},
        {"a/b ~ \"quoted\" \\ {}", "slashes and quotes"},
        {"\xff\xfe key", "\xff\xfe"},      // not UTF-8 at all
        {"nul\0inside"s, "nul\0byte\0"s},  // NUL bytes
        {"surrogate", "\xed\xa0\x80"},     // encoded surrogate: not text
        {"overlong", "\xc0\xaf"},
        {"cut", "ab\xe2\x82"},  // a character cut short
        {"emoji \xf0\x9f\x98\x80", "\xf0\x9f\x98\x80 \xe2\x82\xac"},
        {"NICKNAME", "Ann\nLine\ttab"},
    };
    {
        Store s(dir.string());
        for (const auto& [k, v] : strings) s.SetString(k, v);
        s.SetInt("min", INT_MIN);
        s.SetInt("max", INT_MAX);
        s.SetInt("\x80", -7);
        ASSERT_TRUE(s.Save());
    }
    Store again(dir.string());
    ASSERT_TRUE(again.LoadProblem().empty()) << again.LoadProblem();
    EXPECT_EQ(again.All().size(), strings.size() + 3);
    for (const auto& [k, v] : strings) {
        ASSERT_TRUE(again.HasKey(k)) << k;
        EXPECT_EQ(again.GetString(k), v) << k;
    }
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_EQ(again.GetInt("\x80"), -7);
}

TEST_F(StoreFixture, AFailedSaveSaysSoAndKeepsTheChangesForTheNextTry) {
    Write(dir / "blocker", "a file where the data folder should be");
    Store s((dir / "blocker").string());
    std::string told;
    s.reporter = [&](const std::string& m) { told = m; };
    int copied = 0;  // a web page copies each save on to the browser's storage
    s.saved = [&] { ++copied; };
    s.SetInt("Total Score", 9);
    EXPECT_FALSE(s.Save());
    EXPECT_NE(told.find("could not be saved"), std::string::npos);
    told.clear();
    EXPECT_FALSE(s.SaveIfChanged());  // still unsaved, so tried again
    EXPECT_EQ(told, "");              // told once, not at every try: the engine retries on its own
    EXPECT_EQ(copied, 0) << "a save that failed was passed on as saved";
}

TEST_F(StoreFixture, EachSaveThatReachedTheFileIsTold) {
    Store s(dir.string());
    std::vector<int> scoresOnDisk;
    s.saved = [&] { scoresOnDisk.push_back(Store(dir.string()).GetInt("Total Score")); };
    s.SetInt("Total Score", 5);
    ASSERT_TRUE(s.Save());
    ASSERT_TRUE(s.SaveIfChanged());  // nothing changed: no write, nothing to tell
    s.SetInt("Total Score", 6);
    ASSERT_TRUE(s.SaveIfChanged());
    EXPECT_EQ(scoresOnDisk, (std::vector<int>{5, 6}));
}

}  // namespace
}  // namespace br
