/*
 * Loads scenes from JSON, both fixture files on disk and strings written in the tests, and checks
 * the objects, field values and references that come out, or the text of the SceneFileError that
 * is thrown. Two scripts registered here give the loader something to fill: LoaderProbe takes
 * fields of many kinds, and SceneHopper asks for another scene from inside a frame. Each test gets
 * an engine of its own, so a scene or clock step set in one does not reach the next. Several tests
 * share fixture scene 3, whose expected values are repeated here and must change together with its
 * files.
 */
#include "platform/files/scene_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/media/ui.h"

namespace br {
namespace {

const std::string kAssets = BR_SOURCE_DIR "/tests/fixtures/assets";

// A script with one public field of each kind the scene data sets.
class LoaderProbe : public Script {
    BR_SCRIPT(LoaderProbe)
    float speed = 1;
    int count = 0;
    bool on = false;
    std::string label;
    Vec3 offset{};
    Color tint{};
    int layer = 0;
    // One bit for each layer, counted from the lowest: bit 1 is the scene's second layer.
    LayerMask mask;
    // Holds the position of the chosen name in the list that Describe gives.
    int mode = 0;
    ImageAsset picture;
    AudioClip sound;
    // May refer to a template as well as to an object in the scene.
    ObjectRef target;
    // Refers to the component, so the object named in the file must carry a LoaderProbe.
    Ref<LoaderProbe> partner;
    std::vector<ObjectRef> list;
    int hits = 0;
    void Hit() { ++hits; }
};
// The scene data can use the names listed here as keys of the component; a misspelt one such as
// "sped" is refused as an unknown field.
void LoaderProbe::Describe(TypeBuilder<LoaderProbe>& t) {
    BR_FIELD(t, speed);
    BR_FIELD(t, count);
    BR_FIELD(t, on);
    BR_FIELD(t, label);
    BR_FIELD(t, offset);
    BR_FIELD(t, tint);
    // count, layer and mode are all plain ints, so the C++ type cannot tell how their JSON is to
    // be read; the macro chosen here does.
    BR_LAYER(t, layer);
    BR_FIELD(t, mask);
    // The order gives the values, "slow" 0 and "fast" 1, and is also the order in which the error
    // message lists them.
    BR_ENUM(t, mode, {"slow", "fast"});
    BR_FIELD(t, picture);
    BR_FIELD(t, sound);
    BR_FIELD(t, target);
    BR_FIELD(t, partner);
    BR_FIELD(t, list);
    // The name that follows the dot in a button's call, as in "LoaderProbe.Hit".
    t.Handler("Hit", &LoaderProbe::Hit);
}
BR_REGISTER(LoaderProbe);

// Asks for scene 1 as soon as it ticks, at once or in the background.
class SceneHopper : public Script {
    BR_SCRIPT(SceneHopper)
    bool background = false;
    // The request is made during a frame, so a scene that fails to load has to report it through
    // RunFrame.
    void FrameTick() override {
        if (background) LoadSceneInBackground(1);
        else LoadScene(1);
    }
};
void SceneHopper::Describe(TypeBuilder<SceneHopper>& t) { BR_FIELD(t, background); }
BR_REGISTER(SceneHopper);

struct LoaderFixture : ::testing::Test {
    Engine engine{EngineOptions{}};
};

TEST_F(LoaderFixture, BuildsTheFixtureSceneAcrossItsFiles) {
    engine.SetScene(LoadSceneFiles(engine, kAssets, 3));
    Scene& scene = engine.CurrentScene();

    const PhysicsSettings& ps = scene.PhysicsConfig();
    // Must hold before going on, because the checks below use positions in this list: Default 0,
    // Ground 1, Player 2, Shot 3.
    ASSERT_EQ(ps.layers, (std::vector<std::string>{"Default", "Ground", "Player", "Shot"}));
    EXPECT_EQ(ps.gravity, Vec2(0, -20));
    // Row a, bit b says whether layers a and b collide. The shift binds tighter than the &, so
    // this reads as (collide[3] >> 3) & 1.
    EXPECT_FALSE(ps.collide[3] >> 3 & 1);  // Shot with Shot
    EXPECT_FALSE(ps.collide[2] >> 3 & 1);  // Player with Shot
    // The same pair as the line above from the other side: both rows must agree.
    EXPECT_FALSE(ps.collide[3] >> 2 & 1);
    EXPECT_TRUE(ps.collide[1] >> 2 & 1);
    // Read from the engine and not from the scene: setting the scene has to carry its physics step
    // over to the clock.
    EXPECT_FLOAT_EQ(engine.GetClock().FixedStep(), 0.01f);

    SceneObject* hero = scene.Find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Tag(), "Player");
    EXPECT_EQ(hero->Layer(), 2);
    EXPECT_EQ(hero->Scale(), Vec3(2, 2, 2));
    const Vec3 hand = hero->FindChild("Hand")->Position();
    EXPECT_NEAR(hand.x, 1, 1e-5);
    EXPECT_NEAR(hand.y, 4, 1e-5);

