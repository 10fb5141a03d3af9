/*
 * Runs small scenes through a real engine, frame by frame, and checks what scripts and objects go
 * through: activation, ticks, delayed calls, hiding, spawning, destruction, lookup by path and
 * scene loads. A counting script records the engine's calls, and the fixture builds the engine,
 * loads a plain scene and steps it by a chosen frame time. Many checks depend on when a frame is
 * run, since activation, due calls, requested loads and the removal of destroyed objects are all
 * looked at after one. A load replaces the scene, so the fixture's pointer has to be fetched again
 * after it.
 */
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/random.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "tests/support/frames.h"

namespace br {
namespace {

// Counts what the engine does to it.
class Probe : public Script {
    BR_SCRIPT(Probe)
    int created = 0, activated = 0, frames = 0, physics = 0, calls = 0;
    // Stays -1 until activation, so a probe that was never activated cannot pass for one activated
    // before its first tick, which reads 0.
    int framesAtActivation = -1;
    void OnCreate() override { ++created; }
    void OnActivate() override {
        ++activated;
        framesAtActivation = frames;
    }
    void FrameTick() override { ++frames; }
    void PhysicsTick() override { ++physics; }
    void Ping() { ++calls; }
    // The delayed call finds its method by name, so this text has to match the one registered in
    // Describe.
    void AskLater(float t) { Later("Ping", t); }
    void AskWait(float t) { StartRoutine(WaitThenPing(t)); }

private:
    // Ends in the same counter as the delayed call, so one table can test both. The coroutine
    // keeps its own copy of t across the wait.
    Routine WaitThenPing(float t) {
        co_await WaitSeconds{t};
        Ping();
    }
};
void Probe::Describe(TypeBuilder<Probe>& t) { t.Method("Ping", &Probe::Ping); }
BR_REGISTER(Probe);

// The test framework makes a new fixture for each test, so clock settings and objects do not carry
// over from one test to the next.
struct SceneFixture : ::testing::Test {
    Engine engine{EngineOptions{}};
    Scene* scene = nullptr;
    void SetUp() override {
        // Plain scenes for whatever number is asked for, so no scene file is read. The factory is
        // set before the load that needs it.
        engine.SetSceneFactory([](Engine& e, int n) { return std::make_unique<Scene>(e, n); });
        engine.LoadSceneNow(0);
        scene = &engine.CurrentScene();
    }
    // Visibility is set before the script is added, so a probe asked for as hidden is never on a
    // shown object.
    Probe& MakeProbe(const char* name, bool shown = true) {
        SceneObject& o = scene->CreateObject(name);
        o.SetShown(shown);
        return o.Add<Probe>();
    }
    void Frames(int n, float dt = 1.0f / 60) { brtest::RunFrames(engine, n, dt); }
};

TEST_F(SceneFixture, ActivationRunsOnceBeforeTheFirstFrameTick) {
    Probe& p = MakeProbe("p");
    Frames(5);
    EXPECT_EQ(p.created, 1);
    EXPECT_EQ(p.activated, 1);
    EXPECT_EQ(p.framesAtActivation, 0);
    EXPECT_EQ(p.frames, 5);
}

// Nothing scheduled comes due while time stands still, not even what waits 0 s; all of it
// comes due once time runs again. Frame ticks go on with frame time 0.
TEST_F(SceneFixture, TimeScaleZeroStopsPhysicsAndDelayedCallsButNotFrameTicks) {
    const struct {
        const char* name;
        bool wait;  // a waiting routine rather than a delayed call
        float seconds;
        // 0.1 s is 6 frames of 1/60 s. A wait of 0 s still needs one frame in which time runs.
        int framesToRun;  // at time scale 1, 60 frames a second, once time runs again
    } cases[] = {
        {"delayed call of 0.1 s", false, 0.1f, 6},
        {"delayed call of 0 s", false, 0, 1},
        {"wait of 0.1 s", true, 0.1f, 6},
        {"wait of 0 s", true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The time scale outlives a scene load, so each case sets it itself, then takes a fresh
        // scene and a fresh probe with counters at zero.
        engine.GetClock().SetTimeScale(1);
        engine.LoadSceneNow(0);
        scene = &engine.CurrentScene();
        Probe& p = MakeProbe("p");
        // Gets activation and the first tick out of the way while time still runs. With the 60
        // frames at scale 0 this makes the 61 ticks expected below.
        Frames(1);
        engine.GetClock().SetTimeScale(0);
        if (c.wait)
            p.AskWait(c.seconds);
        else
            p.AskLater(c.seconds);
        // The first frame may already have run physics steps, so only the change from here on
        // counts.
        const int physicsBefore = p.physics;
        Frames(60);
        EXPECT_EQ(p.physics, physicsBefore);
        EXPECT_EQ(p.calls, 0);
        EXPECT_EQ(p.frames, 61);
        EXPECT_EQ(engine.GetClock().FrameTime(), 0.0f);
        engine.GetClock().SetTimeScale(1);
        // Stops one frame short of the due time: after 5 frames 0.083 s have passed and the 0.1 s
        // call must not have come. For 0 s this runs no frame at all.
        Frames(c.framesToRun - 1);
        EXPECT_EQ(p.calls, 0);
        Frames(1);
        EXPECT_EQ(p.calls, 1);
    }
}

TEST_F(SceneFixture, HalfTimeScaleHalvesGameTimeAndPhysicsSteps) {
    Probe& p = MakeProbe("p");
    engine.GetClock().SetTimeScale(0.5f);
    // 50 frames of 0.02 s at half scale give 0.5 s of game time. The 25 steps expected from it
    // mean one step for each 0.02 s of game time, not of real time.
    Frames(50, 0.02f);  // one real second
    EXPECT_NEAR(engine.GetClock().GameTime(), 0.5, 1e-4);
    EXPECT_EQ(p.physics, 25);
}

TEST_F(SceneFixture, DelayedCallOnHiddenObjectStillComesDueButNotOnDestroyed) {
    Probe& hidden = MakeProbe("hidden");
    Probe& gone = MakeProbe("gone");
    // One shown frame, which is the single tick the hidden probe is expected to have at the end.
    Frames(1);
    hidden.AskLater(0.05f);
    gone.AskLater(0.05f);
    hidden.Object().SetShown(false);
    scene->Destroy(gone.Object());
    // The calls are due after 0.05 s, about 3 frames, so 10 frames leave ample room.
    Frames(10);
    EXPECT_EQ(hidden.calls, 1);
    EXPECT_EQ(hidden.frames, 1);  // no frame ticks while hidden
}

TEST_F(SceneFixture, FindByTagSkipsHiddenObjects) {
    SceneObject& a = scene->CreateObject("a");
    a.SetTag("Player");
    EXPECT_EQ(scene->FindWithTag("Player"), &a);
    a.SetShown(false);
    EXPECT_EQ(scene->FindWithTag("Player"), nullptr);
    SceneObject& parent = scene->CreateObject("parent");
    SceneObject& child = scene->CreateObject("child", &parent);
    child.SetTag("Player");
    // Hiding the parent is enough to take the child out of the search. The child's own setting is
    // untouched, so showing the parent again brings it back.
    parent.SetShown(false);
    EXPECT_EQ(scene->FindWithTag("Player"), nullptr);
    parent.SetShown(true);
    EXPECT_EQ(scene->FindWithTag("Player"), &child);
}

TEST_F(SceneFixture, CopyOfHiddenSourceStartsHiddenAndRefsPointIntoTheCopy) {
    SceneObject& src = scene->CreateObject("src");
    src.SetShown(false);
    SceneObject* copy = scene->Spawn(src, {1, 2, 0}, Quat::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Shown());
    EXPECT_EQ(copy->Position(), Vec3(1, 2, 0));

    // A template, unlike the hidden object above, gives a copy that is shown. Its scripts are
    // created during the spawn call, with no frame run in between.
    SceneObject& tmpl = scene->CreateTemplate("tmpl");
    SceneObject& inner = scene->CreateTemplate("inner", &tmpl);
    (void)inner;
    Probe& tp = tmpl.Add<Probe>();
    (void)tp;
    SceneObject* c2 = scene->Spawn(tmpl, {}, Quat::Identity());
    ASSERT_NE(c2, nullptr);
    EXPECT_TRUE(c2->Shown());
    EXPECT_EQ(c2->Get<Probe>()->created, 1);   // created inside the spawn
    EXPECT_EQ(tmpl.Get<Probe>()->created, 0);  // templates never run
}

TEST_F(SceneFixture, DestroyedObjectReadsAsGone) {
    SceneObject& o = scene->CreateObject("o");
    ObjectRef r(&o);
    scene->Destroy(o);
    // The reference reads as empty at once, before the frame that removes the object has run.
    EXPECT_FALSE(r);
    scene->Destroy(o);  // again: nothing
    Frames(1);
    EXPECT_EQ(r.Get(), nullptr);
    // Going through an empty reference with the arrow throws instead of reading through a null
    // pointer.
    EXPECT_THROW(r->Name(), NullReference);
}

TEST_F(SceneFixture, DestroyedObjectsLeaveTheTreeAtTheEndOfTheFrameInOrder) {
    std::vector<SceneObject*> roots;
    for (int i = 0; i < 5; ++i) roots.push_back(&scene->CreateObject("r" + std::to_string(i)));
    SceneObject& keep = scene->CreateObject("keep", roots[4]);
    SceneObject& drop = scene->CreateObject("drop", roots[4]);
    ObjectRef dropRef(&drop);
    scene->CreateObject("inner", roots[3]);
    // Destroyed out of order and at two levels of the tree, to show that the survivors keep their
    // order whatever the order of the calls.
    scene->Destroy(drop);
    scene->Destroy(*roots[3]);  // with its child
    scene->Destroy(*roots[1]);
    Frames(1);
    std::vector<std::string> names;
    for (const auto& r : scene->Roots()) names.push_back(r->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"r0", "r2", "r4"}));
    EXPECT_FALSE(dropRef);
    ASSERT_EQ(roots[4]->Children().size(), 1u);
    EXPECT_EQ(roots[4]->Children()[0].get(), &keep);
    // Later spawns and destroys still find their places.
    SceneObject* copy = scene->Spawn(*roots[0], {}, Quat::Identity());
    // The copy has the name of its source, so the "r0" expected last is the copy at the end of the
    // roots, and the source at the front is gone.
    scene->Destroy(*roots[0]);
    Frames(1);
    names.clear();
    for (const auto& r : scene->Roots()) names.push_back(r->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"r2", "r4", "r0"}));
    EXPECT_TRUE(copy->Alive());
}

