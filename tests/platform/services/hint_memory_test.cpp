// The hint memory's file: kept across starts, written safely, and read with care, so that no
// file that a player or another program leaves there can stop the game or grow it.
#include "platform/services/hint_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/program_run.h"

namespace {
using br::HintMemory;
using brtest::Slurp;
using brtest::TempDir;
using brtest::Write;

TEST(HintMemory, MarksSurviveARestartAndTheFileIsReplacedWhole) {
    TempDir dir;
    {
        HintMemory m(dir.path.string());
        EXPECT_TRUE(m.LoadProblem().empty()) << "a first start has no file and no problem";
        EXPECT_FALSE(m.Done("portal"));
        m.MarkDone("portal");
        m.MarkDone("portal");
        EXPECT_TRUE(m.Done("portal"));
    }
    HintMemory again(dir.path.string());
    EXPECT_TRUE(again.Done("portal"));
    EXPECT_FALSE(again.Done("fire"));
    EXPECT_FALSE(std::filesystem::exists(dir / "hints.json.new")) << "no half-written file is left";

    // A replay's memory is its recording's and touches no file.
    const std::string before = Slurp(dir / "hints.json");
    again.KeepInMemory({"jump"});
    again.MarkDone("fire");
    EXPECT_TRUE(again.Done("fire"));
    EXPECT_FALSE(again.Done("portal"));
    EXPECT_EQ(Slurp(dir / "hints.json"), before);
}

TEST(HintMemory, AFileThatIsNoListOfHintsStartsThemOverAndSaysSo) {
    const struct {
        const char* name;
        std::string text;
        const char* problem;
    } cases[] = {
        {"not JSON", "{\"done\": [", "does not hold a list"},
        {"a list of numbers", R"({"version": 1, "done": [1, 2]})", "not a short name"},
        {"an empty name", R"({"done": [""]})", "not a short name"},
        {"a long name", R"({"done": [")" + std::string(HintMemory::kMaxNameBytes + 1, 'a') + R"("]})",
         "not a short name"},
        {"too large", R"({"done": [")" + std::string(HintMemory::kMaxFileBytes, 'a') + R"("]})", "larger than 16 KB"},
        {"a zero byte", std::string("{\"done\": [\"portal\"]}\0", 21), "does not hold a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Write(dir / "hints.json", c.text);
        HintMemory m(dir.path.string());
        EXPECT_NE(m.LoadProblem().find(c.problem), std::string::npos) << m.LoadProblem();
        EXPECT_NE(m.LoadProblem().find(dir / "hints.json"), std::string::npos) << "the message names the file";
        EXPECT_TRUE(m.All().empty());
        m.MarkDone("fire");  // the next mark writes a good file in its place
        EXPECT_TRUE(HintMemory(dir.path.string()).Done("fire"));
    }
}

TEST(HintMemory, OnlyARegularFileIsRead) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "hints.json").c_str(), 0600), 0);  // would block a plain read forever
    EXPECT_NE(HintMemory(dir.path.string()).LoadProblem().find("not a regular file"), std::string::npos);
    TempDir other;
    std::filesystem::create_directory(other / "hints.json");
    HintMemory m(other.path.string());
    EXPECT_FALSE(m.LoadProblem().empty());
    std::string told;
    m.reporter = [&](const std::string& message) { told = message; };
    m.MarkDone("portal");  // a folder in the way: told, not thrown, and the game goes on
    EXPECT_NE(told.find("cannot be remembered"), std::string::npos) << told;
    EXPECT_TRUE(m.Done("portal"));
}

}  // namespace
