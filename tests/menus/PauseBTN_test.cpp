#include "menus/PauseBTN.h"

#include "tests/menus/flow_fixture.h"
#include "tests/support/play_input.h"
#include "tests/weapons/scene1_fixture.h"

namespace flowtest {
namespace {

struct PauseBTNTest : FlowFixture {
    void SetUp() override {
        FlowFixture::SetUp();
        engine.LoadSceneNow(1);
        Frames();
    }
    // Playing: pause button and controls shown, the panel hidden. Paused: the reverse.
    void ExpectLayout(bool paused) {
        for (const char* o : {"PauseButton", "LeftButton", "RightButton", "JumpButton", "FireButton"})
            EXPECT_EQ(ShownSelf(o), !paused) << o;
        for (const char* o : {"ResumeButton", "PausePanel", "PauseRestartButton", "PauseMenuButton"})
            EXPECT_EQ(ShownSelf(o), paused) << o;
    }
};

TEST_F(PauseBTNTest, TheLevelOpensInThePlayingLayout) { ExpectLayout(false); }

// Each press sets its whole layout whatever went before, so a second press changes nothing.
TEST_F(PauseBTNTest, PauseStopsTheClockAndResumeRestartsIt) {
    PauseBTN& pause = Get<PauseBTN>("Pause");
    Click("PauseButton");
    ExpectLayout(true);
    EXPECT_EQ(TimeScale(), 0.0f);
    const double t = GameTime();
    Frames(30);
    EXPECT_EQ(GameTime(), t);
    pause.PauseButtonDown();
    ExpectLayout(true);

    Click("ResumeButton");
    ExpectLayout(false);
    EXPECT_EQ(TimeScale(), 1.0f);
    pause.ResumeButtonDown();
    ExpectLayout(false);
    Frames(30);
    EXPECT_GT(GameTime(), t);
}

// Slow time is not remembered: resume always comes back at normal pace.
TEST_F(PauseBTNTest, ResumeFromSlowTimeComesBackAtNormalPace) {
    SetTimeScale(0.5f);
    Click("PauseButton");
    Click("ResumeButton");
    EXPECT_EQ(TimeScale(), 1.0f);
}

// After the death freeze, pause and resume bring back the pause button and the clock, but
// the controls stay hidden with the dead hero.
TEST_F(PauseBTNTest, PauseAndResumeAfterTheDeathFreeze) {
    Get<HEROSCRIPT>("Hero").Die();
    Frames(200);  // past the 3 s freeze
    ASSERT_EQ(TimeScale(), 0.0f);
    for (const char* o : {"LeftButton", "RightButton", "JumpButton", "FireButton"}) ASSERT_FALSE(ShownSelf(o));

    Click("PauseButton");
    ExpectLayout(true);
    Click("ResumeButton");
    EXPECT_TRUE(ShownSelf("PauseButton"));
    for (const char* o : {"LeftButton", "RightButton", "JumpButton", "FireButton", "ResumeButton", "PausePanel",
                          "PauseRestartButton", "PauseMenuButton"})
        EXPECT_FALSE(ShownSelf(o)) << o;
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(PauseBTNTest, RestartFromThePausePanelStartsAFreshRun) {
    MidRun(25, 6, 100);
    Click("PauseButton");
    Click("PauseRestartButton");
    EXPECT_EQ(TimeScale(), 1.0f);
    Frames();
    EXPECT_EQ(made, (std::vector<int>{1, 1}));
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
    EXPECT_EQ(TotalCoinsValue::totalCoins, 100);
    Frames();  // the new level's activation
    ExpectLayout(false);
}

// The menu keeps the pause's frozen clock, and the old run's counters, until a run starts.
TEST_F(PauseBTNTest, MainMenuFromThePausePanelStaysFrozenUntilStart) {
    MidRun(25, 6, 100);
    Click("PauseButton");
    Click("PauseMenuButton");
    Frames();
    ASSERT_EQ(SceneNumber(), 2);
    const double t = GameTime();
    Frames(60);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(GameTime(), t);
    EXPECT_EQ(ScoreScript::coinsValue, 25);
    EXPECT_EQ(KillsScript::killsValue, 6);

    Get<StartGameBTN>("StartButton").StartGame();
    EXPECT_EQ(TimeScale(), 1.0f);
    Frames();
    EXPECT_EQ(SceneNumber(), 1);
    EXPECT_EQ(ScoreScript::coinsValue, 0);
    EXPECT_EQ(KillsScript::killsValue, 0);
    Frames();
    ExpectLayout(false);
}

}  // namespace
}  // namespace flowtest

// The shipped level with real bodies: the hero, armed, dies on a saw and the game freezes;
// the player pauses and resumes, and a bot walks up to where he fell.
namespace deadhero {
namespace {

using json = nlohmann::json;

struct DeadHero : weapontest::Scene1 {
    br::Vec2 left, right, jump, fire;  // where the controls were on the screen

