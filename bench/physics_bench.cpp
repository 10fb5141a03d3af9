// What the engine costs on top of Box2D: N dynamic bodies, each on an object with a small
// script, fall onto a ground and settle. One run of the engine's whole frames against a
// bare Box2D world stepping the same bodies from the same start, timed in the same
// iteration; the ratio is the counter to watch.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/physics/physics.h"

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame
constexpr int kFrames = 150;     // three seconds: the fall, the landing and the settling
constexpr int kRows = 10;
constexpr float kSpacing = 1.5f;
constexpr float kBox = 1.0f;

// A small script of the kind every bot carries: reads its body each physics step and
// counts its contacts.
class Faller : public br::Script {
    BR_SCRIPT(Faller)
    int landings = 0;
    float lowest = 0;
    void OnActivate() override { rb = Own<br::RigidBody>(); }
    void PhysicsTick() override { lowest = std::min(lowest, rb->Velocity().y); }
    void OnCollisionBegin(br::SceneObject&) override { ++landings; }

private:
    br::Ref<br::RigidBody> rb;
};
void Faller::Describe(br::TypeBuilder<Faller>& t) { BR_FIELD(t, landings); }
BR_REGISTER(Faller);

br::Vec2 Place(int i, int n) {
    const int columns = (n + kRows - 1) / kRows;
    const int col = i % columns, row = i / columns;
    return {(col - columns / 2) * kSpacing, 1.0f + row * kSpacing};
}
float GroundWidth(int n) { return ((n + kRows - 1) / kRows + 4) * kSpacing; }

std::unique_ptr<br::Scene> MakeScene(br::Engine& e, int number, int n) {
    auto s = std::make_unique<br::Scene>(e, number);
    br::SceneObject& ground = s->CreateObject("ground");
    ground.SetPosition({0, -0.5f, 0});
    ground.Add<br::BoxCollider>().size = {GroundWidth(n), 1};
    for (int i = 0; i < n; ++i) {
        br::SceneObject& o = s->CreateObject("faller");
        const br::Vec2 p = Place(i, n);
        o.SetPosition({p.x, p.y, 0});
        o.Add<br::RigidBody>();
        o.Add<br::BoxCollider>().size = {kBox, kBox};
        o.Add<Faller>();
    }
    return s;
}

// The same bodies in a world of their own, as the engine's physics sets them up.
std::unique_ptr<b2World> MakeBareWorld(int n) {
    auto w = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    b2BodyDef gd;
    gd.position.Set(0, -0.5f);
    b2PolygonShape gs;
    gs.SetAsBox(GroundWidth(n) / 2, 0.5f);
    b2FixtureDef gf;
    gf.shape = &gs;
    gf.friction = 0.4f;
    w->CreateBody(&gd)->CreateFixture(&gf);
    b2PolygonShape box;
    box.SetAsBox(kBox / 2, kBox / 2);
    for (int i = 0; i < n; ++i) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        const br::Vec2 p = Place(i, n);
        bd.position.Set(p.x, p.y);
        b2Body* b = w->CreateBody(&bd);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.friction = 0.4f;
        b->CreateFixture(&fd);
    }
    return w;
}

// The two sides of a comparison, not inlined, so that callgrind can count each alone
// (tools/callgrind-split.py --collect '*RestingEngineFrame*', then '*RestingBareStep*').
[[gnu::noinline]] void RestingEngineFrame(br::Engine& engine) { engine.RunFrame(kFrame); }
[[gnu::noinline]] void RestingBareStep(b2World& world) { world.Step(kFrame, 8, 3); }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_EngineFrameAgainstBareBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    br::Engine engine{br::EngineOptions{}};
    engine.SetSceneFactory([n](br::Engine& e, int number) { return MakeScene(e, number, n); });
    double engineTime = 0, bareTime = 0;
    for (auto _ : state) {
        engine.LoadSceneNow(0);
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) engine.RunFrame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();

        auto world = MakeBareWorld(n);
        const auto t2 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) world->Step(kFrame, 8, 3);
        const auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(world->GetBodyList()->GetPosition());

        engineTime += Seconds(t1 - t0);
        bareTime += Seconds(t3 - t2);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["engine_us_per_frame"] = engineTime / frames * 1e6;
    state.counters["box2d_us_per_frame"] = bareTime / frames * 1e6;
    state.counters["ratio"] = engineTime / bareTime;
}
BENCHMARK(BM_EngineFrameAgainstBareBox2D)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same bodies once they have come to rest, one frame against one step: Box2D has
// little left to do, so the scripts' ticks and the engine's bookkeeping weigh more.
void BM_RestingEngineFrameAgainstBareBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr int kSettle = 250;
    br::Engine engine{br::EngineOptions{}};
    engine.SetSceneFactory([n](br::Engine& e, int number) { return MakeScene(e, number, n); });
    engine.LoadSceneNow(0);
    auto world = MakeBareWorld(n);
    for (int f = 0; f < kSettle; ++f) {
        engine.RunFrame(kFrame);
        world->Step(kFrame, 8, 3);
    }
    double engineTime = 0, bareTime = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RestingEngineFrame(engine);
        const auto t1 = std::chrono::steady_clock::now();
        RestingBareStep(*world);
        const auto t2 = std::chrono::steady_clock::now();
        engineTime += Seconds(t1 - t0);
        bareTime += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_us_per_frame"] = engineTime / frames * 1e6;
    state.counters["box2d_us_per_frame"] = bareTime / frames * 1e6;
    state.counters["ratio"] = engineTime / bareTime;
}
BENCHMARK(BM_RestingEngineFrameAgainstBareBox2D)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
