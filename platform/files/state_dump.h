// The state dump: what a headless run leaves behind for tests and replays. A STATE is
//   {"label", "frame", "gameTime", "timeScale", "scene",
//    "statics": {"Class.field": n}, "store": {key: value},
//    "objects": [{"name", "path", "tag", "layer", "shown", "position", "rotation",
//                 "scripts": {"Class": {field: value}}, "components": {"Type": {field: value}}}],
//    "audio": [{"frame", "clip", "pitch", "group", "source"}],
//    "ads": {"supported", "initialisations": [{"frame", "gameId", "testMode"}],
//            "banner": {"state": "none"|"shown"|"hidden"|"destroyed", "placement", "position"},
//            "shows": [{"frame", "placement", "resultHandler", "result"}]},
//    "mixer": {"Music": dB, "Effects": dB}, "opened": [web address...]}
// and a dump is {"snapshots": [STATE...], "final": STATE}.
//
// Names repeat ("TankBody" in every tank, "feeler" on every bot); a "path" does not: it is the
// object's names from the root down ("FuelTanks/RedTankA/TankBody"), and a spawned copy's
// root carries its number ("BasicBot#17", "BasicBot#17/feeler"). References, bindings and
// the source of a sound are written as paths, and input events take them wherever they name
// an object.
//
// The same run gives the same bytes: keys keep a fixed order, statics and stored keys are
// sorted, objects come in tree order, and floats are written in their shortest exact form
// (rotations to a thousandth of a degree).
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace br {

class Engine;
class Component;
struct FieldInfo;
struct PhysicsSettings;

// `frame` is the index of the frame the state belongs to: the number of frames run before it.
nlohmann::ordered_json DumpState(Engine& engine, const std::string& label, long long frame);

// One public field as the dump writes it: references as the referenced object's path (or
// null), layers and enums by name, colours as [r, g, b, a].
nlohmann::ordered_json DumpField(const Component& component, const FieldInfo& field, const PhysicsSettings& physics);

// The whole dump as text, ending in a newline.
std::string DumpText(const std::vector<nlohmann::ordered_json>& snapshots, const nlohmann::ordered_json& final);
// One state as a dump writes it on its own; the dump made of such texts has the same bytes
// as the one made of the states themselves.
std::string StateText(const nlohmann::ordered_json& state);
std::string JoinDumpText(const std::vector<std::string>& snapshotTexts, const nlohmann::ordered_json& final);
// The same, written straight to a stream (a long run's snapshots are not copied once more).
void WriteDump(std::ostream& out, const std::vector<std::string>& snapshotTexts, const nlohmann::ordered_json& final);

// A float in its shortest form that reads back as the same float (-0 becomes 0).
double TidyFloat(float value);

}  // namespace br