    const LoaderProbe& p = *hero->Get<LoaderProbe>();
    EXPECT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.count, 3);
    EXPECT_TRUE(p.on);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.offset, Vec3(1, 2, 3));
    // The fourth part is 128 of 255, about 0.502, written as a division so that the exact
    // comparison holds.
    EXPECT_EQ(p.tint, (Color{1, 0, 0, 128.0f / 255}));
    EXPECT_EQ(p.layer, 3);
    // Bits 1 and 2, which are Ground and Player.
    EXPECT_EQ(p.mask.bits, 0b110u);
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.picture.name, "dot");
    EXPECT_EQ(p.sound.name, "beep");
    // The reference leads to the template itself, not to a copy spawned from it.
    EXPECT_EQ(p.target.Get(), scene.FindTemplate("Bullet"));
    // "Button" names two objects; the path picks the one under Panel.
    SceneObject* panelButton = scene.Find("Panel")->FindChild("Button");
    EXPECT_EQ(p.partner.Get(), panelButton->Get<LoaderProbe>());
    ASSERT_EQ(p.list.size(), 2u);
    EXPECT_EQ(p.list[0].Get(), hero);
    // An empty reference keeps its place in the list, which is why the size is 2 and not 1.
    EXPECT_FALSE(p.list[1]);
    // Panel is hidden, yet Find returns it and the reference to the button under it was resolved.
    EXPECT_FALSE(scene.Find("Panel")->Shown());

    // The second file's object refers to the first file's hero.
    SceneObject* rootButton = scene.Roots()[2].get();
    // Confirms that root 2 is still the button; another root placed ahead of it in the files would
    // shift the index.
    EXPECT_EQ(rootButton->Name(), "Button");
    EXPECT_EQ(rootButton->Get<LoaderProbe>()->partner.Get(), hero->Get<LoaderProbe>());

    const Button& button = *panelButton->Get<Button>();
    ASSERT_EQ(button.onClick.size(), 1u);
    EXPECT_EQ(button.onClick[0].target.Get(), hero);
    // The bare handler name, without the "LoaderProbe." that goes before it in the JSON.
    EXPECT_EQ(button.onClick[0].method, "Hit");
}

