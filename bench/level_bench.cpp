// The level as a headless run plays it: scene 1 from its files, the frames at 1/60 s, the
// hero kept alive by the same input event a test run gives him. How many times faster than
// real time it runs, how much of that is the engine rather than Box2D's own step, and what
// the memory does over a long run, where dead bots pile up hidden in the scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/heap.h"
#include "enemies/BotBase.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/physics/physics.h"
#include "platform/program/runner.h"

namespace {

const std::string kAssets = (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
constexpr float kDt = 1.0f / 60;
constexpr int kFramesPerMinute = 3600;
constexpr const char* kKeepHeroAlive = R"([{"frame":1,"set":"HEROSCRIPT.currentHealth","value":100000000}])";

double HeapBytes() { return static_cast<double>(HeapInUse()); }

// One run of the level, set up as `botrush --headless --scene 1` sets it up.
struct LevelRunner {
    br::Engine engine{[] {
        br::EngineOptions o;
        o.assetsDir = kAssets;
        o.seed = 1;
        o.headless = true;
        o.keepRecords = false;  // no dump asked for
        return o;
    }()};
    br::InputPlayer player{br::ParseInput(kKeepHeroAlive, "keep-alive")};

    LevelRunner() {
        player.keepSnapshots = false;
        br::InstallSceneFiles(engine, kAssets);
        engine.LoadSceneNow(1);
        engine.SetHooks(&player);
    }
    ~LevelRunner() { engine.SetHooks(nullptr); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(kDt);
    }
    br::Scene& Scene() { return engine.CurrentScene(); }

    // Bots in the scene, alive or dead (hidden).
    std::vector<br::SceneObject*> Bots(bool shown) {
        std::vector<br::SceneObject*> out;
        for (const auto& o : Scene().Roots())
            if (o->Alive() && o->Shown() == shown && o->Get<BotBase>()) out.push_back(o.get());
        return out;
    }
};

// Ten minutes of game time. "x real time" is the counter to watch; "engine share" is the
// part of the run spent outside Box2D's step.
void LevelRun(benchmark::State& state) {
    double seconds = 0, box2d = 0;
    size_t live = 0, dead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<LevelRunner>();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        level->Run(10 * kFramesPerMinute);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        box2d += level->Scene().Physics().Box2DStepSeconds();
        state.PauseTiming();
        live = level->Bots(true).size();
        dead = level->Bots(false).size();
        level.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["x real time"] = 600.0 * runs / seconds;
    state.counters["engine share %"] = 100.0 * (seconds - box2d) / seconds;
    state.counters["live bots at end"] = static_cast<double>(live);
    state.counters["dead bots at end"] = static_cast<double>(dead);
}
BENCHMARK(LevelRun)->Iterations(3)->Unit(benchmark::kMillisecond);

// Heap in use over a run of range(0) minutes: its peak (sampled every game second) above the
// loaded level, and how much of that the hidden dead bots hold (measured by destroying them
// at the end). What the rules keep is the dead bots; anything else that grows is a leak.
void LevelRunMemory(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    double base = 0, peak = 0, deadHeld = 0, dead = 0, gameMinutes = 0;
    for (auto _ : state) {
        LevelRunner level;
        level.Run(1);
        base = peak = HeapBytes();
        for (int s = 0; s < minutes * 60; ++s) {
            level.Run(60);
            peak = std::max(peak, HeapBytes());
        }
        gameMinutes = level.engine.GetClock().GameTime() / 60;  // the kill line may end the hero early
        const double before = HeapBytes();
        const std::vector<br::SceneObject*> bots = level.Bots(false);
        dead = static_cast<double>(bots.size());
        for (br::SceneObject* b : bots) level.Scene().Destroy(*b);
        level.Run(1);
        deadHeld = before - HeapBytes();
    }
    state.counters["peak above level KiB"] = (peak - base) / 1024;
    state.counters["dead bots"] = dead;
    state.counters["held by dead bots KiB"] = deadHeld / 1024;
    state.counters["game minutes"] = gameMinutes;
    state.counters["dead bots' share %"] = peak > base ? 100.0 * deadHeld / (peak - base) : 0;
}
BENCHMARK(LevelRunMemory)->Arg(10)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
