// Fuzzing the scene-file loader: a scene file in, a few frames of play. Any broken file
// must end in one SceneFileError; nothing may crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    br::Engine engine(br::EngineOptions{});  // headless, stored values in memory only
    engine.reporter = [](const std::string&) {};
    // A button in the fuzzed scene may ask for another scene: an empty one.
    engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
    std::unique_ptr<br::Scene> scene;
    try {
        scene = br::LoadSceneFromString(engine, 1, std::string_view(reinterpret_cast<const char*>(data), size),
                                        "fuzz.json");
    } catch (const br::SceneFileError&) {
        return 0;
    }
    try {
        engine.SetScene(std::move(scene));
        for (int frame = 0; frame < 4; ++frame) engine.RunFrame(1.0f / 60);
    } catch (const br::SceneFileError&) {
        // a scene load asked for during play that failed: reported, not a crash
    }
    return 0;
}