TEST_F(LoaderFixture, ReferencesInsideATemplatePointIntoTheSpawnedCopy) {
    engine.SetScene(LoadSceneFiles(engine, kAssets, 3));
    Scene& scene = engine.CurrentScene();
    SceneObject& tmpl = *scene.FindTemplate("Bullet");
    // Inside the template, "Tip" is the template's own part, not the scene object "Tip".
    EXPECT_EQ(tmpl.Get<LoaderProbe>()->target.Get(), tmpl.FindChild("Tip"));

    // Spawning has to redirect references that stay within the template; fields copied as they are
    // would still lead to the template's own parts.
    SceneObject* copy = scene.Spawn(tmpl, {5, 0, 0}, Quat::Identity());
    ASSERT_NE(copy, nullptr);
    // Spawning alone does not show the copy.
    EXPECT_FALSE(copy->Shown());
    const LoaderProbe& cp = *copy->Get<LoaderProbe>();
    EXPECT_EQ(cp.target.Get(), copy->FindChild("Tip"));
    // The component refers to itself, so the copy's reference must lead to the copy's component.
    EXPECT_EQ(cp.partner.Get(), &cp);
}

// One faulty scene text and two pieces that its error message must hold. Both are searched for
// anywhere in the message, so either may be just a part of the wording.
struct BrokenCase {
    const char* what;
    const char* json;
    const char* place;    // expected in the message
    const char* problem;  // expected in the message
};

// 300 open brackets pass the limit of 256 levels. kBroken keeps a pointer into this string, so it
// must stay defined above that table and must not change afterwards.
const std::string kDeepNesting = std::string(300, '[') + std::string(300, ']');

// Places are written as paths from the top of the file with positions counted from zero:
// "/objects/0/components/0/list/1" is the second entry of a list in the first component of the
// first object.
const BrokenCase kBroken[] = {
    {"bad JSON", R"({"objects": [{"name": "A"},]})", "bad JSON", "line 1"},
    {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type", "unknown component type 'Nope'"},
    {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "sped": 1}]}]})",
     "/objects/0/components/0/sped", "unknown field 'sped' of LoaderProbe"},
    {"int field given a fraction",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "count": 1.5}]}]})",
     "/objects/0/components/0/count", "expected a whole number, got 1.5"},
    {"a sound past the two mixer levels",
     R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "output": "Master"}]}]})",
     "/objects/0/components/0/output", "expected one of"},
    {"float field given a string",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "speed": "fast"}]}]})",
     "/objects/0/components/0/speed", "expected a number, got a string"},
    {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "target": "Ghost"}]}]})",
     "/objects/0/components/0/target", "nothing is named 'Ghost'"},
    {"dangling reference in a list",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "list": ["A", "Ghost"]}]}]})",
     "/objects/0/components/0/list/1", "nothing is named 'Ghost'"},
    {"ambiguous name", R"({"objects": [{"name": "T"}, {"name": "T"},
        {"name": "A", "components": [{"type": "LoaderProbe", "target": "T"}]}]})",
     "/objects/2/components/0/target", "'T' names 2 objects"},
    {"component reference to an object without it",
     R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "LoaderProbe", "partner": "B"}]}]})",
     "/objects/1/components/0/partner", "'B' has no LoaderProbe"},
    {"handler that does not exist",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe"},
        {"type": "Button", "onClick": [{"target": "A", "call": "LoaderProbe.Miss"}]}]}]})",
     "/objects/0/components/1/onClick/0/call", "LoaderProbe has no handler 'Miss'"},
    {"unknown layer", R"({"objects": [{"name": "A", "layer": "Sky"}]})", "/objects/0/layer", "unknown layer 'Sky'"},
    {"missing sprite", R"({"objects": [{"name": "A", "components": [{"type": "Sprite", "image": "nothing"}]}]})",
     "/objects/0/components/0/image", "no sprite 'nothing'"},
    {"colour out of range",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "tint": [1, 2, 0]}]}]})",
     "/objects/0/components/0/tint/1", "colour parts go from 0 to 1"},
    {"object without a name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
     "/objects/0/children/0", "needs a \"name\""},
    {"unknown object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "/objects/0/postion",
     "unknown key 'postion'"},
    {"vector of the wrong size", R"({"objects": [{"name": "A", "position": [0, 0]}]})", "/objects/0/position",
     "expected [x, y, z]"},
    {"enum name", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "mode": "quick"}]}]})",
     "/objects/0/components/0/mode", "expected one of \"slow\", \"fast\""},
    {"physics step", R"({"physics": {"step": 0}, "objects": []})", "/physics/step", "from 0.001 to 1"},
    {"physics step too small to finish a frame", R"({"physics": {"step": 1e-30}, "objects": []})", "/physics/step",
     "from 0.001 to 1, not 1e-30"},
    {"number too large for a double", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "bad JSON",
     "number overflow"},
    {"nesting deeper than any scene", kDeepNesting.c_str(), "bad JSON",
     "nested deeper than 256 levels"},
    // Values Box2D stops on, each where the file sets it.
    {"negative damping",
     R"({"objects": [{"name": "A", "components": [{"type": "RigidBody", "linearDamping": -1}]}]})",
     "/objects/0/components/0/linearDamping", "from 0 to 1e+06, got -1"},
    {"negative friction", R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "friction": -1}]}]})",
     "/objects/0/components/0/friction", "from 0 to 1e+06"},
    {"huge box", R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "size": [1e30, 1]}]}]})",
     "/objects/0/components/0/size/0", "from -1e+06 to 1e+06"},
    {"huge circle", R"({"objects": [{"name": "A", "components": [{"type": "CircleCollider", "radius": 1e30}]}]})",
     "/objects/0/components/0/radius", "from 0 to 1e+06"},
    {"denormal mass", R"({"objects": [{"name": "A", "components": [{"type": "RigidBody", "mass": 1e-45}]}]})",
     "/objects/0/components/0/mass", "from 1e-06 to 1e+09"},
    {"position out of reach", R"({"objects": [{"name": "A", "position": [1e20, 0, 0]}]})", "/objects/0/position/0",
     "from -1e+06 to 1e+06"},
    {"scale out of reach", R"({"objects": [{"name": "A", "scale": 1e30}]})", "/objects/0/scale",
     "from -1e+06 to 1e+06"},
};

