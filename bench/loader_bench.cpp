// Loading grows with the scene: the shipped level plus range(0) extra objects must load in
// time linear in the objects (20,000 extra well under a second), and the state dump must
// be linear in the stored keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/files/scene_file.h"
#include "platform/files/state_dump.h"
#include "platform/services/store.h"

namespace {

namespace fs = std::filesystem;

// A reference by name, as the level's scripts hold them.
class BenchLink : public br::Script {
    BR_SCRIPT(BenchLink)
    br::ObjectRef target;
};
void BenchLink::Describe(br::TypeBuilder<BenchLink>& t) { BR_FIELD(t, target); }
BR_REGISTER(BenchLink);

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The level's own files, then a part of n crates: a body and a box each, and a reference
// by name to the crate before it.
std::vector<br::SceneSource> LevelWithCrates(int n) {
    const fs::path dir = fs::path(BR_SOURCE_DIR) / "assets/scenes";
    std::vector<br::SceneSource> sources{{"1.json", Slurp(dir / "1.json")}};
    std::vector<fs::path> parts;
    for (const auto& e : fs::directory_iterator(dir / "1")) parts.push_back(e.path());
    std::sort(parts.begin(), parts.end());
    for (const auto& p : parts) sources.push_back({p.filename().string(), Slurp(p)});
    std::string crates = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        const std::string name = "Crate" + std::to_string(i);
        crates += (i ? "," : "") + std::string(R"({"name": ")") + name + R"(", "position": [)" +
                  std::to_string(100 + i % 500) + ", " + std::to_string(5 + i / 500) +
                  R"(, 0], "components": [{"type": "RigidBody", "mass": 1}, {"type": "BoxCollider", "size": [0.5, 0.5]})";
        if (i > 0) crates += R"(, {"type": "BenchLink", "target": "Crate)" + std::to_string(i - 1) + R"("})";
        crates += "]}";
    }
    crates += "]}";
    sources.push_back({"crates.json", crates});
    return sources;
}

void BM_LoadLevelWithExtraObjects(benchmark::State& state) {
    const std::vector<br::SceneSource> sources = LevelWithCrates(static_cast<int>(state.range(0)));
    br::Engine engine{br::EngineOptions{}};
    for (auto _ : state) {
        auto scene = br::LoadSceneSources(engine, 1, sources);
        engine.SetScene(std::move(scene));  // started too: bodies and fixtures made
    }
}
BENCHMARK(BM_LoadLevelWithExtraObjects)->Arg(0)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DumpWithStoredKeys(benchmark::State& state) {
    br::Engine engine{br::EngineOptions{}};
    engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
    engine.LoadSceneNow(0);
    for (int i = 0; i < state.range(0); ++i) engine.Stored().SetInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(br::DumpText({}, br::DumpState(engine, "final", 0)));
}
BENCHMARK(BM_DumpWithStoredKeys)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
