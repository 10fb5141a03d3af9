// Frame cost of the level with many bots, and what the dead ones cost: dead bots stay in the
// scene, hidden, until the level ends, so a long run piles them up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/heap.h"
#include "enemies/BOT.h"
#include "hero/HEROSCRIPT.h"
#include "platform/common/random.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"

namespace {

const std::string kAssets = (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
constexpr float kDt = 1.0f / 60;

br::EngineOptions Options() {
    br::EngineOptions o;
    o.assetsDir = kAssets;
    o.seed = 7;
    return o;
}

// Scene 1 with the spawners off and a hero whom bots cannot hurt, so that the bots in play
// are the ones put there and the level keeps running.
class Level {
public:
    Level() : engine(Options()) {
        engine.SetScene(br::LoadSceneFiles(engine, kAssets, 1));
        scene = &engine.CurrentScene();
        if (br::SceneObject* spawners = scene->Find("Spawners")) spawners->SetShown(false);
        hero = scene->FindWithTag("Player");
        if (auto* h = hero->Get<HEROSCRIPT>()) h->maxHealth = 0;
        engine.RunFrame(kDt);
    }

    // Live basic bots over the whole level, dropped onto the ground; they start homing at once.
    void AddLiveBots(int n, float xFrom = -14, float xTo = 64) {
        for (int i = 0; i < n; ++i) Spawn({rng.Range(xFrom, xTo), rng.Range(1.0f, 4.0f), 0});
    }
    // Bots that lived for a frame and died, out of one another's reach (as a long run leaves
    // them, wherever they fell), with their death effects played out.
    void AddDeadBots(int n) {
        std::vector<BOT*> bots;
        for (int i = 0; i < n; ++i) bots.push_back(Spawn({-14.0f + 1.5f * (i % 88), 20.0f + 1.5f * (i / 88), 0}));
        engine.RunFrame(kDt);
        for (BOT* b : bots) b->Die();
        for (int i = 0; i < 40; ++i) engine.RunFrame(kDt);
    }
    int LiveBots() const {
        int n = 0;
        for (const auto& o : scene->Roots()) n += o->Alive() && o->Shown() && o->Get<BOT>() != nullptr;
        return n;
    }

    br::Engine engine;
    br::Scene* scene = nullptr;
    br::SceneObject* hero = nullptr;

private:
    BOT* Spawn(br::Vec3 p) {
        return scene->Spawn(*scene->FindTemplate("BasicBot"), p, br::Quat::Identity())->Get<BOT>();
    }
    br::Random rng{11};
};

// The first two seconds of game time after the live bots appear over the level: they close
// in from everywhere. A fresh level every 120 frames. The live bots come first, so that both
// runs of the dead-bot comparison draw the same speeds for them.
void ClosingIn(benchmark::State& state, int liveBots, int deadBots) {
    std::unique_ptr<Level> level;
    int frame = 120;
    double live = 0, runs = 0;
    for (auto _ : state) {
        if (frame == 120) {
            state.PauseTiming();
            if (level) live += level->LiveBots(), ++runs;
            level = std::make_unique<Level>();
            level->AddLiveBots(liveBots);
            level->AddDeadBots(deadBots);
            frame = 0;
            state.ResumeTiming();
        }
        level->engine.RunFrame(kDt);
        ++frame;
    }
    state.counters["live bots after 2 s"] = runs ? live / runs : level->LiveBots();
}

void LiveBotsClosingIn(benchmark::State& state) { ClosingIn(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(LiveBotsClosingIn)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(LiveBotsClosingIn)->Arg(1000)->Iterations(120)->Unit(benchmark::kMillisecond);

// How the frame's cost grows with the number of bots at a constant density: range(0) bots
// dropped over range(0) / 100 times the level's width (the ground's 78 m; past its end there
// is no ground, and they fall as they home in), then their first two seconds. Linear growth keeps "ns per
// bot-frame" flat. Box2D's share and the engine's are told apart by instruction counts:
// tools/callgrind-split.py runs this under callgrind and counts both per bot-frame.
constexpr float kLevelWidth = 78;
constexpr int kClosingFrames = 120;

// The frames measured, in a function of their own for callgrind to collect inside.
[[gnu::noinline]] void RunMeasuredFrames(br::Engine& engine, int frames) {
    for (int f = 0; f < frames; ++f) engine.RunFrame(kDt);
}

void BotsAtConstantDensity(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<Level>();
        level->AddLiveBots(bots, -14, -14 + kLevelWidth * static_cast<float>(bots) / 100);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        RunMeasuredFrames(level->engine, kClosingFrames);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    const double botFrames = static_cast<double>(bots) * kClosingFrames * static_cast<double>(state.iterations());
    state.counters["us per frame"] = seconds * 1e6 / (kClosingFrames * static_cast<double>(state.iterations()));
    state.counters["ns per bot-frame"] = seconds * 1e9 / botFrames;
    state.counters["bot-frames"] = botFrames;
}
BENCHMARK(BotsAtConstantDensity)->Arg(100)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BotsAtConstantDensity)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100 live bots closing in, with no dead bots in the scene and with 10,000.
void DeadBotsInTheScene(benchmark::State& state) { ClosingIn(state, 100, static_cast<int>(state.range(0))); }
BENCHMARK(DeadBotsInTheScene)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Later on: the bots have reached the hero and crowd around him.
void LiveBotsCrowdingTheHero(benchmark::State& state) {
    Level level;
    level.AddLiveBots(static_cast<int>(state.range(0)));
    for (int i = 0; i < 600; ++i) level.engine.RunFrame(kDt);
    for (auto _ : state) level.engine.RunFrame(kDt);
    state.counters["live bots"] = level.LiveBots();
}
BENCHMARK(LiveBotsCrowdingTheHero)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(LiveBotsCrowdingTheHero)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The level alone (no live bots), with no dead bots and with 10,000: what the dead ones cost
// by themselves.
void DeadBotsInAQuietLevel(benchmark::State& state) {
    Level level;
    level.AddDeadBots(static_cast<int>(state.range(0)));
    for (auto _ : state) level.engine.RunFrame(kDt);
}
BENCHMARK(DeadBotsInAQuietLevel)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What each hidden dead bot holds. They die a hundred at a time, as bots die over a run, and
// a first hundred goes before the count: what Box2D pools for the live ones (and keeps for
// the next) is then no part of the dead ones' share.
void MemoryPerDeadBot(benchmark::State& state) {
    Level level;
    level.AddDeadBots(100);
    size_t before = 0, after = 0;
    for (auto _ : state) {
        before = HeapInUse();
        for (int i = 0; i < 100; ++i) level.AddDeadBots(100);
        after = HeapInUse();
    }
    state.counters["bytes per dead bot"] = (static_cast<double>(after) - static_cast<double>(before)) / 10000.0;
}
BENCHMARK(MemoryPerDeadBot)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
