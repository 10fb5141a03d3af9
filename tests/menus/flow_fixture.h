// A small game built in code: the title, the level and the main menu with just the
// objects the scene-flow scripts touch, so that each transition can be followed frame
// by frame without the scene files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hero/HEROSCRIPT.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "menus/LevelMainMenubtn.h"
#include "menus/PauseBTN.h"
#include "menus/RestartButton.h"
#include "menus/StartGameBTN.h"
#include "menus/TitleMainMenuBTN.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/media/audio.h"
#include "platform/media/ui.h"
#include "platform/services/ads.h"
#include "platform/services/app.h"
#include "platform/services/store.h"
#include "tests/support/counters.h"
#include "tests/support/frames.h"
#include "weapons/GUN1.h"
#include "weapons/GUN2.h"
#include "weapons/GUN3.h"
#include "weapons/GUN4.h"
#include "weapons/GUN5.h"
#include "weapons/GUN6.h"
#include "weapons/GUN9.h"
#include "weapons/Granade8.h"
#include "weapons/MINE7.h"
#include "weapons/WeaponSlots.h"

namespace flowtest {

// Remembers how the banner was hidden.
class RecordingAds : public br::UnsupportedAds {
public:
    // Every call adds one entry, so the size of hides counts the calls and the entries keep their
    // order and destroy flags.
    void HideBanner(bool destroy) override { hides.push_back(destroy); }
    std::vector<bool> hides;
};

// A scene is built only when the engine asks the factory for its number; a test then presses
// buttons with Click, runs Frames so that the engine carries on, and reads the outcome through
// Current, made, ads and the counters.
struct FlowFixture : ::testing::Test {
    br::Engine engine{br::EngineOptions{}};
    // Not owned: the engine holds the object from SetUp on, and this pointer is null before that.
    RecordingAds* ads = nullptr;
    std::vector<int> made;  // every scene the factory made, in order

    std::vector<std::string> reports;  // what the engine had to complain about

    void SetUp() override {
        // Set first, so that a complaint during the rest of the setup is collected too and fails
        // the test in TearDown.
        engine.reporter = [this](const std::string& m) { reports.push_back(m); };
        // The counters are static and outlive both scenes and fixtures; without this a test would
        // start with the previous one's values.
        brtest::ResetScoreCounters();
        auto a = std::make_unique<RecordingAds>();
        // The raw pointer has to be taken before the move, which leaves a empty.
        ads = a.get();
        engine.SetAds(std::move(a));
        engine.SetSceneFactory([this](br::Engine& e, int n) {
            // Noted before building, so a restart of the level shows as a second 1: title, menu,
            // start, restart gives 0, 2, 1, 1.
            made.push_back(n);
            auto scene = std::make_unique<br::Scene>(e, n);
            // The scene is passed along because the engine does not have it yet: inside Build,
            // Current() would not give the scene being built.
            Build(*scene);
            return scene;
        });
    }

    // Every reference the scene-flow scripts follow is set, so nothing may be reported.
    void TearDown() override { EXPECT_EQ(reports, std::vector<std::string>{}); }

    // Scene content; a test fixture may add to a scene by overriding.
    virtual void Build(br::Scene& s) {
        // A number without a case gives an empty scene, not a failure.
        switch (s.Number()) {
            case 0: {
                br::SceneObject& play = s.CreateObject("PlayButton");
                // The clip names set in these scenes are the strings a test hands to Played:
                // "button" here, "start" in the main menu.
                play.Add<br::AudioSource>().clip = {"button"};
                play.Add<MainMenuBTN>();
                break;
            }
            case 2: {
                br::SceneObject& loading = s.CreateObject("LoadingScreen");
                br::SceneObject& anim = s.CreateObject("PlayerAnim");
                br::SceneObject& start = s.CreateObject("StartButton");
                start.Add<br::AudioSource>().clip = {"start"};
                StartGameBTN& btn = start.Add<StartGameBTN>();
                btn.loadingScreen = &loading;
                btn.playerAnim = &anim;
                break;
            }
            case 1:
                BuildLevel(s);
                break;
            default:
                break;
        }
    }

