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

// How the frame's cost grows with the bots: the first two seconds of 1,000 bots closing in
// against ten times those of 100. Linear growth gives 1.
void HomingBotsGrowth(benchmark::State& state) {
    double small = 0, large = 0;
    auto run = [](int bots) {
        Level level;
        level.AddLiveBots(bots);
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < 120; ++f) level.engine.RunFrame(kDt);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        small += run(100);
        large += run(1000);
    }
    const double frames = 120.0 * static_cast<double>(state.iterations());
    state.counters["100 bots us per frame"] = small / frames * 1e6;
    state.counters["1000 bots us per frame"] = large / frames * 1e6;
    state.counters["growth over linear"] = large / (10 * small);
}
BENCHMARK(HomingBotsGrowth)->Iterations(5)->Unit(benchmark::kMillisecond);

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
