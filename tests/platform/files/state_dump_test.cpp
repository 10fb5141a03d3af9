/*
 * Checks the JSON written for an engine's state, both in process and through the built program.
 * The first tests build a small scene from text, dump it and compare fields, key order and exact
 * bytes, with a probe script supplying fields of many kinds. The later ones write a list of timed
 * input events to a temporary directory, run the program headless twice with the same seed and
 * demand equal dump files. The last test also walks every snapshot of a long run, using the type
 * registry to tell which dumped values are references and the level's templates to resolve those
 * that name no live object.
 */
#include "platform/files/state_dump.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/files/scene_file.h"
#include "platform/media/audio.h"
#include "platform/services/store.h"
#include "tests/support/files.h"

namespace br {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Registration lets the scene text below name this type, and the dump reads its values back
// through the same description.
class DumpProbe : public Script {
    BR_SCRIPT(DumpProbe)
    float speed = 0.1f;
    int layer = 0;
    LayerMask mask;
    int mode = 0;
    ObjectRef target;
    Ref<DumpProbe> partner;
    Bindings onHit;
    int hidden = 5;  // private state: not in the dump
    void Hit() {}
    static int counter;
};
int DumpProbe::counter = 0;
// The order of these calls matters: the test compares the script's dump as text, so its keys must
// come out in this order. A member left out here, such as hidden, does not reach the dump.
void DumpProbe::Describe(TypeBuilder<DumpProbe>& t) {
    BR_FIELD(t, speed);
    // Declared as a layer and not as a plain field, so the int reads and writes as a layer name,
    // "Ground" in the test.
    BR_LAYER(t, layer);
    BR_FIELD(t, mask);
    BR_ENUM(t, mode, {"slow", "fast"});
    BR_FIELD(t, target);
    BR_FIELD(t, partner);
    BR_FIELD(t, onHit);
    t.Handler("Hit", &DumpProbe::Hit).Static("counter", &DumpProbe::counter);
}
BR_REGISTER(DumpProbe);

TEST(StateDump, ShowsObjectsFieldsStaticsStoreAndSounds) {
    Engine engine{EngineOptions{}};
    engine.SetScene(LoadSceneFromString(engine, 4, R"({
      "physics": {"layers": ["Ground", "Shot"]},
      "objects": [
        {"name": "A", "tag": "Player", "layer": "Shot", "position": [1, 2, 0], "rotation": [0, 0, 90],
         "components": [
           {"type": "DumpProbe", "layer": "Ground", "mask": ["Shot", "Default"], "mode": "fast",
            "target": "Gone", "partner": "A", "onHit": [{"target": "A", "call": "DumpProbe.Hit"}]},
           {"type": "AudioSource", "clip": "", "pitch": 0.9},
           {"type": "AudioSource", "output": "Music"}
         ],
         "children": [{"name": "Child", "shown": false, "position": [1, 0, 0]}]},
        {"name": "Gone"}
      ]
    })"));
    Scene& scene = engine.CurrentScene();
    // A's target still refers to this object. The dump must then show null for it, and the object
    // itself must be missing from the list.
    scene.Destroy(*scene.Find("Gone"));
    // The static belongs to the process and not to the scene, so the test gives it a known value
    // before dumping.
    DumpProbe::counter = 3;
    engine.Stored().SetInt("Total Score", 7);
    // The byte 0xFF never occurs in UTF-8, and the JSON library's default dump throws on it. This
    // entry proves that the dump's text survives such a value.
    engine.Stored().SetString("NICKNAME", "bad \xff byte");
    engine.RunFrame(1.0f / 60);
    // Get returns the first of A's two sources, the one with pitch 0.9 and no output named. The
    // sound record below therefore shows 0.9 and the group "Effects", not "Music".
    scene.Find("A")->Get<AudioSource>()->PlayOneShot({"boom"});

    const auto s = DumpState(engine, "here", 1);
    EXPECT_EQ(s["label"], "here");
    EXPECT_EQ(s["frame"], 1);
    EXPECT_EQ(s["scene"], 4);
    EXPECT_EQ(s["statics"]["DumpProbe.counter"], 3);
    EXPECT_EQ(s["store"]["Total Score"], 7);

    // Children are listed flat beside their parents, so A and Child make two entries.
    ASSERT_EQ(s["objects"].size(), 2u);  // the destroyed object is gone
    const auto& a = s["objects"][0];
    EXPECT_EQ(a["name"], "A");
    EXPECT_EQ(a["tag"], "Player");
    EXPECT_EQ(a["layer"], "Shot");
    EXPECT_EQ(a["rotation"], nlohmann::ordered_json({0.0, 0.0, 90.0}));
    const auto& p = a["scripts"]["DumpProbe"];
    // Compared as text to pin the key order and the digits: 0.1f widened to double would print as
    // 0.10000000149011612. The mask comes out as Default, Shot although the scene lists Shot
    // first.
    EXPECT_EQ(p.dump(), R"({"speed":0.1,"layer":"Ground","mask":["Default","Shot"],"mode":"fast","target":null,)"
                        R"("partner":"A","onHit":[{"target":"A","call":"DumpProbe.Hit"}]})");
    EXPECT_EQ(a["components"]["AudioSource"]["pitch"], 0.9);
    // A second component of the same type gets "#2" after its type name, since two equal keys
    // could not stand in one JSON object.
    EXPECT_EQ(a["components"]["AudioSource#2"]["output"], "Music");
    const auto& child = s["objects"][1];
    EXPECT_EQ(child["name"], "Child");
    EXPECT_EQ(child["shown"], false);
    // The child sits at (1, 0) under a parent turned 90 degrees: the turn makes that (0, 1), and
    // the parent's (1, 2) added gives (1, 3).
    EXPECT_EQ(child["position"], nlohmann::ordered_json({1.0, 3.0, 0.0}));  // world, after the parent's turn

    ASSERT_EQ(s["audio"].size(), 1u);
    EXPECT_EQ(s["audio"][0].dump(), R"({"frame":0,"clip":"boom","pitch":0.9,"group":"Effects","source":"A"})");

    // Text that is not UTF-8 still gives a dump.
    const std::string text = DumpText({s}, s);
    // The bad byte is replaced by U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_NE(text.find("bad \xef\xbf\xbd byte"), std::string::npos);
    EXPECT_TRUE(json::accept(text));

    // Snapshots kept as their text give the bytes of the whole document dumped at once:
    // none, one, several, with empty lists and objects and text with line breaks in it.
    nlohmann::ordered_json odd = nlohmann::ordered_json::object();
    // An indented dump still writes an empty object or list as {} or [] on one line, so joining
    // must not open them up.
    odd["empty"] = nlohmann::ordered_json::object();
    odd["none"] = nlohmann::ordered_json::array();
    // JSON escapes line breaks inside strings, so a raw newline in a kept text is layout and can
    // be indented anew without changing a value.
    odd["lines"] = "one\ntwo\r\n";
    odd["nested"] = {{"list", {1, {{"deep", {2, 3}}}}}};
    const std::vector<std::vector<nlohmann::ordered_json>> sets = {{}, {s}, {s, odd, s}};
    for (const auto& snapshots : sets) {
        SCOPED_TRACE(snapshots.size());
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        doc["snapshots"] = snapshots;
        doc["final"] = odd;
        // The reference text: one space of indent for each level and a newline at the end. The
        // replace handler is needed because s holds the bad byte.
        const std::string whole = doc.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        std::vector<std::string> texts;
        for (const auto& one : snapshots) texts.push_back(StateText(one));
        EXPECT_EQ(JoinDumpText(texts, odd), whole);
    }
}

TEST(StateDump, FloatsAreWrittenInTheirShortestExactForm) {
    // Casting back to float must give the very same float, so nothing is lost by the shorter
    // digits.
    for (float f : {0.1f, 1.0f / 3, 2.5f, -7.0f, 1e-8f, 123456.78f}) EXPECT_EQ(static_cast<float>(TidyFloat(f)), f);
    EXPECT_EQ(TidyFloat(0.1f), 0.1);
    // The sign of a negative zero is dropped; the library would otherwise print "-0.0".
    EXPECT_EQ(json(TidyFloat(-0.0f)).dump(), "0.0");
}

using brtest::Slurp;

TEST(StateDump, TwoIdenticalRunsGiveTheSameBytes) {
    const brtest::TempDir tmp{"dump"};
    const fs::path& dir = tmp.path;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program reads it.
    std::ofstream(dir / "events.json") << R"([
      {"frame": 0, "call": "HEROSCRIPT.RightButtonDown"},
      {"frame": 20, "call": "HEROSCRIPT.OnClickJump"},
      {"frame": 50, "snapshot": "mid-jump"},
      {"frame": 90, "call": "HEROSCRIPT.Stop"},
      {"frame": 100, "store": {"NICKNAME": "Replay"}}
    ])";
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        // Each run has its own data directory, so nothing the first leaves there can alter the
        // second.
        const fs::path data = dir / ("data" + std::to_string(run));
        const fs::path out = dir / ("dump" + std::to_string(run) + ".json");
        const std::string cmd = std::string(BR_BINARY) + " --headless --scene 1 --frames 150 --seed 5 --input " +
                                (dir / "events.json").string() + " --data-dir " + data.string() + " --dump " +
                                out.string() + " 2>" + (dir / "stderr").string();
        const int status = std::system(cmd.c_str());
        // system returns a wait status, so the exit must be checked as well as its code. The
        // program's stderr is shown when either is wrong.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir / "stderr");
        dumps[run] = Slurp(out);
    }
    // Two empty files would be equal too.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    const json d = json::parse(dumps[0]);
    EXPECT_EQ(d["snapshots"][0]["label"], "mid-jump");
    EXPECT_EQ(d["final"]["store"]["NICKNAME"], "Replay");
}

