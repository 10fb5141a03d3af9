// The pattern every explosive shares, and each one's fuse and contact rows; first, the
// level's own explosives as the hero fires them.
#include "weapons/Explosive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/play_input.h"
#include "tests/weapons/explosive_fixture.h"
#include "tests/weapons/scene1_fixture.h"
#include "weapons/BULL1EXPL.h"
#include "weapons/GranadeExplosion.h"
#include "weapons/MineExplosion.h"
#include "weapons/RocketEXPL.h"

namespace weapontest {
namespace {

enum class Kind { Shell, Rocket, Grenade, Mine };

struct Explosives : Armoury {
    br::Script* script = nullptr;

    void Arm(Kind k, br::Vec3 p = {1, 1, 0}) {
        switch (k) {
            case Kind::Shell:
                script = &Armoury::Arm<BULL1EXPL>(p);
                break;
            case Kind::Rocket:
                script = &Armoury::Arm<RocketEXPL>(p);
                break;
            case Kind::Grenade:
                script = &Armoury::Arm<GranadeExplosion>(p);
                break;
            case Kind::Mine:
                script = &Armoury::Arm<MineExplosion>(p);
                break;
        }
        Frames(1);
    }
};

const char* Name(Kind k) {
    switch (k) {
        case Kind::Shell:
            return "shell";
        case Kind::Rocket:
            return "rocket";
        case Kind::Grenade:
            return "grenade";
        default:
            return "mine";
    }
}

// The level as it ships, the hero firing through the fire button where it is drawn.
struct FiredExplosives : Scene1 {
    void TapFire() { brtest::PlayInput(engine, brtest::Tap(brtest::CentreOf(engine, Obj("firebtn")))); }
    // Any blast in the level, drawn and reaching what it touches.
    bool BlastShown() { return scene->FindWithTag("BOOM") || scene->FindWithTag("MineExplCircle"); }
    // A basic bot that stays where it is put: born while the hero is out of sight, it never
    // finds him.
    br::SceneObject* StandingBot(br::Vec3 at) {
        hero->SetShown(false);
        br::SceneObject* bot = SpawnTemplate("BasicBot", at);
        RunFor(0.05);
        hero->SetShown(true);
        return bot;
    }
};

// Fired from the hero's hands, each explosive of the level hurts nothing until it goes off:
// the hero, a bot standing by the grenade where it came to rest, a bot walking up to the
// mine, and no blast is drawn; the blast shows in the frame it goes off and takes the bot.
TEST_F(FiredExplosives, NoneHurtsAnythingUntilItGoesOff) {
    struct Case {
        int slot;
        const char* shot;
        float standingBotAt;  // x of a bot that stays where it is put; 0 for none
        float walkingBotAt;   // x of a bot that walks up to the hero; 0 for none
        double within;        // seconds from the press until it goes off, at most
    };
    const Case cases[] = {
        {1, "AGRShell", 0, 0, 3.1},     // rolls far off and goes by its fuse
        {3, "Rocket", 0, 0, 0.7},       // flies off and goes by its fuse
        {8, "HandGrenade", 6, 0, 3.1},  // rolls up against the bot and lies there
        {7, "LandMine", 0, 5, 3},       // lies in front of the hero until the bot runs into it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        Load();
        br::SceneObject* standing = c.standingBotAt ? StandingBot({c.standingBotAt, 0.5f, 0}) : nullptr;
        Hold(c.slot);
        TapFire();
        ASSERT_EQ(Copies(c.shot), 1);
        br::SceneObject* walking = c.walkingBotAt ? SpawnTemplate("BasicBot", {c.walkingBotAt, 0.5f, 0}) : nullptr;
        br::SceneObject* bot = standing ? standing : walking;
        const double end = Now() + c.within;
        while (Heard("explosion") == 0 && Now() < end) {
            ASSERT_FALSE(BlastShown()) << "at " << Now();
            ASSERT_FALSE(Dead()) << "at " << Now();
            if (bot) {
                ASSERT_TRUE(bot->ShownSelf()) << "at " << Now();
            }
            Frames(1);
        }
        ASSERT_EQ(Heard("explosion"), 1) << "never went off";
        EXPECT_TRUE(BlastShown());
        if (bot) {
            RunFor(0.1);
            EXPECT_FALSE(bot->ShownSelf());
        }
    }
}

// One explosion: one shake with its sound, the circle shown, an unrotated effect where the
// explosive is, and a live copy of the circle at the marker for 0.2 s (the mine's 0.1 s).
TEST_F(Explosives, EveryExplosionShakesLeavesAnEffectAndAShortBlastCopyAtTheMarker) {
    struct Case {
        Kind kind;
        std::function<void(Explosives&)> setOff;
        double copySeconds;
    };
    const Case cases[] = {
        {Kind::Shell, [](Explosives& f) { f.RunFor(3.0); }, 0.2},
        {Kind::Rocket, [](Explosives& f) { f.script->OnCollisionBegin(f.Thing("Ground")); }, 0.2},
        {Kind::Grenade, [](Explosives& f) { f.RunFor(3.0); }, 0.2},
        {Kind::Mine, [](Explosives& f) { f.script->OnCollisionBegin(f.Thing("BOT")); }, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        Reload();
        Arm(c.kind, {4, 2, 0});
        const br::Vec3 markerAt = marker->Position();
        const br::Quat markerTurn = marker->Rotation();
        br::ObjectRef own = circle;
        c.setOff(*this);

        EXPECT_EQ(Explosions(), 1);
        EXPECT_EQ(shaker->Shakes().size(), 1u);
        ASSERT_EQ(Copies("Effect"), 1);
        EXPECT_EQ(LastCopy("Effect")->Position(), br::Vec3(4, 2, 0));
        EXPECT_EQ(LastCopy("Effect")->Rotation(), br::Quat::Identity());
        ASSERT_EQ(BlastCopies(), 1);
        br::SceneObject& copy = *LastCopy("Circle");
        EXPECT_EQ(copy.Tag(), "BOOM");
        EXPECT_NEAR(copy.Position().x, markerAt.x, 1e-5f);
        EXPECT_NEAR(copy.Position().y, markerAt.y, 1e-5f);
        EXPECT_EQ(copy.Rotation(), markerTurn);
        if (c.kind != Kind::Shell) {
            EXPECT_TRUE(own->ShownSelf());
        }

        RunFor(c.copySeconds - 0.02);
        EXPECT_EQ(BlastCopies(), 1);
        RunFor(0.03);
        EXPECT_EQ(BlastCopies(), 0);
    }
}

// The shell, the rocket and the grenade each burn a fuse and go off by it once; the shell
// goes with its blast, the rocket and the grenade hide their part.
TEST_F(Explosives, FusesGoOffOnceAtTheirTime) {
    struct Case {
        Kind kind;
        double fuse;
        bool rootStays;
    };
    const Case cases[] = {{Kind::Shell, 3, false}, {Kind::Rocket, 0.6, true}, {Kind::Grenade, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        Reload();
        Arm(c.kind);
        br::ObjectRef rootRef = root;
        RunFor(c.fuse - 0.03);
        EXPECT_EQ(Explosions(), 0);
        EXPECT_TRUE(body->ShownSelf());
        RunFor(0.05);
        EXPECT_EQ(Explosions(), 1);
        EXPECT_EQ(static_cast<bool>(rootRef), c.rootStays);
        if (c.rootStays) {
            EXPECT_FALSE(body->ShownSelf());
        }
        RunFor(5);
        EXPECT_EQ(Explosions(), 1);
    }
}

TEST_F(Explosives, NoFuseBurnsWhileTimeStandsStill) {
    Arm(Kind::Shell);
    Arm(Kind::Rocket);
    Arm(Kind::Grenade);
    engine.GetClock().SetTimeScale(0);
    Frames(1000);
    EXPECT_EQ(Explosions(), 0);
    engine.GetClock().SetTimeScale(1);
    RunFor(3.05);
    EXPECT_EQ(Explosions(), 3);
}

// Which contacts set each one off: the rocket on any collision and on bots passing its
// trigger, the mine on bots running into it and on blasts; the shell and grenade on none.
TEST_F(Explosives, ContactRows) {
    struct Case {
        Kind kind;
        bool trigger;
        const char* tag;
        bool explodes;
    };
    const Case cases[] = {
        {Kind::Shell, false, "BOT", false},    {Kind::Shell, true, "BOOM", false},
        {Kind::Shell, false, "Ground", false}, {Kind::Grenade, false, "BOT", false},
        {Kind::Grenade, true, "BOOM", false},  {Kind::Rocket, false, "Ground", true},
        {Kind::Rocket, false, "BOT", true},    {Kind::Rocket, true, "BOT", true},
        {Kind::Rocket, true, "BOOM", false},   {Kind::Rocket, true, "Untagged", false},
        {Kind::Mine, false, "BOT", true},      {Kind::Mine, false, "Ground", false},
        {Kind::Mine, false, "BOOM", false},    {Kind::Mine, true, "MineExplCircle", true},
        {Kind::Mine, true, "BOOM", true},      {Kind::Mine, true, "BOT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) + (c.trigger ? " trigger " : " collision ") + c.tag);
        Reload();
        Arm(c.kind);
        br::SceneObject& other = Thing(c.tag);
        if (c.trigger)
            script->OnTriggerBegin(other);
        else
            script->OnCollisionBegin(other);
        EXPECT_EQ(Explosions(), c.explodes ? 1 : 0);
        EXPECT_EQ(circle->ShownSelf(), c.explodes);
        EXPECT_EQ(body->ShownSelf(), !c.explodes);
        EXPECT_EQ(BlastCopies(), c.explodes ? 1 : 0);
    }
}

}  // namespace
}  // namespace weapontest