    // The level: the hero with his death panel and controls, and the pause panel.
    void BuildLevel(br::Scene& s) {
        br::SceneObject& heroObj = s.CreateObject("Hero");
        heroObj.SetTag("Player");
        HEROSCRIPT& hero = heroObj.Add<HEROSCRIPT>();
        // The hero stands in for his own ground check, so the checked point is his own position.
        hero.groundCheck = &heroObj;
        hero.HealthCanvas = &s.CreateObject("HealthCanvas", &heroObj);
        hero.bloodEffect = &s.CreateTemplate("BloodEffect");
        // His nine weapon slots, empty: he holds nothing.
        hero.gun1_script = &s.CreateObject("GUN1").Add<GUN1>();
        hero.gun2_script = &s.CreateObject("GUN2").Add<GUN2>();
        hero.gun3_script = &s.CreateObject("GUN3").Add<GUN3>();
        hero.gun4_script = &s.CreateObject("GUN4").Add<GUN4>();
        hero.gun5_script = &s.CreateObject("GUN5").Add<GUN5>();
        hero.gun6_script = &s.CreateObject("GUN6").Add<GUN6>();
        hero.mine7_script = &s.CreateObject("MINE7").Add<MINE7>();
        hero.granade8_script = &s.CreateObject("Granade8").Add<Granade8>();
        hero.gun9_script = &s.CreateObject("GUN9").Add<GUN9>();
        // Runs after the nine script fields are set, as the pickups are looked up through the
        // hero. The hands hang under him and move with him; the "nohands" objects stand at the top
        // level of the scene.
        for (int slot = WeaponSlots::kFirst; slot <= WeaponSlots::kLast; ++slot) {
            WeaponSlots::Pickup(hero, slot).player_script = &hero;
            WeaponSlots::Hands(hero, slot) = &s.CreateObject("hands" + std::to_string(slot), &heroObj);
            WeaponSlots::NoHands(hero, slot) = &s.CreateObject("nohands" + std::to_string(slot));
        }

        // The return type is spelled out because a plain auto would drop the reference and return
        // a copy of the object.
        auto button = [&](const char* name, br::SceneObject* parent = nullptr) -> br::SceneObject& {
            br::SceneObject& o = s.CreateObject(name, parent);
            o.Add<br::Button>();
            return o;
        };
        // Needs an object made by button above, since the Button is used without a null check.
        // Type and method are plain strings, so renaming a script or its method does not fail to
        // compile here.
        auto bind = [](br::SceneObject& o, br::SceneObject& target, const char* type, const char* method) {
            o.Get<br::Button>()->onClick.push_back({&target, type, method});
        };

        // The order left, right, jump, fire is relied on twice: the hero and the pause script both
        // take their controls from this array by index, and so share the same four objects.
        br::SceneObject* controls[4] = {&button("LeftButton"), &button("RightButton"), &button("JumpButton"),
                                        &button("FireButton")};
        hero.leftbtn = controls[0];
        hero.rightbtn = controls[1];
        hero.jumpbtn = controls[2];
        hero.firebtn = controls[3];

        // The death panel: restart inside it, the main-menu button beside it.
        br::SceneObject& death = s.CreateObject("DeathPanel");
        hero.deathborder = &death;
        br::SceneObject& deathRestart = button("DeathRestartButton", &death);
        // The script is attached while the arguments are evaluated, so it is already there when
        // the click is bound; the button is its own target.
        bind(deathRestart, deathRestart.Add<RestartButton>().Object(), "RestartButton", "RestartGame");
        br::SceneObject& deathMenu = button("DeathMenuButton");
        bind(deathMenu, deathMenu.Add<MainMenubtn>().Object(), "MainMenubtn", "MainMenu");
        hero.menudeathbtn = &deathMenu;
        hero.xcoins = &button("XCoinsButton");

        // The pause panel; its restart and main-menu buttons are the hero's too.
        br::SceneObject& pauseObj = s.CreateObject("Pause");
        PauseBTN& pause = pauseObj.Add<PauseBTN>();
        pause.pauseButton = &button("PauseButton");
        // Pause and resume both target the one PauseBTN script on the "Pause" object, unlike the
        // restart and menu buttons, which carry their own scripts.
        bind(*pause.pauseButton, pauseObj, "PauseBTN", "PauseButtonDown");
        pause.resumeButton = &button("ResumeButton");
        bind(*pause.resumeButton, pauseObj, "PauseBTN", "ResumeButtonDown");
        br::SceneObject& pauseRestart = button("PauseRestartButton");
        bind(pauseRestart, pauseRestart.Add<RestartButton>().Object(), "RestartButton", "RestartGame");
        // One object under two owners: hiding or showing it through either script changes what the
        // other sees.
        pause.restartButton = hero.restartButton = &pauseRestart;
        pause.pauseText = &s.CreateObject("PausePanel");
        br::SceneObject& pauseMenu = button("PauseMenuButton");
        bind(pauseMenu, pauseMenu.Add<MainMenubtn>().Object(), "MainMenubtn", "MainMenu");
        hero.mainmenuButton = &pauseMenu;
        pause.leftbtn = controls[0];
        pause.rightbtn = controls[1];
        pause.jumpbtn = controls[2];
        pause.firebtn = controls[3];
        pause.player_script = &hero;
    }

