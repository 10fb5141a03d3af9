#include "platform/program/runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>

#include "platform/common/message_prefix.h"
#include "platform/files/recording.h"
#include "platform/files/scene_file.h"
#include "platform/files/state_dump.h"
#include "platform/program/folders.h"
#include "platform/services/ads.h"
#include "platform/services/app.h"
#include "platform/services/hint_memory.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace br {

namespace fs = std::filesystem;

namespace {

struct AutoPlayerMaker {
    AutoPlayerFactory make;
    std::vector<std::string> kinds;
};
AutoPlayerMaker& AutoPlayers() {
    static AutoPlayerMaker maker;
    return maker;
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
        const AdVideo* video = engine.Ads().CurrentVideo();
        if (auto_ && demo_ && video && video->Watched()) engine.Ads().CloseVideo();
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

// One run of the program, in the order it goes: the command line and the files it names,
// the engine, the players, the frames, and what is written at the end.
class ProgramRun {
public:
    explicit ProgramRun(const GameFacts& game) : game_(game) {}
    // The flags, the input file, and the folders and files that they name. Returns the exit
    // code when the run ends here: --help, --version, or a bad flag or file.
    std::optional<int> ReadCommandLine(const std::vector<std::string>& args);
    // The engine with its services and stored values, the scene loader and the game's set-up.
    void StartEngine();
    // The input file's player, the recorder and the automatic player.
    void MakePlayers();
    // The first scene and the frames; returns the exit code. Throws UsageError or SceneFileError.
    int RunFrames();
    // The recording, the automatic player's summary line and the dump; returns the exit code.
    int Finish(int code, double realSeconds);
    // Says what went wrong and leaves no half-written output behind; returns exit code 2.
    int Fail(const std::string& message);

private:
    void CheckAutoPlayer() const;
    void ChooseDataDir();
    void OpenOutputs();
    int RunHeadless();
    int RunInWindow();

    const GameFacts& game_;
    TemporaryFolder scratchData_;  // outlives the engine, which saves the store as it ends
    RunOptions opts_;
    InputScript script_;
    std::ofstream dumpOut_, recordOut_;
    bool playsItself_ = false;
    bool videosInWindow_ = false;
    std::unique_ptr<Engine> engine_;  // null once a web page has taken it
    std::unique_ptr<InputPlayer> player_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<AutoPlayer> autoPlayer_;
    ScreenInput autoScreen_;
    std::unique_ptr<SessionHooks> session_;
};

int ProgramRun::Fail(const std::string& message) {
    TellStandardError(message);
    std::error_code ec;
    if (dumpOut_.is_open()) {  // no empty dump left behind to be taken for a result
        dumpOut_.close();
        fs::remove(opts_.dumpFile, ec);
    }
    if (recordOut_.is_open()) {
        recordOut_.close();
        fs::remove(opts_.recordFile, ec);
    }
    return 2;
}

std::optional<int> ProgramRun::ReadCommandLine(const std::vector<std::string>& args) {
    try {
        opts_ = ParseArgs(args);
        if (opts_.help) {
            std::cout << UsageText(game_);
            return 0;
        }
        if (opts_.version) {
            std::cout << game_.command << " " << game_.version << "\n";
            return 0;
        }
        if (!opts_.inputFile.empty()) script_ = ParseInputScript(ReadInputFile(opts_.inputFile), opts_.inputFile);
        if (script_.recording) TakeRecordingFlags(opts_, *script_.recording, opts_.inputFile);
        CheckAutoPlayer();
        if (opts_.assetsDir.empty()) opts_.assetsDir = DefaultAssetsDir(game_.installedAssets);
        std::error_code ec;
        if (!fs::is_directory(fs::path(opts_.assetsDir) / "scenes", ec))
            throw UsageError("no scenes in '" + opts_.assetsDir + "' (give the assets folder with --assets DIR)");
        // A session that plays itself (a headless run, an input file or a recording played
        // in a window, the demo) must not spend or overwrite the player's progress.
        playsItself_ = opts_.headless || !opts_.inputFile.empty() || opts_.autoplay;
        // In a window the player's sessions each draw their own numbers; a run of an input
        // file is repeatable, as headless, and a recording brings its own seed.
        if (!opts_.headless && opts_.inputFile.empty() && !Given(opts_, "--seed")) opts_.seed = SessionSeed();
        ChooseDataDir();
        OpenOutputs();
    } catch (const UsageError& e) {
        return Fail(std::string(e.what()) + "\n(" + game_.command + " --help lists the flags)");
    }
    return std::nullopt;
}

void ProgramRun::CheckAutoPlayer() const {
    if (opts_.autoplay && !AutoPlayers().make) throw UsageError("--autoplay: this build has no automatic player");
    if (opts_.autoplayPlayer.empty()) return;
    const auto& kinds = AutoPlayers().kinds;
    if (std::find(kinds.begin(), kinds.end(), opts_.autoplayPlayer) == kinds.end()) {
        std::string list;
        for (const std::string& k : kinds) list += (list.empty() ? "" : ", ") + k;
        throw UsageError("--autoplay-player: no player '" + opts_.autoplayPlayer + "' (the players: " + list + ")");
    }
}

void ProgramRun::ChooseDataDir() {
    if (opts_.dataDir.empty() && playsItself_) {
        opts_.dataDir = scratchData_.Make(game_.command + "-data-");
        if (opts_.dataDir.empty())
            TellStandardError(
                "no temporary folder can be made for the stored values; they are kept in memory this time");
    } else if (opts_.dataDir.empty()) {
        opts_.dataDir = DefaultDataDir(game_.dataFolder);
        if (opts_.dataDir.empty())
            TellStandardError(std::string("the player's data folder is not available (") + SDL_GetError() +
                              "); progress is not kept this time");
    } else {
        std::error_code ec;
        fs::create_directories(opts_.dataDir, ec);
        std::error_code isDirError;  // a name too long for the system throws without one
        if (!fs::is_directory(opts_.dataDir, isDirError))
            throw UsageError("--data-dir '" + opts_.dataDir + "' cannot be made: " + (ec ? ec : isDirError).message());
    }
}

void ProgramRun::OpenOutputs() {
    if (!opts_.dumpFile.empty() && opts_.dumpFile != "-") {
        dumpOut_.open(opts_.dumpFile, std::ios::binary | std::ios::trunc);
        if (!dumpOut_) throw UsageError("--dump '" + opts_.dumpFile + "' cannot be written");
    }
    if (!opts_.recordFile.empty()) {
        if (opts_.recordFile == opts_.inputFile) throw UsageError("--record would overwrite the --input file");
        recordOut_.open(opts_.recordFile, std::ios::binary | std::ios::trunc);
        if (!recordOut_) throw UsageError("--record '" + opts_.recordFile + "' cannot be written");
    }
}

void ProgramRun::StartEngine() {
    EngineOptions eo;
    eo.assetsDir = opts_.assetsDir;
    eo.dataDir = opts_.dataDir;
    eo.seed = opts_.seed;
    eo.headless = opts_.headless;
    eo.keepRecords = !opts_.dumpFile.empty();  // the dump is their only reader
    eo.ads = opts_.ads;
    eo.adResult = opts_.adResult;
    engine_ = std::make_unique<Engine>(eo);
    // Videos of a window session stayed on the screen until closed; so they do in its replay.
    videosInWindow_ = !opts_.headless || (script_.recording && script_.recording->videosInWindow);
    if (opts_.headless && videosInWindow_)
        engine_->SetAds(std::make_unique<LocalAdNetwork>(opts_.ads, false, opts_.adResult));
    // A replay starts from the recorded session's stored values and meets the hints as it
    // did, and leaves the player's alone.
    if (script_.recording) {
        engine_->Hints().KeepInMemory(script_.recording->hints);
        PutStoredValues(engine_->Stored(), script_.recording->store);
    }
    InstallSceneFiles(*engine_, opts_.assetsDir);
    if (game_.start) game_.start(*engine_, opts_.scene);
}

void ProgramRun::MakePlayers() {
    Engine& engine = *engine_;
    player_ = std::make_unique<InputPlayer>(std::move(script_.events), opts_.strict);
    if (script_.recording) player_->SetScreen(script_.recording->screen);
    player_->keepSnapshots = !opts_.dumpFile.empty();
    if (!opts_.recordFile.empty()) {
        RecordingHeader h;
        h.seed = opts_.seed;
        h.scene = opts_.scene;
        h.ads = opts_.ads;
        h.adResult = opts_.adResult;
        h.videosInWindow = videosInWindow_;
        if (script_.recording) h.screen = script_.recording->screen;
        h.store = Recorder::StoreOf(engine);
        h.hints = engine.Hints().All();
        recorder_ = std::make_unique<Recorder>(std::move(h));
        player_->record = [this](long long frame, const nlohmann::json& e) { recorder_->Event(frame, e); };
        autoScreen_.Router().record = [this](const nlohmann::json& e) {
            recorder_->Event(engine_->FrameNumber() - 1, e);
        };
    }
    if (opts_.autoplay) autoPlayer_ = AutoPlayers().make(opts_.seed, opts_.autoplayPlayer);
    session_ = std::make_unique<SessionHooks>(*player_, autoPlayer_.get(), autoScreen_);
}

int ProgramRun::RunFrames() {
    engine_->LoadSceneNow(opts_.scene);
    return opts_.headless ? RunHeadless() : RunInWindow();
}

int ProgramRun::RunHeadless() {
    Engine& engine = *engine_;
    engine.SetHooks(session_.get());
    size_t covered = 0;
    for (long long i = 0; opts_.frames < 0 || i < opts_.frames; ++i) {
        const long long frame = engine.FrameNumber();
        // The calls that a video covered before this frame ran, as they were recorded.
        for (; covered < script_.coveredCalls.size() && script_.coveredCalls[covered].first <= frame; ++covered) {
            const float seconds = script_.coveredCalls[covered].second;
            engine.RunFrame(seconds);
            if (engine.FrameNumber() != frame)
                throw UsageError(opts_.inputFile + ": the replay left the recording at frame " + std::to_string(frame) +
                                 ": the recording has a video covering the game there, and the replay has none");
            if (recorder_) recorder_->FrameRan(frame, seconds, true);
        }
        const float dt = script_.FrameTime(frame, opts_.dt);
        engine.RunFrame(dt);
        if (recorder_) recorder_->FrameRan(frame, dt, engine.FrameNumber() == frame);
        if (engine.FrameNumber() == frame && script_.recording)
            throw UsageError(opts_.inputFile + ": the replay left the recording at frame " + std::to_string(frame) +
                             ": a video covers the game where the recording ran it");
        if (engine.App().QuitRequested()) break;
    }
    engine.SetHooks(nullptr);
    if (player_->EventsLeft() > 0) {
        const std::string left =
            std::to_string(player_->EventsLeft()) + " input event(s) come after the last frame and did not run";
        if (opts_.strict) throw UsageError(left + " (--strict)");
        TellStandardError(left);
    }
    return 0;
}

int ProgramRun::RunInWindow() {
    opts_.desktop.title = game_.title;
    opts_.desktop.adArt = game_.adArt;
    opts_.desktop.scriptedInput = session_.get();
    if (!opts_.inputFile.empty()) {
        opts_.desktop.fixedFrameTime = opts_.dt;
        if (script_.recording)
            opts_.desktop.frameTime = [this, dt = opts_.dt](long long frame) { return script_.FrameTime(frame, dt); };
    }
#ifndef __EMSCRIPTEN__  // a page's canvas has the size the page gives it
    if (!playsItself_ && opts_.desktop.screenshot.empty() && opts_.frames < 0 && !opts_.dataDir.empty())
        opts_.desktop.windowFile = (fs::path(opts_.dataDir) / "window.json").string();
#endif
    opts_.desktop.recorder = recorder_.get();
    if (autoPlayer_) opts_.desktop.endDemo = [this](Engine& e) { session_->EndDemo(e); };
#ifdef __EMSCRIPTEN__
    // The browser runs the frames after this function has returned: the page keeps the
    // engine and nothing else of what lives here. A page has no command line, so there
    // is no input file, recording or automatic player to hand on.
    DesktopOptions onPage = opts_.desktop;
    onPage.scriptedInput = nullptr;
    onPage.recorder = nullptr;
    onPage.endDemo = nullptr;
    onPage.frameTime = nullptr;
    return RunWebPage(std::move(engine_), onPage, game_.videoPlacement);
#else
    return RunDesktop(*engine_, opts_.desktop);
#endif
}

int ProgramRun::Finish(int code, double realSeconds) {
    if (!engine_) return code;  // a web page runs the frames, and has the engine
    Engine& engine = *engine_;
    if (recorder_) {
        recordOut_ << recorder_->Text(engine.FrameNumber());
        recordOut_.flush();
        if (!recordOut_) {
            TellStandardError("the recording could not be written to '" + opts_.recordFile + "'");
            code = 1;
        }
    }
    if (autoPlayer_) {
        nlohmann::ordered_json line = nlohmann::ordered_json::object();
        line["gameTime"] = std::round(engine.GetClock().GameTime() * 1000) / 1000;
        line["frames"] = engine.FrameNumber();
        autoPlayer_->Summary(line);
        line["framesPerSecond"] = realSeconds > 0 ? std::round(engine.FrameNumber() / realSeconds) : 0.0;
        autoPlayer_->Records(line);
        std::cout << line.dump() << std::endl;
    }
    if (!opts_.dumpFile.empty()) {
        std::ostream& out = opts_.dumpFile == "-" ? std::cout : dumpOut_;
        WriteDump(out, player_->SnapshotTexts(), DumpState(engine, "final", engine.FrameNumber()));
        out.flush();
        if (!out) {
            TellStandardError("the dump could not be written to '" + opts_.dumpFile + "'");
            return 1;
        }
    }
    return code;
}

}  // namespace

void SetAutoPlayerFactory(AutoPlayerFactory factory, std::vector<std::string> kinds) {
    AutoPlayers() = {std::move(factory), std::move(kinds)};
}

int RunProgram(const std::vector<std::string>& args, const GameFacts& game) {
    SetMessagePrefix(game.command + ": ");
    SetAdGameId(game.adGameId);
    ProgramRun run(game);
    if (const std::optional<int> done = run.ReadCommandLine(args)) return *done;
    run.StartEngine();
    run.MakePlayers();
    const auto started = std::chrono::steady_clock::now();
    int code = 0;
    try {
        code = run.RunFrames();
    } catch (const SceneFileError& e) {
        return run.Fail(e.what());
    } catch (const UsageError& e) {
        return run.Fail(e.what());
    }
    return run.Finish(code, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace br