    void KillOnASaw() {
        left = brtest::CentreOf(engine, Obj("leftbtn"));
        right = brtest::CentreOf(engine, Obj("rightbtn"));
        jump = brtest::CentreOf(engine, Obj("jumpbtn"));
        fire = brtest::CentreOf(engine, Obj("firebtn"));
        br::SceneObject& saw = scene->CreateObject("TestSaw");
        saw.SetTag("SAW");
        saw.SetLayer(scene->PhysicsConfig().LayerByName("Hazard"));
        saw.SetPosition(hero->Position());
        auto& c = saw.Add<br::BoxCollider>();
        c.size = {1, 1};
        c.isTrigger = true;
        for (int i = 0; i < 10 && !Dead(); ++i) Frames(1);
        ASSERT_TRUE(Dead());
        saw.SetShown(false);  // the bot is to meet nothing but the shots
        for (int i = 0; i < 400 && engine.GetClock().TimeScale() != 0; ++i) Frames(1);
        ASSERT_EQ(engine.GetClock().TimeScale(), 0.0f);
    }
};

// Nothing he is asked to do happens: not through the places where his controls were, not
// through their keys, not by a call of the handlers. No shot, no grenade, no kill, no motion.
TEST_F(DeadHero, PauseAndResumeKeepHisControlsHiddenAndHisHandlersIdle) {
    struct Case {
        int slot;
        const char* shot;
    };
    for (const Case c : {Case{8, "HandGrenade"}, Case{9, "ShipShot"}}) {
        SCOPED_TRACE(c.shot);
        Load();
        Hold(c.slot);
        KillOnASaw();
        if (HasFatalFailure()) return;

        brtest::PlayInput(engine, brtest::Tap(brtest::CentreOf(engine, Obj("PauseButton"))));
        ASSERT_TRUE(Obj("ResumeButton").Shown());
        brtest::PlayInput(engine, brtest::Tap(brtest::CentreOf(engine, Obj("ResumeButton"))));
        EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
        EXPECT_TRUE(Obj("PauseButton").Shown());
        for (const char* o : {"leftbtn", "rightbtn", "jumpbtn", "firebtn"}) EXPECT_FALSE(Obj(o).Shown()) << o;

        br::SceneObject* bot = SpawnTemplate("BasicBot", Obj("Hero/FirePoint").Position() + br::Vec3{2.4f, -0.3f, 0});
        Frames(1);
        const int ammo = Pickup(c.slot).currentAmmo;
        const br::Vec3 at = hero->Position();
        const br::Quat turn = hero->Rotation();
        const br::Vec2 velocity = hero->Get<br::RigidBody>()->Velocity();

        json presses = json::array();
        for (br::Vec2 p : {fire, jump, left, right}) {
            presses.push_back({{"pointer", "down"}, {"id", 2}, {"at", {p.x, p.y}}});
            presses.push_back({{"frame", 5}, {"pointer", "up"}, {"id", 2}, {"at", {p.x, p.y}}});
        }
        for (const char* key : {"F", "Space", "Left"}) {
            presses.push_back({{"frame", 10}, {"key", "down"}, {"name", key}});
            presses.push_back({{"frame", 15}, {"key", "up"}, {"name", key}});
        }
        presses.push_back({{"frame", 20}, {"call", "Weapon.FireButtonDown"}});
        brtest::PlayInput(engine, presses);
        heroScript->RightButtonDown();
        heroScript->LeftButtonDown();
        heroScript->OnClickJump();
        Frames(1);
        EXPECT_EQ(Copies(c.shot), 0);
        RunFor(4);  // long enough for any shot to reach the bot
        EXPECT_EQ(Pickup(c.slot).currentAmmo, ammo);
        EXPECT_EQ(KillsScript::killsValue, 0);
        EXPECT_TRUE(bot->ShownSelf());
        EXPECT_EQ(hero->Position(), at);
        EXPECT_EQ(hero->Rotation(), turn);
        EXPECT_EQ(hero->Get<br::RigidBody>()->Velocity(), velocity);
    }
}

}  // namespace
}  // namespace deadhero
