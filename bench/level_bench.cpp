// The level as a headless run plays it: scene 1 from its files, the frames at 1/60 s, the
// hero kept alive and at his post by input events alone, as a test run would keep him. How
// many times faster than real time it runs on each of ten seeds, how much of that is the
// engine rather than Box2D's own step, and what the memory does over a long run, where dead
// bots pile up hidden in the scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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
constexpr int kRunFrames = 10 * kFramesPerMinute;

// Input that keeps the hero in play for a whole run without touching a rule: his armour
// topped up every game second (an armour coin resets it to the coin's value, and a bot's
// hit takes one), and every half second he is put back where he starts, before the bots'
// knocks can carry him onto the spikes or off the level's edge.
std::string KeepHeroInPlay(int frames) {
    std::string events = "[";
    for (int f = 1; f < frames; f += 30) {
        if (f > 1) events += ",";
        events += R"({"frame":)" + std::to_string(f) + R"(,"move":"Hero","to":[0,0.8]})";
        if ((f - 1) % 60 == 0)
            events += R"(,{"frame":)" + std::to_string(f) + R"(,"set":"HEROSCRIPT.currentHealth","value":1000000})";
    }
    return events + "]";
}

double HeapBytes() { return static_cast<double>(HeapInUse()); }

// One run of the level, set up as `botrush --headless --scene 1` sets it up.
struct LevelRunner {
    explicit LevelRunner(uint64_t seed = 1, int frames = kRunFrames)
        : engine([seed] {
              br::EngineOptions o;
              o.assetsDir = kAssets;
              o.seed = seed;
              o.headless = true;
              o.keepRecords = false;  // no dump asked for
              return o;
          }()),
          player(br::ParseInput(KeepHeroInPlay(frames), "keep-in-play")) {
        player.keepSnapshots = false;
        br::InstallSceneFiles(engine, kAssets);
        engine.LoadSceneNow(1);
        engine.SetHooks(&player);
    }
    ~LevelRunner() { engine.SetHooks(nullptr); }

    br::Engine engine;
    br::InputPlayer player;

    // Not inlined: callgrind collects inside it (tools/callgrind-split.py --collect '*LevelRunner::Run*').
    [[gnu::noinline]] void Run(int frames) {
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

    // "" while the hero is shown and within the level: above its death line and over its
    // span. Otherwise what became of him.
    std::string HeroOutOfPlay() {
        const br::SceneObject* hero = Scene().FindWithTag("Player");
        if (!hero) return "the hero died";
        const br::SceneObject* line = Scene().Find("DeathLine");
        const auto* box = line ? line->Get<br::BoxCollider>() : nullptr;
        if (!box) return "the level has no death line to tell its bounds by";
        const br::Vec3 p = hero->Position(), l = line->Position();
        if (p.y < l.y || p.x < l.x - box->size.x / 2 || p.x > l.x + box->size.x / 2) return "the hero left the level";
        return "";
    }
};

// Ten minutes of game time on the seed range(0). "x real time" is the counter to watch;
// "engine share %" is the part of the run spent outside Box2D's step (as Box2D's own
// profile times it). A run in which the hero dies or leaves the level plays another game
// than the one measured, with fewer bots and cheaper frames: it reports no speed at all.
void LevelRun(benchmark::State& state) {
    const auto seed = static_cast<uint64_t>(state.range(0));
    double seconds = 0, box2d = 0;
    size_t live = 0, dead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<LevelRunner>(seed);
        state.ResumeTiming();
        std::string lost;
        for (int f = 0; f < kRunFrames && lost.empty(); f += 60) {
            const auto t0 = std::chrono::steady_clock::now();
            level->Run(60);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.PauseTiming();
            lost = level->HeroOutOfPlay();
            if (!lost.empty()) lost += " at game second " + std::to_string(level->engine.GetClock().GameTime());
            state.ResumeTiming();
        }
        if (lost.empty() && level->engine.GetClock().GameTime() < 599)
            lost = "the game time stopped at " + std::to_string(level->engine.GetClock().GameTime()) + " s";
        if (!lost.empty()) {
            state.SkipWithError(lost.c_str());
            break;
        }
        box2d += level->Scene().Physics().Box2DStepSeconds();
        state.PauseTiming();
        live = level->Bots(true).size();
        dead = level->Bots(false).size();
        level.reset();
        state.ResumeTiming();
    }
    if (seconds == 0) return;
    const double runs = static_cast<double>(state.iterations());
    state.counters["x real time"] = 600.0 * runs / seconds;
    state.counters["engine share %"] = 100.0 * (seconds - box2d) / seconds;
    state.counters["live bots at end"] = static_cast<double>(live);
    state.counters["dead bots at end"] = static_cast<double>(dead);
}
BENCHMARK(LevelRun)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

// The game logic's longest frames: the tenth minute of the level on seed range(0), where
// the most bots are about, each frame timed alone, then a restart (the level loaded afresh
// over the old one, as its restart button asks). Timed in the thread's own CPU time, so a
// busy machine's other work does not count; the worst frame is the counter to watch.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void LevelLongestFrames(benchmark::State& state) {
    const auto seed = static_cast<uint64_t>(state.range(0));
    double sum = 0, worst = 0, restart = 0, afterRestart = 0;
    int worstFrame = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LevelRunner level(seed);
        level.Run(9 * kFramesPerMinute);
        state.ResumeTiming();
        for (int f = 0; f < kFramesPerMinute; ++f) {
            const double t0 = ThreadSeconds();
            level.engine.RunFrame(kDt);
            const double t = ThreadSeconds() - t0;
            sum += t;
            ++frames;
            if (t > worst) worst = t, worstFrame = 9 * kFramesPerMinute + f;
        }
        state.PauseTiming();
        if (const std::string lost = level.HeroOutOfPlay(); !lost.empty()) {
            state.SkipWithError(lost.c_str());  // a window without him is not the one measured
            break;
        }
        state.ResumeTiming();
        level.engine.RequestLoad(1);
        const double t0 = ThreadSeconds();
        level.engine.RunFrame(kDt);
        const double t1 = ThreadSeconds();
        level.engine.RunFrame(kDt);
        restart = std::max(restart, t1 - t0);
        afterRestart = std::max(afterRestart, ThreadSeconds() - t1);
    }
    if (frames == 0 || state.error_occurred()) return;
    state.counters["mean frame ms"] = 1e3 * sum / frames;
    state.counters["worst frame ms"] = 1e3 * worst;
    state.counters["worst frame at"] = worstFrame;
    state.counters["restart frame ms"] = 1e3 * restart;
    state.counters["frame after restart ms"] = 1e3 * afterRestart;
}
BENCHMARK(LevelLongestFrames)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

// Heap in use over a run of range(0) minutes: its peak (sampled every game second) above the
// loaded level, and how much of that the hidden dead bots hold (measured by destroying them
// at the end). What the rules keep is the dead bots; anything else that grows is a leak.
void LevelRunMemory(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    double base = 0, peak = 0, deadHeld = 0, dead = 0, gameMinutes = 0;
    for (auto _ : state) {
        LevelRunner level(1, minutes * kFramesPerMinute);
        level.Run(1);
        base = peak = HeapBytes();
        for (int s = 0; s < minutes * 60; ++s) {
            level.Run(60);
            peak = std::max(peak, HeapBytes());
        }
        gameMinutes = level.engine.GetClock().GameTime() / 60;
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
