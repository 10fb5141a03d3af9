// The automatic player as `botrush --headless --autoplay` runs it, in process: two hours of
// play (432,000 frames at 1/60 s) from the title, through runs, deaths, videos and the shop,
// and what one look at the on-screen layout costs it, built afresh as it once was on every
// look, against the layout kept between widget changes. "frames/s" is the figure to watch.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/AutoPlayer.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/desktop/canvas_layout.h"
#include "platform/desktop/screen_input.h"
#include "platform/desktop/view.h"
#include "platform/files/scene_file.h"
#include "platform/program/runner.h"

namespace {

const std::string kAssets = BR_SOURCE_DIR "/assets";
constexpr float kDt = 1.0f / 60;
constexpr long long kTwoHours = 2 * 60 * 3600;

// The engine and the player, hooked up as the runner hooks them (a store in memory).
struct AutoplayRun : br::FrameHooks {
    br::Engine engine{[] {
        br::EngineOptions o;
        o.assetsDir = kAssets;
        o.seed = 1;
        o.headless = true;
        o.keepRecords = false;
        return o;
    }()};
    std::unique_ptr<br::AutoPlayer> player = game::MakeAutoPlayer(1);
    br::ScreenInput screen;

    AutoplayRun() {
        ScoreScript::coinsValue = KillsScript::killsValue = TotalCoinsValue::totalCoins = 0;
        br::InstallSceneFiles(engine, kAssets);
        engine.LoadSceneNow(0);
        engine.SetHooks(this);
    }
    ~AutoplayRun() override { engine.SetHooks(nullptr); }
    void Input(br::Engine& e) override {
        screen.BeginFrame();
        player->Input(e, screen);
    }
    void SceneChanged(br::Engine& e) override {
        screen.Reset();
        player->SceneChanged(e);
    }
    void Run(long long frames) {
        for (long long i = 0; i < frames; ++i) engine.RunFrame(kDt);
    }
};

void AutoplayTwoHours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<AutoplayRun>();
        state.ResumeTiming();
        run->Run(kTwoHours);
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(kTwoHours * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AutoplayTwoHours)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A level some minutes into play: bots, shots and coins about, the hero's armour bar shown.
struct LevelInPlay : AutoplayRun {
    LevelInPlay() {
        for (int i = 0; i < 200000 && !(engine.CurrentScene().Number() == 1 && engine.FrameNumber() > 20000); ++i)
            engine.RunFrame(kDt);
        engine.SetHooks(nullptr);
        if (br::SceneObject* bar = engine.CurrentScene().Find("HealthCanvas")) bar->SetShown(true);
    }
};

// One look as every look once was: the camera found and every widget placed anew.
void LayoutBuiltEachLook(benchmark::State& state) {
    LevelInPlay level;
    br::CanvasLayout layout;
    const br::Vec2 screen{1280, 720};
    for (auto _ : state) {
        br::View view{{0, 0}, 0, screen.x / 20, screen};
        if (auto v = br::View::OfScene(level.engine.CurrentScene(), screen)) view = *v;
        layout.Build(level.engine.CurrentScene(), screen, &view);
        benchmark::DoNotOptimize(layout.Boxes().data());
    }
    state.counters["boxes"] = static_cast<double>(layout.Boxes().size());
}
BENCHMARK(LayoutBuiltEachLook);

// One look now: the layout kept, the armour bar and the camera followed.
void LayoutKept(benchmark::State& state) {
    LevelInPlay level;
    for (auto _ : state) benchmark::DoNotOptimize(level.screen.Layout(level.engine).Boxes().data());
    state.counters["boxes"] = static_cast<double>(level.screen.Layout(level.engine).Boxes().size());
}
BENCHMARK(LayoutKept);

}  // namespace