// The paths of every template of the shipped level and their parts: what a reference to a
// template reads as.
std::set<std::string> LevelTemplatePaths() {
    // Declared before the scene so that it is destroyed after it.
    Engine engine{EngineOptions{}};
    std::unique_ptr<Scene> scene = LoadSceneFiles(engine, BR_SOURCE_DIR "/assets", 1);
    std::set<std::string> paths;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        paths.insert(o.Path());
        for (const auto& c : o.Children()) walk(*c);
    };
    for (const auto& t : scene->Templates()) walk(*t);
    return paths;
}

// Every reference value held by the state's scripts and components, by the registry's field kinds.
std::vector<std::string> References(const json& state) {
    std::vector<std::string> out;
    auto add = [&](const json& v) {
        // A reference to nothing is null in the dump and is skipped.
        if (v.is_string()) out.push_back(v.get<std::string>());
    };
    for (const json& o : state["objects"])
        for (const char* part : {"scripts", "components"})
            for (const auto& [type, fields] : o[part].items()) {
                // Cuts the number from a repeated type, "AudioSource#2" to "AudioSource". Without
                // a '#', find gives npos and substr keeps the whole name.
                const TypeInfo* t = Registry::Get().Find(type.substr(0, type.find('#')));
                if (!t) {
                    ADD_FAILURE() << "unknown type " << type;
                    continue;
                }
                for (const FieldInfo& f : t->fields) {
                    // The JSON is const here, where operator[] requires the key to exist, so the
                    // dump must write every field the registry lists for the type.
                    const json& v = fields[f.name];
                    switch (f.kind) {
                        case FieldKind::Object:
                        case FieldKind::ComponentRef:
                            add(v);
                            break;
                        case FieldKind::ObjectList:
                        case FieldKind::ComponentList:
                            for (const json& e : v) add(e);
                            break;
                        case FieldKind::BindingList:
                            for (const json& b : v) add(b["target"]);
                            break;
                        // Other kinds, such as layers and enums, can be strings as well, so the
                        // kind decides and not the JSON type.
                        default:
                            break;
                    }
                }
            }
    return out;
}

