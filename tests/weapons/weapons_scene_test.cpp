// Headless runs of scene 1: the weapons as the scene files set them up.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hero/KillsScript.h"
#include "tests/weapons/scene1_fixture.h"
#include "weapons/Portal.h"

namespace weapontest {
namespace {

using Weapons = Scene1;

struct SlotCase {
    int slot;
    const char* spawns;  // the template its press copies; null for the flame
    const char* clip;    // null: thrown without a sound
};
const SlotCase kSlots[] = {
    {1, "AGRShell", "granadelauncher"}, {2, nullptr, "fireshot"},    {3, "Rocket", "rocketlauncher"},
    {4, "Pellet", "shotgun"},           {5, "LaserBeam", "laser"},   {6, "MinigunShot", "minigun"},
    {7, "LandMine", nullptr},           {8, "HandGrenade", nullptr}, {9, "ShipShot", "shipgun"},
};

// Each weapon fires from the hero's hands through the fire button, and the label counts
// the held slot's ammunition down.
TEST_F(Weapons, EachWeaponFiresFromTheHerosHandsAndTheLabelCountsDown) {
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.slot);
        Load();
        Hold(c.slot);
        const int start = Pickup(c.slot).StartingAmmo();
        EXPECT_EQ(Label(), std::to_string(start));
        const br::Vec3 muzzle = Obj("Hero/FirePoint").Position();

        Fire();
        Frames(1);
        EXPECT_EQ(Label(), std::to_string(start - 1));
        EXPECT_EQ(Heard(c.clip ? c.clip : "none"), c.clip ? 1 : 0);
        if (c.spawns) {
            ASSERT_GE(Copies(c.spawns), 1);
            const br::SceneObject* shot = nullptr;
            for (const auto& o : scene->Roots())
                if (o->Alive() && o->Name() == c.spawns) shot = o.get();
            EXPECT_NEAR(shot->Position().y, muzzle.y, 0.3f);
            EXPECT_GT(shot->Position().x, muzzle.x - 0.05f);  // on its way to the right
        } else {
            EXPECT_TRUE(Obj("Hero/FirePoint/FlameEffect").Shown());
            EXPECT_TRUE(Obj("Hero/FirePoint/FlameCollider").Shown());
        }
        for (int i = 1; i < start; ++i) {
            RunFor(0.4);
            Fire();
        }
        Frames(1);
        EXPECT_EQ(Label(), "0");
        Fire();  // empty: nothing more
        Frames(1);
        EXPECT_EQ(Label(), "0");
        EXPECT_FALSE(Dead());
    }
}

// Turned round, he fires to the left.
TEST_F(Weapons, ATurnedHeroFiresToTheLeft) {
    Hold(9);
    FaceLeft();
    const float x = hero->Position().x;
    Fire();
    RunFor(0.2);
    ASSERT_EQ(Copies("ShipShot"), 1);
    br::SceneObject& shot = *scene->Find("ShipShot");
    EXPECT_LT(shot.Position().x, x - 1.5f);
    EXPECT_LT(shot.Get<br::RigidBody>()->Velocity().x, -10);
}

