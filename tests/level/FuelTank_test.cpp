// The red and the green fuel tank, which share everything but their body's field name; first,
// the level's own tanks as they stand in it.
#include "level/FuelTank.h"

#include <gtest/gtest.h>

#include <string>

#include "level/Explosion1.h"
#include "level/Explosion2.h"
#include "tests/support/play_input.h"
#include "tests/weapons/level_fixture.h"
#include "tests/weapons/scene1_fixture.h"

namespace weapontest {
namespace {

constexpr float kFine = 0.004f;  // frames short enough to tell 0.1 s from 0.11 s

// A tank: its script on the body, its blast circle beside it (tagged "BOOM"), a marker for
// the blast copy, and an explosion effect template.
struct Tanks : Level {
    FuelTank* tank = nullptr;
    br::SceneObject* body = nullptr;
    br::SceneObject* circle = nullptr;
    br::SceneObject* marker = nullptr;
    bool green = false;

    void Populate() override {
        br::SceneObject& root = scene->CreateObject("Tank");
        root.SetPosition({10, 0, 0});
        body = &scene->CreateObject("Body", &root);
        body->SetLocalPosition({0, 0.5f, 0});
        circle = &scene->CreateObject("Circle", &root);
        circle->SetTag("BOOM");
        marker = &scene->CreateObject("Marker", body);
        marker->SetLocalPosition({0, 0.3f, 0});
        marker->SetLocalRotation(br::Quat::FromEuler({0, 0, 15}));
        if (green) {
            auto& t = body->Add<Explosion2>();
            t.fueltankGreen = body;
            tank = &t;
        } else {
            auto& t = body->Add<Explosion1>();
            t.fueltankRed = body;
            tank = &t;
        }
        tank->explosionEffect = &scene->CreateTemplate("Effect");
        tank->explosionCircle = circle;
        tank->explSpawn = marker;
    }
    int Explosions() { return Heard("explosion"); }
    int BlastCopies() const { return Copies("Circle", true); }
};

// The level as it ships, the hero's buttons tapped where they are drawn.
struct LevelTanks : Scene1 {
    void TapOn(const char* button) { brtest::PlayInput(engine, brtest::Tap(brtest::CentreOf(engine, Obj(button)))); }
    // Every tank of the level in its place, no blast drawn anywhere and none heard.
    void ExpectAllTanksStanding() {
        for (const auto& tank : Obj("FuelTanks").Children()) {
            SCOPED_TRACE(tank->Name());
            EXPECT_TRUE(tank->FindChild("TankBody")->ShownSelf());
        }
        EXPECT_EQ(scene->FindWithTag("BOOM"), nullptr);
        EXPECT_EQ(Heard("explosion"), 0);
    }
};

// The tanks stand with no blast about them, the hero beside the row too, until a shot hits
// one: a shot fired away from them sets none off, and one fired at the row sets off the first
// tank it meets, its blast drawn in the frame the tank goes.
TEST_F(LevelTanks, NoTankGoesUpUntilAShotHitsIt) {
    Load(36.6f);
    Hold(9);
    RunFor(1);
    ExpectAllTanksStanding();
    EXPECT_FALSE(Dead());

    TapOn("leftbtn");
    TapOn("firebtn");
    RunFor(2.6);  // the shot's life
    EXPECT_EQ(Copies("ShipShot"), 0);
    ExpectAllTanksStanding();

    TapOn("rightbtn");
    TapOn("firebtn");
    br::SceneObject& first = Obj("RedTankB/TankBody");
    for (int i = 0; i < 30 && first.ShownSelf(); ++i) {
        EXPECT_EQ(scene->FindWithTag("BOOM"), nullptr);
        Frames(1);
    }
    ASSERT_FALSE(first.ShownSelf()) << "the shot missed";
    EXPECT_EQ(Copies("ShipShot"), 0);  // it ended on the tank
    EXPECT_NE(scene->FindWithTag("BOOM"), nullptr);
    EXPECT_EQ(Heard("explosion"), 1);
}

// A shot sets a tank off by hitting it; a blast and the kill line only through a trigger.
TEST_F(Tanks, WhatSetsATankOff) {
    struct Case {
        const char* tag;
        bool trigger;
        bool explodes;
    };
    const Case cases[] = {
        {"Bullet1", false, true},   {"Bullet1", true, false},        {"BOOM", true, true},
        {"BOOM", false, false},     {"DeathLine", true, true},       {"DeathLine", false, false},
        {"BOT", false, false},      {"MineExplCircle", true, false}, {"FlameCollider", true, false},
        {"LANDMINE", false, false},
    };
    for (bool g : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g ? "green " : "red ") + c.tag + (c.trigger ? " trigger" : " collision"));
            green = g;
            Reload();
            br::SceneObject& other = Thing(c.tag);
            if (c.trigger)
                tank->OnTriggerBegin(other);
            else
                tank->OnCollisionBegin(other);
            EXPECT_EQ(Explosions(), c.explodes ? 1 : 0);
            EXPECT_EQ(body->ShownSelf(), !c.explodes);
            EXPECT_EQ(circle->ShownSelf(), c.explodes);
            EXPECT_EQ(Copies("Effect"), c.explodes ? 1 : 0);
            EXPECT_EQ(BlastCopies(), c.explodes ? 1 : 0);
        }
    }
}

