// platform/files/: the files the program reads and writes: scene files (this file), the state
// dump, and recordings of a session as input files. Uses common/, services/, core/ and
// physics/ (its limits).
//
// Scene files: the JSON form of a scene (docs/scene-files.md). Scene N is
// assets/scenes/N.json plus every assets/scenes/N/*.json, in file-name order. Everything is
// built first and references are resolved last, so a file may name objects of another.
//
// A broken file stops the load with one SceneFileError whose message names the file, the
// place in it (a JSON pointer) and the problem; nothing is silently defaulted.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace br {

class Engine;
class Scene;
class SceneObject;
class Component;
struct FieldInfo;
struct PhysicsSettings;

class SceneFileError : public std::runtime_error {
public:
    explicit SceneFileError(const std::string& what) : std::runtime_error(what) {}
};

// One file of a scene: its name (for messages) and its text.
struct SceneSource {
    std::string file;
    std::string text;
};

// Reads scene `number` from assetsDir/scenes.
std::unique_ptr<Scene> LoadSceneFiles(Engine& engine, const std::string& assetsDir, int number);

// Builds a scene from files already in memory; the first one is the main file. With an
// empty assetsDir, sprite and sound names are not checked against the disk.
std::unique_ptr<Scene> LoadSceneSources(Engine& engine, int number, const std::vector<SceneSource>& sources,
                                        const std::string& assetsDir = "");
std::unique_ptr<Scene> LoadSceneFromString(Engine& engine, int number, std::string_view json,
                                           const std::string& fileName = "scene.json",
                                           const std::string& assetsDir = "");

// Makes the engine read its scenes from assetsDir/scenes.
void InstallSceneFiles(Engine& engine, const std::string& assetsDir);

// Setting one public field the way scene data does, outside a scene file (input events).
struct FieldValueContext {
    const PhysicsSettings* physics = nullptr;  // layer names
    std::string assetsDir;                     // empty: asset names are not checked
    // Finds the object a reference names; returns null and says why in `problem`.
    std::function<SceneObject*(const std::string& name, std::string& problem)> findObject;
};
// Returns "" when the field was set, else the problem. `where` gets the place inside the
// value as a JSON pointer suffix ("/2/target"), empty when the value as a whole is wrong.
std::string SetFieldFromJson(Component& component, const FieldInfo& field, const nlohmann::json& value,
                             const FieldValueContext& context, std::string* where = nullptr);

// Finds an object by its exact path as the state dump writes it ("BasicBot#17/feeler"), else
// by name or by a path of names ending in it ("Panel/Button"), among the scene's objects,
// then its templates. Several matches: the first shown one in tree order, else the first.
// Null when nothing matches.
SceneObject* FindObjectByPath(const Scene& scene, std::string_view nameOrPath);

}  // namespace br