TEST(StateDump, EveryObjectOfALevelRunHasAPathOfItsOwn) {
    // The hero runs to and fro, jumps and fires a minigun that does not run dry, while the
    // spawners send their bots and coins.
    json events = json::array({{{"frame", 1}, {"set", "HEROSCRIPT.currentHealth"}, {"value", 1000000}},
                               {{"frame", 1}, {"set", "HEROSCRIPT.GetGUN6"}, {"value", true}},
                               {{"frame", 1}, {"set", "GUN6.currentAmmo"}, {"value", 1000000}}});
    for (int f = 2; f < 3000; f += 12) events.push_back({{"frame", f}, {"click", "firebtn"}});
    for (int f = 2; f < 3000; f += 90) events.push_back({{"frame", f}, {"click", "jumpbtn"}});
    // One round takes 240 frames: right for 60, rest for 60, left for 60, rest for 60. The last
    // round starts at 2642 and lets go at 2822, so no button is still held when the run ends at
    // 3000.
    for (int f = 2; f < 2800; f += 240) {
        events.push_back({{"frame", f}, {"down", "rightbtn"}});
        events.push_back({{"frame", f + 60}, {"up", "rightbtn"}});
        events.push_back({{"frame", f + 120}, {"down", "leftbtn"}});
        events.push_back({{"frame", f + 180}, {"up", "leftbtn"}});
    }
    // Snapshots at 150 to 2850 make 19 states; the final one is added below as the twentieth.
    for (int f = 150; f < 3000; f += 150) events.push_back({{"frame", f}, {"snapshot", "f" + std::to_string(f)}});

    const brtest::TempDir tmp{"paths"};

    const fs::path& dir = tmp.path;
    std::ofstream(dir / "events.json") << events.dump();
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path out = dir / ("dump" + std::to_string(run) + ".json");
        const std::string cmd = std::string(BR_BINARY) + " --headless --scene 1 --frames 3000 --seed 3 --input " +
                                (dir / "events.json").string() + " --data-dir " + (dir / "data").string() + " --dump " +
                                out.string() + " 2>" + (dir / "stderr").string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir / "stderr");
        dumps[run] = Slurp(out);
        // Both runs use the same data path, so it is emptied for the second to start like the
        // first.
        fs::remove_all(dir / "data");
    }
    EXPECT_EQ(dumps[0], dumps[1]);

    const std::set<std::string> templates = LevelTemplatePaths();
    const json d = json::parse(dumps[0]);
    std::vector<json> states(d["snapshots"].begin(), d["snapshots"].end());
    states.push_back(d["final"]);
    std::set<std::string> copies;  // spawned copies' parts seen over the run
    int intoCopies = 0;            // references that name a part of a copy
    for (const json& s : states) {
        SCOPED_TRACE(s["label"].get<std::string>());
        std::set<std::string> paths;
        for (const json& o : s["objects"]) {
            const std::string path = o["path"];
            // insert reports false for a path already seen in this state, which means two objects
            // share it.
            EXPECT_TRUE(paths.insert(path).second) << "two objects at " << path;
            const size_t slash = path.rfind('/');
            // Parents come first, and the last name of the path is the object's name.
            if (slash != std::string::npos) {
                // The set holds only the paths met so far, so this checks the order as well as the
                // parent's presence.
                EXPECT_TRUE(paths.count(path.substr(0, slash))) << path;
            }
            // For a root object slash is npos, and npos + 1 wraps to 0, so the whole path is
            // taken.
            const std::string last = path.substr(slash + 1);
            // "BasicBot#3" must belong to an object named "BasicBot": the number is part of the
            // path only.
            EXPECT_EQ(last.substr(0, last.find('#')), o["name"]) << path;
            if (path.find('#') != std::string::npos) copies.insert(path);
        }
        for (const std::string& r : References(s)) {
            // Templates are not among the state's objects, so a reference may name one of them
            // instead.
            EXPECT_TRUE(paths.count(r) || templates.count(r)) << "a reference to " << r;
            intoCopies += r.find('#') != std::string::npos;
        }
    }
    // This and the next two checks keep the loop above from passing on a run in which nothing was
    // spawned.
    EXPECT_GT(copies.size(), 50u);  // bots with their parts, shots, coins, effects
    EXPECT_TRUE(copies.count("BasicBot#3/feeler"));
    EXPECT_GT(intoCopies, 0);
}

}  // namespace
}  // namespace br
