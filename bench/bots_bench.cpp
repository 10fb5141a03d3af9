// Frame cost of the level with many bots, and what the dead ones cost: dead bots stay in the
// scene, hidden, until the level ends, so a long run piles them up.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <string>

#include "enemies/BOT.h"
#include "hero/HEROSCRIPT.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/scene_file.h"

namespace {

const std::string kAssets = (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
constexpr float kDt = 1.0f / 60;

br::EngineOptions Options() {
    br::EngineOptions o;
    o.assetsDir = kAssets;
    o.seed = 7;
    return o;
}

// Scene 1 with the spawners off, a hero whom bots cannot kill, and a given number of live
// basic bots around him and dead ones hidden away.
class Level {
public:
    Level(int liveBots, int deadBots) : engine(Options()) {
        engine.SetScene(br::LoadSceneFiles(engine, kAssets, 1));
        scene = &engine.CurrentScene();
        // The bots in play are the ones put here.
        if (br::SceneObject* spawners = scene->Find("Spawners")) spawners->SetShown(false);
        hero = scene->FindWithTag("Player");
        if (auto* h = hero->Get<HEROSCRIPT>()) h->maxHealth = 0;  // bots are harmless
        engine.RunFrame(kDt);
        AddDeadBots(deadBots);
        AddLiveBots(liveBots);
        for (int i = 0; i < 10; ++i) engine.RunFrame(kDt);
    }

    void AddDeadBots(int n) {
        std::vector<BOT*> bots = Spawn(n, 0);
        engine.RunFrame(kDt);  // activation
        for (BOT* b : bots) b->Die();
        // Let the death effects play out, so that only the bodies remain.
        for (int i = 0; i < 60; ++i) engine.RunFrame(kDt);
    }
    void AddLiveBots(int n) { Spawn(n, 8); }

    br::Engine engine;
    br::Scene* scene = nullptr;
    br::SceneObject* hero = nullptr;

private:
    std::vector<BOT*> Spawn(int n, float spread) {
        const br::SceneObject* bot = scene->FindTemplate("BasicBot");
        const br::Vec3 at = hero->Position();
        std::vector<BOT*> out;
        br::Random rng(11);
        for (int i = 0; i < n; ++i) {
            const br::Vec3 p{at.x + rng.Range(-spread, spread), at.y + 1 + rng.Range(0.0f, spread / 4), 0};
            out.push_back(scene->Spawn(*bot, p, br::Quat::Identity())->Get<BOT>());
        }
        return out;
    }
};

void LiveBotsHoming(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), 0);
    for (auto _ : state) level.engine.RunFrame(kDt);
    state.counters["ticking scripts"] = static_cast<double>(level.scene->TickingScripts());
}
BENCHMARK(LiveBotsHoming)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 100 live bots, with and without 10,000 dead ones in the scene.
void DeadBotsInTheScene(benchmark::State& state) {
    Level level(100, static_cast<int>(state.range(0)));
    for (auto _ : state) level.engine.RunFrame(kDt);
}
BENCHMARK(DeadBotsInTheScene)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

void MemoryPerDeadBot(benchmark::State& state) {
    Level level(0, 0);
    size_t before = 0, after = 0;
    for (auto _ : state) {
        before = mallinfo2().uordblks;
        level.AddDeadBots(10000);
        after = mallinfo2().uordblks;
    }
    state.counters["bytes per dead bot"] = static_cast<double>(after - before) / 10000.0;
}
BENCHMARK(MemoryPerDeadBot)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
