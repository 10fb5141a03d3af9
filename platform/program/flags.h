// The program's command line: the flags, their text for --help, and a recording's flags
// taken over where the command line leaves them out.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/files/recording.h"
#include "platform/program/game_facts.h"
#include "platform/services/ads.h"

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
    long long frames = -1;    // -1: until the game quits
    float dt = 1.0f / 60.0f;  // at most the clock's ceiling on one frame
    bool strict = false;      // an input event that reaches nothing is an error
    uint64_t seed = 1;
    std::string dataDir;    // empty: the player's data folder; headless, --input or --autoplay: a temporary one
    std::string assetsDir;  // empty: the assets folder beside the program
    std::string inputFile;
    std::string dumpFile;  // "-": standard output
    std::string recordFile;
    bool autoplay = false;
    std::string autoplayPlayer;      // which automatic player (empty: the game's default)
    std::vector<std::string> given;  // the flags given on the command line
    AdNetworkMode ads = AdNetworkMode::Local;
    ShowResult adResult = ShowResult::Finished;  // what each headless video reports
    DesktopOptions desktop;
};

// Throws UsageError.
RunOptions ParseArgs(const std::vector<std::string>& args);
std::string UsageText(const GameFacts& game);

// Whether the command line gave the flag ("--seed").
bool Given(const RunOptions& o, const char* flag);

// A recording brings the flags it was made with; one given again must agree. Throws
// UsageError naming the file and the flag that clashes.
void TakeRecordingFlags(RunOptions& o, const RecordingHeader& r, const std::string& file);

}  // namespace br