// An exception of another type is not caught here and fails the test, so a raw error from the JSON
// library would not pass for a proper message.
TEST_F(LoaderFixture, BrokenFilesSayWhereAndWhat) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.what);
        try {
            LoadSceneFromString(engine, 0, c.json, "broken.json", kAssets);
            ADD_FAILURE() << "loaded without complaint";
        } catch (const SceneFileError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the file's name.
            EXPECT_EQ(msg.rfind("broken.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.place), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
        }
    }
}

TEST_F(LoaderFixture, BytesAfterTheSceneAreRefused) {
    // A zero byte would end the JSON reader's input early and hide what follows it.
    const std::string text = std::string(R"({"objects": []})") + '\0' + "garbage";
    try {
        LoadSceneFromString(engine, 0, text, "tail.json", kAssets);
        ADD_FAILURE() << "loaded without complaint";
    } catch (const SceneFileError& e) {
        // The valid scene text is 15 characters long, at offsets 0 to 14, so the zero byte sits at
        // offset 15.
        EXPECT_EQ(std::string(e.what()), "tail.json: bad JSON: a zero byte at offset 15 (a JSON file holds text only)");
    }
}

TEST_F(LoaderFixture, OnlyTheMainFileHoldsPhysicsAndNamesCrossFiles) {
    // The first source is the scene's main file. The "physics" in the second is empty and is
    // refused all the same: the key alone is enough.
    const std::vector<SceneSource> parts{
        {"main.json", R"({"objects": [{"name": "Hero"}]})"},
        {"extra.json", R"({"physics": {}, "objects": []})"},
    };
    try {
        LoadSceneSources(engine, 0, parts);
        ADD_FAILURE();
    } catch (const SceneFileError& e) {
        EXPECT_STREQ(e.what(), "extra.json: /physics: only the scene's main file may hold \"physics\"");
    }
    // The main file's A refers to B, which comes only in the later file, so names can be resolved
    // only once the objects of both files exist.
    const std::vector<SceneSource> linked{
        {"main.json", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "target": "B"}]}]})"},
        {"extra.json", R"({"objects": [{"name": "B"}]})"},
    };
    // The scene is returned to the caller and is checked here without being set as the engine's
    // current one.
    auto scene = LoadSceneSources(engine, 0, linked);
    EXPECT_EQ(scene->Find("A")->Get<LoaderProbe>()->target.Get(), scene->Find("B"));
}

