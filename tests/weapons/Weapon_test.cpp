#include "weapons/Weapon.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/common/random.h"
#include "tests/support/play_input.h"
#include "tests/weapons/level_fixture.h"
#include "tests/weapons/scene1_fixture.h"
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

namespace weapontest {
namespace {

constexpr float kScenePitch = 1.5f;  // the source's pitch before any slot sets it

// The firing controller with the nine pickups, a hero who only holds the flags, a fire
// point, the flame, the label, and a plain template per slot named "Shot<slot>".
struct FiringRange : Level {
    Weapon* weapon = nullptr;
    HEROSCRIPT* hero = nullptr;
    br::SceneObject* firePoint = nullptr;
    br::AudioSource* source = nullptr;
    std::array<WeaponPickup*, 10> pickups{};

    template <class P>
    br::Ref<P> Pickup() {
        P& p = scene->CreateObject(P::kTypeName).template Add<P>();
        pickups[p.Slot()] = &p;
        return &p;
    }

    void Populate() override {
        br::SceneObject& h = scene->CreateObject("Hero");
        h.SetShown(false);  // holds the flags; nothing of his own runs
        hero = &h.Add<HEROSCRIPT>();

        br::SceneObject& w = scene->CreateObject("Weapon");
        source = &w.Add<br::AudioSource>();
        source->pitch = kScenePitch;
        Weapon& wp = w.Add<Weapon>();
        weapon = &wp;
        wp.player_script = hero;
        wp.gun1_script = Pickup<GUN1>();
        wp.gun2_script = Pickup<GUN2>();
        wp.gun3_script = Pickup<GUN3>();
        wp.gun4_script = Pickup<GUN4>();
        wp.gun5_script = Pickup<GUN5>();
        wp.gun6_script = Pickup<GUN6>();
        wp.mine7_script = Pickup<MINE7>();
        wp.granade8_script = Pickup<Granade8>();
        wp.gun9_script = Pickup<GUN9>();

        firePoint = &scene->CreateObject("FirePoint");
        firePoint->SetPosition({1, 2, 0});
        wp.firePoint = firePoint;
        br::ObjectRef* prefabs[] = {&wp.bulletPrefab,  &wp.bulletPrefab2,  &wp.bulletPrefab3,
                                    &wp.bulletPrefab4, &wp.bulletPrefab5,  &wp.bulletPrefab6,
                                    &wp.minePrefab7,   &wp.granadePrefab8, &wp.bulletPrefab9};
        for (int slot = 1; slot <= 9; ++slot)
            *prefabs[slot - 1] = &scene->CreateTemplate("Shot" + std::to_string(slot));
        wp.flameEffect = &scene->CreateObject("Flame", firePoint);
        wp.flameCollider = &scene->CreateObject("FlameCollider", firePoint);
        wp.ammoCount = &scene->CreateObject("AmmoCount").Add<br::TextLabel>();
        wp.ammoCount->text = "from the scene";

        wp.LaserSound = {"laser"};
        wp.shotgunSound = {"shotgun"};
        wp.rocketlauncherSound = {"rocketlauncher"};
        wp.fireshot = {"fireshot"};
        wp.minigunSound = {"minigun"};
        wp.granadelauncher = {"granadelauncher"};
        wp.shipgun = {"shipgun"};
    }