// A basic bot a couple of steps ahead dies of every gun's shot, and of a mine it runs into.
TEST_F(Weapons, ShotsKillBots) {
    struct Case {
        int slot;
        float botAhead;  // from the hero's centre
        double within;   // seconds
    };
    const Case cases[] = {{1, 2.4f, 0.6}, {2, 2.4f, 0.3}, {3, 2.4f, 0.6}, {4, 2.4f, 0.5},
                          {5, 2.4f, 0.5}, {6, 2.4f, 0.5}, {9, 2.4f, 0.5}, {7, 3.5f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Load();
        Hold(c.slot);
        br::SceneObject* bot = SpawnTemplate("BasicBot", hero->Position() + br::Vec3{c.botAhead, -0.3f, 0});
        Frames(1);
        Fire();
        const double end = Now() + c.within;
        while (Now() < end && KillsScript::killsValue == 0) Frames(1);
        EXPECT_EQ(KillsScript::killsValue, 1);
        EXPECT_FALSE(bot->ShownSelf());
    }
}

// A bot's feeler (its trigger) and its body meet a shot in the same step, and the physics
// tells the two contacts in either order: a kill through the feeler hides the bot, yet the
// shot still ends on the body as its own rule says. Distances vary where the shot stands
// when the contacts begin, and so which of the two comes first.
TEST_F(Weapons, AShotThatKillsABotEndsOrExplodesOnTheKill) {
    const struct {
        int slot;
        const char* shot;
    } cases[] = {{3, "Rocket"}, {4, "Pellet"}, {9, "ShipShot"}};
    for (const auto& c : cases) {
        for (float ahead = 2.0f; ahead < 3.2f; ahead += 0.07f) {
            SCOPED_TRACE(std::string(c.shot) + " at " + std::to_string(ahead));
            Load();
            Hold(c.slot);
            br::SceneObject* bot = SpawnTemplate("BasicBot", hero->Position() + br::Vec3{ahead, -0.3f, 0});
            Frames(1);
            Fire();
            for (int i = 0; i < 60 && bot->ShownSelf(); ++i) Frames(1);
            if (bot->ShownSelf()) {
                ADD_FAILURE() << "missed";
                continue;
            }
            EXPECT_EQ(KillsScript::killsValue, 1);
            // In the frame of the kill:
            if (c.slot == 3) {
                const br::SceneObject* blast = scene->Find("ExplosionEffect");
                if (!blast) {
                    ADD_FAILURE() << "the rocket flew on";
                    continue;
                }
                EXPECT_LT((blast->Position() - bot->Position()).Length(), 1.0f);
                EXPECT_EQ(Copies("Rocket"), 1);
                EXPECT_FALSE(scene->Find("Rocket")->FindChild("RocketBody")->ShownSelf());
            } else {
                EXPECT_EQ(Copies(c.shot), 0) << "the shot outlived its kill";
            }
        }
    }
}

// The laser, the shop's last weapon, burns through every kind of bot, each counted once,
// and sets off a fuel tank.
TEST_F(Weapons, TheLaserKillsEveryKindOfBotAndSetsOffATank) {
    for (const char* kind : {"BasicBot", "CoinBot", "RedBot"}) {
        for (bool botFirst : {true, false}) {  // which of the two the physics tells first follows from it
            SCOPED_TRACE(std::string(kind) + (botFirst ? ", bot first" : ", beam first"));
            Load();
            Hold(5);
            const br::Vec3 at = hero->Position() + br::Vec3{4, -0.3f, 0};
            br::SceneObject* bot = botFirst ? SpawnTemplate(kind, at) : nullptr;
            Frames(1);
            Fire();
            if (!botFirst) bot = SpawnTemplate(kind, at);
            RunFor(0.6);
            EXPECT_FALSE(bot->ShownSelf());
            EXPECT_EQ(KillsScript::killsValue, 1);
        }
    }
    Load(37.4f);
    Hold(5);
    Fire();
    RunFor(0.4);
    EXPECT_FALSE(Obj("RedTankB/TankBody").ShownSelf());
}

// A rocket at the red tank: the tank goes up, its blast sets off the green tank beside it
// and a mine lying near, and the blasts kill the hero.
TEST_F(Weapons, BlastsSetEachOtherOffAndKillTheHero) {
    Load(-9.4f);
    Hold(3);
    SpawnTemplate("LandMine", {-4.6f, 0.2f, 0});
    RunFor(0.3);
    Fire();
    RunFor(1);
    EXPECT_FALSE(Obj("RedTankA/TankBody").ShownSelf());
    EXPECT_FALSE(Obj("GreenTankA/TankBody").ShownSelf());
    EXPECT_EQ(Copies("LandMine"), 1);
    EXPECT_FALSE(scene->Find("LandMine")->ShownSelf());  // it went up in its own blast
    EXPECT_TRUE(Dead());
    EXPECT_GE(Heard("explosion"), 4);  // rocket, two tanks, mine
    EXPECT_TRUE(Obj("RedTankB/TankBody").ShownSelf());
}

// The portal shows one pickup at a time, of those that the stored shop level offers, and
// draws anew every 7 s of game time.
TEST_F(Weapons, PortalShowsOnePickupAtATimeAndDrawsAnewEverySevenSeconds) {
    const char* pickups[] = {"PickupGUN1", "PickupGUN2",  "PickupGUN3",     "PickupGUN4", "PickupGUN5",
                             "PickupGUN6", "PickupMINE7", "PickupGranade8", "PickupGUN9"};
    struct Case {
        int level;
        std::set<std::string> offer;
    };
    const Case cases[] = {{0, {"PickupGUN4", "PickupGranade8"}}, {7, {pickups, pickups + 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine.Stored().SetInt("isShipGunSold", c.level);
        Load(-12);  // well away from the portal
        std::set<std::string> seen;
        std::vector<double> redraws;
        bool wasEmpty = false;
        const double end = Now() + 7 * 8;
        while (Now() < end) {
            Frames(1);
            std::vector<std::string> shown;
            for (const char* p : pickups)
                if (scene->Find(p)->ShownSelf()) shown.push_back(p);
            ASSERT_LE(shown.size(), 1u);
            if (shown.empty() && !wasEmpty) redraws.push_back(Now());
            wasEmpty = shown.empty();
            for (const auto& s : shown) {
                EXPECT_TRUE(c.offer.count(s)) << s;
                seen.insert(s);
            }
        }
        ASSERT_GE(redraws.size(), 7u);
        for (size_t i = 1; i < redraws.size(); ++i) EXPECT_NEAR(redraws[i] - redraws[i - 1], 7, 0.05);
        EXPECT_GE(seen.size(), 2u);
    }
}

// At shop level 4 the fire gun stays on offer beside each draw. Its pickup floats beside
// the portal, out of the way of a hero who walks through: walking through takes the drawn
// pickup, a jump beside the portal takes the fire gun, and either can be taken again.
TEST_F(Weapons, AtShopLevelFourTheHeroChoosesBetweenTheDrawAndTheFireGun) {
    const struct {
        const char* pickup;
        int slot;
    } offer[] = {{"PickupGUN4", 4}, {"PickupGUN9", 9}, {"PickupGranade8", 8},
                 {"PickupGUN2", 2}, {"PickupGUN1", 1}, {"PickupGUN3", 3}};
    auto held = [&] {
        std::vector<int> slots;
        for (int s = WeaponSlots::kFirst; s <= WeaponSlots::kLast; ++s)
            if (WeaponSlots::Flag(*heroScript, s)) slots.push_back(s);
        return slots;
    };
    // Holds the left or right button until the hero has passed x.
    auto walkTo = [&](float x) {
        const bool right = x > hero->Position().x;
        br::Button& b = *scene->Find(right ? "rightbtn" : "leftbtn")->Get<br::Button>();
        b.Press();
        for (int i = 0; i < 600 && (hero->Position().x < x) == right; ++i) Frames(1);
        b.Release(true);
        Frames(1);
    };
    engine.Stored().SetInt("isShipGunSold", 4);
    Load(3);
    Portal& portal = *scene->Find("WeaponPortal")->Get<Portal>();
    std::set<std::string> taken;
    for (int draw = 0; draw < 40 && taken.size() < std::size(offer); ++draw) {
        // The next redraw, and the frame that shows it.
        for (int i = 0; i < 1000 && portal.check == 0; ++i) Frames(1);
        Frames(1);
        ASSERT_TRUE(scene->Find("PickupGUN2")->ShownSelf());
        int drawnSlot = 2;
        const char* drawn = "PickupGUN2";
        for (const auto& o : offer)
            if (o.slot != 2 && scene->Find(o.pickup)->ShownSelf()) drawn = o.pickup, drawnSlot = o.slot;
        SCOPED_TRACE(drawn);
        taken.insert(drawn);

        // The grenade floats at the top of the portal: walking through takes anything else,
        // a hop under the portal takes it.
        const bool grenade = drawnSlot == 8;
        auto hopIfGrenade = [&] {
            if (!grenade) return;
            br::Button& jump = *scene->Find("jumpbtn")->Get<br::Button>();
            jump.Press();
            Frames(1);
            jump.Release(true);
            RunFor(1.6);
        };
        const std::vector<int> before = held();
        walkTo(5);
        hopIfGrenade();
        walkTo(6.6f);  // through the portal, to below the fire gun
        EXPECT_EQ(held(), drawnSlot == 2 ? before : std::vector<int>{drawnSlot});  // a drawn fire gun adds nothing
        br::Button& jump = *scene->Find("jumpbtn")->Get<br::Button>();
        jump.Press();
        Frames(1);
        jump.Release(true);
        RunFor(2.5);  // up through the fire gun and down again
        EXPECT_TRUE(heroScript->IsGrounded);
        EXPECT_EQ(held(), std::vector<int>{2});
        walkTo(5);  // back through the portal
        hopIfGrenade();
        walkTo(3);
        EXPECT_EQ(held(), std::vector<int>{drawnSlot});
    }
    EXPECT_EQ(taken.size(), std::size(offer));
}

}  // namespace
}  // namespace weapontest