TEST_F(LoaderFixture, TheGamesScenesLoad) {
    for (int n : {0, 1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_NO_THROW(LoadSceneFiles(engine, BR_SOURCE_DIR "/assets", n));
    }
}

// Scene 0 is sound and scene 1 is a lone "{". The error must come out of RunFrame both when the
// scene is loaded at once and when it is loaded in the background.
TEST_F(LoaderFixture, ABrokenSceneAskedForDuringPlayStopsTheRun) {
    for (const char* background : {"false", "true"}) {
        SCOPED_TRACE(background);
        const std::string first = std::string(R"({"objects": [{"name": "A", "components": [)") +
                                  R"({"type": "SceneHopper", "background": )" + background + "}]}]}";
        // The text is captured by value, because the engine outlives this turn of the loop and the
        // string does not.
        engine.SetSceneFactory([first](Engine& e, int n) {
            return n == 0 ? LoadSceneFromString(e, 0, first) : LoadSceneFromString(e, n, "{", "1.json");
        });
        engine.LoadSceneNow(0);
        EXPECT_THROW(engine.RunFrame(1.0f / 60), SceneFileError);
    }
}

TEST_F(LoaderFixture, MissingSceneIsAnError) {
    EXPECT_THROW(LoadSceneFiles(engine, kAssets, 42), SceneFileError);
}

// Sets single fields outside a scene load. The result is an empty string on success and the
// problem in words otherwise; nothing is thrown for a bad value.
TEST_F(LoaderFixture, SetFieldFromJsonReportsTheProblem) {
    engine.SetScene(LoadSceneFiles(engine, kAssets, 3));
    Scene& scene = engine.CurrentScene();
    LoaderProbe& p = *scene.Find("Hero")->Get<LoaderProbe>();
    // Layer names are looked up through the pointer to the scene's physics settings, and object
    // names through the function, which returns null and fills in the problem when nothing
    // matches. Both lean on the scene, so the context must not be used after it is gone.
    FieldValueContext ctx{&scene.PhysicsConfig(), kAssets, [&](const std::string& n, std::string& problem) {
                              SceneObject* o = FindObjectByPath(scene, n);
                              if (!o) problem = "nothing is named '" + n + "'";
                              return o;
                          }};
    const TypeInfo& t = p.Type();
    // A whole number is accepted for a float field; the reverse, 1.5 for an int, is among the
    // broken cases above.
    EXPECT_EQ(SetFieldFromJson(p, *t.FindField("speed"), 7, ctx), "");
    EXPECT_EQ(p.speed, 7.0f);
    EXPECT_EQ(SetFieldFromJson(p, *t.FindField("target"), "Hand", ctx), "");
    EXPECT_EQ(p.target.Get(), scene.Find("Hand"));
    std::string where;
    // Two plain strings in braces make a JSON array here; the library makes an object only when
    // every element is itself a pair that starts with a string.
    EXPECT_EQ(SetFieldFromJson(p, *t.FindField("mask"), nlohmann::json{"Ground", "Sea"}, ctx, &where),
              "unknown layer 'Sea' (the scene's layers: Default, Ground, Player, Shot)");
    // The place is counted from the field's own value, so "/1" is the second entry, "Sea".
    EXPECT_EQ(where, "/1");
    // "Ground" was valid and came first, but the mask is not written piece by piece: storing it
    // alone would have left 0b010.
    EXPECT_EQ(p.mask.bits, 0b110u);  // unchanged
}

}  // namespace
}  // namespace br
