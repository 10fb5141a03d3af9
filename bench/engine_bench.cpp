// Engine costs that the game leans on: a frame must not pay for hidden objects, finding by
// tag is an index lookup, and a stored-value read is a memory lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/services/store.h"

namespace {

// A small script, like a bot's: a little work every frame and physics tick.
class BenchTicker : public br::Script {
    BR_SCRIPT(BenchTicker)
    float speed = 1;
    float travelled = 0;
    void FrameTick() override { travelled += speed * FrameTime(); }
    void PhysicsTick() override { travelled += 0.001f; }
};
void BenchTicker::Describe(br::TypeBuilder<BenchTicker>& t) { BR_FIELD(t, speed); }
BR_REGISTER(BenchTicker);

struct BenchWorld {
    br::Engine engine{br::EngineOptions{}};
    BenchWorld() {
        engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
        engine.LoadSceneNow(0);
    }
    br::Scene& Scene() { return engine.CurrentScene(); }
    br::SceneObject& Add(const std::string& name, bool shown, const char* tag = "Untagged") {
        br::SceneObject& o = Scene().CreateObject(name);
        o.SetTag(tag);
        o.Add<BenchTicker>();
        o.SetShown(shown);
        return o;
    }
};

// 100 shown scripts plus range(0) hidden ones: the frame cost must stay flat.
void BM_FrameWithHiddenObjects(benchmark::State& state) {
    BenchWorld w;
    for (int i = 0; i < 100; ++i) w.Add("shown" + std::to_string(i), true);
    for (int i = 0; i < state.range(0); ++i) w.Add("hidden" + std::to_string(i), false);
    w.engine.RunFrame(1.0f / 60);
    for (auto _ : state) w.engine.RunFrame(1.0f / 60);
    state.counters["ticking"] = static_cast<double>(w.Scene().TickingScripts());
}
BENCHMARK(BM_FrameWithHiddenObjects)->Arg(0)->Arg(10000);

// One "Player" among range(0) shown "BOT" objects.
void BM_FindWithTag(benchmark::State& state) {
    BenchWorld w;
    for (int i = 0; i < state.range(0); ++i) w.Add("bot" + std::to_string(i), true, "BOT");
    w.Add("hero", true, "Player");
    for (auto _ : state) benchmark::DoNotOptimize(w.Scene().FindWithTag("Player"));
}
BENCHMARK(BM_FindWithTag)->Arg(0)->Arg(10000);

void BM_StoredIntRead(benchmark::State& state) {
    br::Store store("");
    for (const char* k : {"Total Score", "isShipGunSold", "BUTTONS", "MusicEnabled", "SoundEffectsEnabled"})
        store.SetInt(k, 7);
    store.SetString("NICKNAME", "Ann");
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Total Score"));
}
BENCHMARK(BM_StoredIntRead);

void BM_StoredStringRead(benchmark::State& state) {
    br::Store store("");
    store.SetString("NICKNAME", "Ann");
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("NICKNAME"));
}
BENCHMARK(BM_StoredStringRead);

}  // namespace