// The effect where the tank's script is, unrotated; the copy at the marker lives 0.1 s; the
// tank's own circle stays until the re-run 0.11 s after the explosion puts it away.
TEST_F(Tanks, BlastCopyLastsATenthAndTheCircleElevenHundredths) {
    tank->OnCollisionBegin(Thing("Bullet1"));
    ASSERT_EQ(Copies("Effect"), 1);
    EXPECT_EQ(LastCopy("Effect")->Position(), body->Position());
    EXPECT_EQ(LastCopy("Effect")->Rotation(), br::Quat::Identity());
    ASSERT_EQ(BlastCopies(), 1);
    ExpectSamePose(*LastCopy("Circle"), *marker);
    EXPECT_EQ(LastCopy("Circle")->Tag(), "BOOM");

    RunFor(0.096, kFine);
    EXPECT_EQ(BlastCopies(), 1);
    EXPECT_TRUE(circle->ShownSelf());
    RunFor(0.008, kFine);
    EXPECT_EQ(BlastCopies(), 0);
    EXPECT_TRUE(circle->ShownSelf());
    RunFor(0.008, kFine);
    EXPECT_FALSE(circle->ShownSelf());
    EXPECT_FALSE(body->ShownSelf());  // a tank that went up stays gone
}

// Nothing records that a tank went up: a second blast sets it off again, in full.
TEST_F(Tanks, ASecondBlastSetsTheTankOffAgain) {
    tank->OnTriggerBegin(Thing("BOOM"));
    RunFor(0.05);
    tank->OnTriggerBegin(Thing("BOOM"));
    EXPECT_EQ(Explosions(), 2);
    EXPECT_EQ(shaker->Shakes().size(), 2u);
    EXPECT_EQ(Copies("Effect"), 2);
    EXPECT_EQ(BlastCopies(), 2);
    RunFor(0.07);  // the first re-run puts the circle away though the second blast is live
    EXPECT_FALSE(circle->ShownSelf());
    EXPECT_EQ(BlastCopies(), 1);
    RunFor(0.1);
    EXPECT_EQ(BlastCopies(), 0);
}

TEST_F(Tanks, APausedGameHoldsTheBlast) {
    tank->OnTriggerBegin(Thing("DeathLine"));
    engine.GetClock().SetTimeScale(0);
    Frames(300);
    EXPECT_EQ(BlastCopies(), 1);
    EXPECT_TRUE(circle->ShownSelf());
    engine.GetClock().SetTimeScale(1);
    RunFor(0.12);
    EXPECT_EQ(BlastCopies(), 0);
    EXPECT_FALSE(circle->ShownSelf());
}

}  // namespace
}  // namespace weapontest