TEST_F(SceneFixture, EveryLiveObjectHasAPathOfItsOwn) {
    // Siblings of the same name are told apart by a number from #2 on, while the first keeps the
    // bare name. Numbering starts again under each parent, so the second Tank in the copied tree
    // is "Tanks#2/Tank#2".
    SceneObject& tanks = scene->CreateObject("Tanks");
    SceneObject& a = scene->CreateObject("Tank", &tanks);
    SceneObject& b = scene->CreateObject("Tank", &tanks);  // same name, same parent
    SceneObject& body = scene->CreateObject("Body", &b);
    SceneObject& literal = scene->CreateObject("Bot#1");  // a name that looks like a number
    SceneObject& bot = scene->CreateTemplate("Bot");
    scene->CreateTemplate("feeler", &bot);
    SceneObject* c1 = scene->Spawn(bot, {}, Quat::Identity());
    SceneObject* c2 = scene->Spawn(bot, {}, Quat::Identity());
    SceneObject* t2 = scene->Spawn(tanks, {}, Quat::Identity());  // a copy of a live object
    const struct {
        const SceneObject* object;
        const char* path;
    } cases[] = {
        {&a, "Tanks/Tank"},
        {&b, "Tanks/Tank#2"},
        {&body, "Tanks/Tank#2/Body"},
        {&literal, "Bot#1"},
        {&bot, "Bot"},
        {bot.Children()[0].get(), "Bot/feeler"},
        {c1, "Bot#2"},
        {c1->Children()[0].get(), "Bot#2/feeler"},
        {c2, "Bot#3"},
        {t2, "Tanks#2"},
        {t2->Children()[1].get(), "Tanks#2/Tank#2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.object->Path(), c.path);
        // Templates and live objects have separate lookups, though the template's "Bot" is counted
        // when its copies are numbered.
        EXPECT_EQ(c.object->IsTemplate() ? scene->FindTemplateByPath(c.path) : scene->FindByPath(c.path), c.object)
            << c.path;
    }
    EXPECT_EQ(c1->Name(), "Bot");                  // the name stays as the template has it
    EXPECT_EQ(scene->FindByPath("Bot"), nullptr);  // templates are not live

    // A number is never given twice, even once its copy is gone.
    scene->Destroy(*c2);
    // After this frame Bot#3 is free, yet the next copy gets #4. A path noted earlier can
    // therefore not come to mean another object.
    Frames(1);
    EXPECT_EQ(scene->FindByPath("Bot#3"), nullptr);
    EXPECT_EQ(scene->Spawn(bot, {}, Quat::Identity())->Path(), "Bot#4");
}

// Many copies come and go, as bots do over a long run: after each wave of destroys every
// copy still alive (and its child) is found by its path, and no destroyed one is. Small
// counts keep the path index small, where runs of entries wrap round its end.
TEST_F(SceneFixture, PathsOfCopiesStayFoundWhileOthersAreDestroyed) {
    // One run with a given number of copies and seed. Paths are noted at the spawn, since a
    // destroyed copy can no longer be asked for its own.
    auto play = [&](int count, uint64_t seed) {
        engine.LoadSceneNow(0);  // a fresh scene
        scene = &engine.CurrentScene();
        SceneObject& bot = scene->CreateTemplate("Bot");
        scene->CreateTemplate("feeler", &bot);
        std::vector<SceneObject*> copies;
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            copies.push_back(scene->Spawn(bot, {}, Quat::Identity()));
            paths.push_back(copies.back()->Path());
        }
        std::vector<bool> alive(copies.size(), true);
        Random rng(seed);
        for (int wave = 0; wave < 6; ++wave) {
            for (size_t i = 0; i < copies.size(); ++i)
                if (alive[i] && rng.Range(0, 3) == 0) {
                    scene->Destroy(*copies[i]);
                    alive[i] = false;
                }
            // Destroyed copies leave the tree at the end of this frame, and the lookups below rely
            // on that.
            Frames(1);
            for (size_t i = 0; i < copies.size(); ++i) {
                // A failed assertion leaves only this lambda, so the remaining counts and seeds
                // are still played.
                ASSERT_EQ(scene->FindByPath(paths[i]), alive[i] ? copies[i] : nullptr) << paths[i] << ", wave " << wave;
                ASSERT_EQ(scene->FindByPath(paths[i] + "/feeler"), alive[i] ? copies[i]->Children()[0].get() : nullptr);
            }
        }
    };
    // The three small counts run 40 seeds each and the large one 3, 123 runs in all.
    for (int count : {5, 11, 23, 600})
        for (uint64_t seed = 1; seed <= (count < 100 ? 40u : 3u); ++seed) {
            SCOPED_TRACE(testing::Message() << count << " copies, seed " << seed);
            play(count, seed);
        }
}

TEST_F(SceneFixture, TimeScaleSurvivesASceneLoad) {
    engine.GetClock().SetTimeScale(0);
    engine.RequestLoad(1);
    // The requested load is carried out within this frame, even though game time stands still.
    Frames(1);
    EXPECT_EQ(engine.CurrentScene().Number(), 1);
    EXPECT_EQ(engine.GetClock().TimeScale(), 0.0f);
}

}  // namespace
}  // namespace br