    void Hold(int slot) {
        for (int s = 1; s <= 9; ++s) WeaponSlots::Flag(*hero, s) = s == slot;
    }
    bool FlameLit() const { return weapon->flameEffect->ShownSelf() && weapon->flameCollider->ShownSelf(); }
    const std::string& Label() const { return weapon->ammoCount->text; }
    size_t Plays() { return engine.Audio().Played().size(); }
};

// The level as it ships, with a finger on its fire button where the button is drawn.
struct LevelWeapon : Scene1 {
    br::SceneObject& Flame() { return Obj("Hero/FirePoint/FlameEffect"); }
    br::SceneObject& FlameReach() { return Obj("Hero/FirePoint/FlameCollider"); }
    // The finger goes down in the next frame and comes up the given frames later.
    nlohmann::json HoldFire(int frames) {
        const br::Vec2 at = brtest::CentreOf(engine, Obj("firebtn"));
        const long long now = engine.FrameNumber();
        return nlohmann::json::array({{{"frame", now}, {"pointer", "down"}, {"id", 1}, {"at", {at.x, at.y}}},
                                      {{"frame", now + frames}, {"pointer", "up"}, {"id", 1}, {"at", {at.x, at.y}}}});
    }
};

// Before anything is fired the level shows no ammunition count and no flame, and a bot in
// the flame's reach is not burnt. A press of fire with the fire gun lights the flame, which
// burns the bot and goes out 3 s after the press though the finger stays on the button.
TEST_F(LevelWeapon, TheFlameBurnsFromAPressOfFireForThreeSeconds) {
    EXPECT_EQ(Label(), "");
    EXPECT_FALSE(Flame().Shown());
    EXPECT_FALSE(FlameReach().Shown());
    Hold(2);
    const int ammo = Pickup(2).StartingAmmo();
    EXPECT_EQ(Label(), std::to_string(ammo));
    br::SceneObject* bot = SpawnTemplate("BasicBot", Obj("Hero/FirePoint").Position() + br::Vec3{1.6f, -0.3f, 0});
    RunFor(0.1);
    EXPECT_TRUE(bot->ShownSelf());
    EXPECT_FALSE(Flame().Shown());

    br::InputPlayer finger(br::ParseInput(HoldFire(270).dump(), "finger"));
    engine.SetHooks(&finger);
    Frames(1);
    EXPECT_TRUE(Flame().Shown());
    EXPECT_TRUE(FlameReach().Shown());
    RunFor(0.2);
    EXPECT_FALSE(bot->ShownSelf());
    EXPECT_EQ(KillsScript::killsValue, 1);
    RunFor(2.65);
    EXPECT_TRUE(Flame().Shown());
    RunFor(0.2);
    EXPECT_FALSE(Flame().Shown());
    EXPECT_FALSE(FlameReach().Shown());
    while (finger.EventsLeft() > 0) Frames(1);
    engine.SetHooks(nullptr);
    Frames(1);
    EXPECT_FALSE(Flame().Shown());
    EXPECT_EQ(Label(), std::to_string(ammo - 1));  // one press, one unit
}

// Each slot's routine: the pitch it sets (or leaves), the clip, what it spawns where, and
// what follows; every press spends one unit.
TEST_F(FiringRange, EachSlotPlaysItsClipSpawnsItsShotAtTheFirePointAndSpendsOneUnit) {
    struct Case {
        int slot;
        const char* clip;  // null: silent
        float pitchLo, pitchHi;
        int copiesNow, copiesAfterBurst;  // of "Shot<slot>", at once and 0.3 s later
    };
    const Case cases[] = {
        {1, "granadelauncher", kScenePitch, kScenePitch, 1, 1},
        {2, "fireshot", 0.9f, 1.1f, 0, 0},
        {3, "rocketlauncher", kScenePitch, kScenePitch, 1, 1},
        {4, "shotgun", kScenePitch, kScenePitch, 1, 1},
        {5, "laser", 0.8f, 1.2f, 1, 1},
        {6, "minigun", kScenePitch, kScenePitch, 1, 4},
        {7, nullptr, 0, 0, 1, 1},
        {8, nullptr, 0, 0, 1, 1},
        {9, "shipgun", kScenePitch, kScenePitch, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Reload();
        Hold(c.slot);
        firePoint->SetPosition({3, -1, 0});
        firePoint->SetRotation(br::Quat::FromEuler({0, 180, 30}));
        pickups[c.slot]->currentAmmo = 5;
        const std::string shot = "Shot" + std::to_string(c.slot);

        weapon->FireButtonDown();

        EXPECT_EQ(pickups[c.slot]->currentAmmo, 4);
        for (int s = 1; s <= 9; ++s)
            if (s != c.slot) {
                EXPECT_EQ(pickups[s]->currentAmmo, pickups[s]->StartingAmmo()) << s;
            }
        if (c.clip) {
            ASSERT_EQ(Plays(), 1u);
            const br::PlayRecord& r = engine.Audio().Played().front();
            EXPECT_EQ(r.clip, c.clip);
            EXPECT_GE(r.pitch, c.pitchLo);
            EXPECT_LE(r.pitch, c.pitchHi);
            EXPECT_EQ(r.source, "Weapon");
        } else {
            EXPECT_EQ(Plays(), 0u);
        }
        ASSERT_EQ(Copies(shot), c.copiesNow);
        if (c.copiesNow) ExpectSamePose(*LastCopy(shot), *firePoint);
        EXPECT_EQ(FlameLit(), c.slot == 2);

        RunFor(0.35);
        EXPECT_EQ(Copies(shot), c.copiesAfterBurst);
        EXPECT_EQ(Plays(), c.clip ? 1u : 0u);  // the burst's later shots are silent
        EXPECT_EQ(pickups[c.slot]->currentAmmo, 4);
        RunFor(2.7);
        EXPECT_FALSE(FlameLit());
    }
}

TEST_F(FiringRange, AnEmptySlotFiresNothingAndSpendsNothing) {
    Hold(4);
    pickups[4]->currentAmmo = 0;
    weapon->FireButtonDown();
    EXPECT_EQ(Plays(), 0u);
    EXPECT_EQ(Copies("Shot4"), 0);
    EXPECT_EQ(pickups[4]->currentAmmo, 0);

    Hold(0);  // no weapon held: the button does nothing
    pickups[4]->currentAmmo = 6;
    weapon->FireButtonDown();
    EXPECT_EQ(Plays(), 0u);
    EXPECT_EQ(pickups[4]->currentAmmo, 6);
}

// Four shots for one unit; the later three leave from wherever the muzzle is by then.
TEST_F(FiringRange, MinigunFiresFourShotsForOneUnitFollowingTheFirePoint) {
    Hold(6);
    pickups[6]->currentAmmo = 1;
    weapon->FireButtonDown();
    EXPECT_EQ(pickups[6]->currentAmmo, 0);
    EXPECT_EQ(Copies("Shot6"), 1);

    firePoint->SetPosition({-4, 0, 0});
    firePoint->SetRotation(br::Quat::FromEuler({0, 180, 0}));
    RunFor(0.09);
    EXPECT_EQ(Copies("Shot6"), 1);
    RunFor(0.02);
    EXPECT_EQ(Copies("Shot6"), 2);
    ExpectSamePose(*LastCopy("Shot6"), *firePoint);
    RunFor(0.1);
    EXPECT_EQ(Copies("Shot6"), 3);
    RunFor(0.1);
    EXPECT_EQ(Copies("Shot6"), 4);

    weapon->FireButtonDown();  // empty now
    RunFor(0.5);
    EXPECT_EQ(Copies("Shot6"), 4);
    EXPECT_EQ(Plays(), 1u);
}

TEST_F(FiringRange, LaterShotsWaitWhileTimeStandsStill) {
    Hold(6);
    weapon->FireButtonDown();
    engine.GetClock().SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(Copies("Shot6"), 1);
    engine.GetClock().SetTimeScale(1);
    RunFor(0.31);
    EXPECT_EQ(Copies("Shot6"), 4);
}

// Hides are never pushed back: the first shot's hide puts out the flame that the second
// shot lit, and the second hide finds it out already.
TEST_F(FiringRange, TheFlameGoesOutThreeSecondsAfterTheFirstShot) {
    Hold(2);
    weapon->FireButtonDown();
    RunFor(2);
    weapon->FireButtonDown();
    EXPECT_EQ(pickups[2]->currentAmmo, 3);
    EXPECT_TRUE(FlameLit());
    RunFor(0.95);
    EXPECT_TRUE(FlameLit());
    RunFor(0.1);
    EXPECT_FALSE(FlameLit());
    RunFor(2.5);
    EXPECT_FALSE(FlameLit());
}

// One source for every slot: a shotgun shot after a laser shot plays at the laser's pitch.
TEST_F(FiringRange, ThePitchThatTheLaserDrewCarriesOverToTheShotgun) {
    Hold(5);
    weapon->FireButtonDown();
    Hold(4);
    weapon->FireButtonDown();
    const auto& played = engine.Audio().Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].clip, "shotgun");
    EXPECT_EQ(played[1].pitch, played[0].pitch);
    EXPECT_NE(played[1].pitch, kScenePitch);
}

TEST_F(FiringRange, TheLabelShowsTheHeldSlotsCountAndKeepsTheLastOne) {
    Frames(3);
    EXPECT_EQ(Label(), "");  // nothing held yet

    Hold(3);
    Frames(1);
    EXPECT_EQ(Label(), "3");
    for (int i = 0; i < 3; ++i) weapon->FireButtonDown();
    Frames(1);
    EXPECT_EQ(Label(), "0");
    pickups[3]->currentAmmo = -2;
    Frames(1);
    EXPECT_EQ(Label(), "-2");

    Hold(0);
    pickups[3]->currentAmmo = 7;
    Frames(1);
    EXPECT_EQ(Label(), "-2");
}

// The pickups keep one flag set; if the scene sets two, one press fires both in slot order
// and the label shows the higher slot.
TEST_F(FiringRange, TwoFlagsFireBothLowerFirstAndTheLabelShowsTheHigher) {
    hero->GetGUN1 = true;
    hero->GetGUN9 = true;
    weapon->FireButtonDown();
    const auto& played = engine.Audio().Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "granadelauncher");
    EXPECT_EQ(played[1].clip, "shipgun");
    EXPECT_EQ(pickups[1]->currentAmmo, 3);
    EXPECT_EQ(pickups[9]->currentAmmo, 9);
    Frames(1);
    EXPECT_EQ(Label(), "9");
}

}  // namespace
}  // namespace weapontest
