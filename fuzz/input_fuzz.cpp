// Fuzzing the input-file reader: an input file in, its events played into a small scene
// with bodies, colliders, a button and a switch. A bad file or event must end in one
// UsageError; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/program/runner.h"

namespace {

const char* const kScene = R"({
  "physics": {"layers": ["Default", "Ground"]},
  "objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -1, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1]}]},
    {"name": "Crate", "position": [0, 2, 0],
     "components": [{"type": "RigidBody", "mass": 2}, {"type": "BoxCollider", "size": [1, 1]}]},
    {"name": "Ball", "position": [2, 3, 0],
     "components": [{"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5, "isTrigger": true}]},
    {"name": "Panel", "children": [
      {"name": "Button", "components": [{"type": "Button"}]},
      {"name": "Switch", "components": [{"type": "Toggle"}]},
      {"name": "Field", "components": [{"type": "TextInput"}]}]}
  ]
})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<br::InputEvent> events;
    try {
        events = br::ParseInput(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const br::UsageError&) {
        return 0;
    }
    br::Engine engine(br::EngineOptions{});
    engine.reporter = [](const std::string&) {};
    engine.SetSceneFactory([](br::Engine& e, int n) { return br::LoadSceneFromString(e, n, kScene); });
    engine.LoadSceneNow(1);
    br::InputPlayer player(std::move(events));
    engine.SetHooks(&player);
    try {
        for (int frame = 0; frame < 4; ++frame) engine.RunFrame(1.0f / 60);
    } catch (const br::UsageError&) {
    } catch (const br::SceneFileError&) {
    }
    engine.SetHooks(nullptr);
    return 0;
}