    // A tap on a button, as the player would: pressed and let go over it.
    void Click(const char* object) {
        // A failed ASSERT leaves only Click, not the calling test. No frame is run here, so a test
        // that expects a scene change calls Frames afterwards.
        br::SceneObject* o = Current().Find(object);
        ASSERT_NE(o, nullptr) << object;
        br::Button* b = o->Get<br::Button>();
        ASSERT_NE(b, nullptr) << object;
        ASSERT_TRUE(b->Accepts()) << object << " cannot be pressed now";
        b->Press();
        b->Release(true);
    }
    bool ShownSelf(const char* object) {
        br::SceneObject* o = Current().Find(object);
        EXPECT_NE(o, nullptr) << object;
        // A missing object gives false but has already failed the test, so a check that something
        // is hidden cannot pass on a misspelt name.
        return o && o->ShownSelf();
    }
    double GameTime() { return engine.GetClock().GameTime(); }

    // Asked anew each time because a load replaces the scene; don't keep the reference, or objects
    // found through it, across one.
    br::Scene& Current() { return engine.CurrentScene(); }
    int SceneNumber() { return engine.CurrentScene().Number(); }
    template <class T>
    T& Get(const char* object) {
        br::SceneObject* o = Current().Find(object);
        // EXPECT rather than ASSERT, which needs a void function; the throw below then stops the
        // test before a null is dereferenced.
        EXPECT_NE(o, nullptr) << object;
        T* t = o ? o->Get<T>() : nullptr;
        if (!t) throw std::runtime_error(std::string("no script on ") + object);
        return *t;
    }
    // At the default step 60 frames make about one second, so a 3 s delay needs a little over 180.
    void Frames(int n = 1, float dt = 1.0f / 60) { brtest::RunFrames(engine, n, dt); }
    float TimeScale() { return engine.GetClock().TimeScale(); }
    void SetTimeScale(float s) { engine.GetClock().SetTimeScale(s); }
    bool Played(const std::string& clip) {
        // Goes through the whole record, so it tells that a clip was played but not when or how
        // often.
        for (const br::PlayRecord& r : engine.Audio().Played())
            if (r.clip == clip) return true;
        return false;
    }
    // Puts a run's worth of counters in place.
    void MidRun(int coins, int kills, int bank) {
        // Writes the static counters only; the bank kept in the engine's store is left as it was.
        ScoreScript::coinsValue = coins;
        KillsScript::killsValue = kills;
        TotalCoinsValue::totalCoins = bank;
    }
};

}  // namespace flowtest
