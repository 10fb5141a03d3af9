// What a snapshot of the level costs to keep until the dump is written: as the text it
// takes in the dump (how the input player keeps it) against the tree the dump is made from.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/heap.h"
#include "platform/core/engine.h"
#include "platform/files/scene_file.h"
#include "platform/files/state_dump.h"
#include "platform/program/runner.h"

namespace {

const std::string kAssets = (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
constexpr int kSnapshots = 50;

// The level after two seconds of play, with a snapshot asked for in each of the next frames.
struct SnapshotRun {
    br::Engine engine{[] {
        br::EngineOptions o;
        o.assetsDir = kAssets;
        o.headless = true;
        o.keepRecords = true;  // a dump is asked for
        return o;
    }()};
    br::InputPlayer player{br::ParseInput(Events(), "snapshots")};

    static std::string Events() {
        std::string text = "[";
        for (int i = 0; i < kSnapshots; ++i)
            text += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(120 + i) + R"(, "snapshot": "s"})";
        return text + "]";
    }
    SnapshotRun() {
        br::InstallSceneFiles(engine, kAssets);
        engine.LoadSceneNow(1);
        engine.SetHooks(&player);
        for (int i = 0; i < 120; ++i) engine.RunFrame(1.0f / 60);
    }
    ~SnapshotRun() { engine.SetHooks(nullptr); }
};

// The heap that the 50 frames of snapshots take, less what the same frames take without
// them (the level grows as it plays).
double FramesHeap(SnapshotRun& run) {
    const size_t before = HeapInUse();
    for (int i = 0; i < kSnapshots; ++i) run.engine.RunFrame(1.0f / 60);
    return static_cast<double>(HeapInUse()) - static_cast<double>(before);
}

void SnapshotMemory(benchmark::State& state) {
    double kept = 0, tree = 0, dump = 0;
    for (auto _ : state) {
        SnapshotRun plain;
        plain.player.keepSnapshots = false;
        const double without = FramesHeap(plain);
        SnapshotRun run;
        kept = FramesHeap(run) - without;
        // The same states held as trees.
        std::vector<nlohmann::ordered_json> trees;
        const size_t beforeTrees = HeapInUse();
        for (int i = 0; i < kSnapshots; ++i) trees.push_back(br::DumpState(run.engine, "s", 170));
        tree = static_cast<double>(HeapInUse()) - static_cast<double>(beforeTrees);
        dump = 0;
        for (const std::string& t : run.player.SnapshotTexts()) dump += static_cast<double>(t.size());
    }
    state.counters["dump bytes per snapshot"] = dump / kSnapshots;
    state.counters["heap per snapshot kept"] = kept / kSnapshots;
    state.counters["heap per snapshot as a tree"] = tree / kSnapshots;
}
BENCHMARK(SnapshotMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
