#include "weapons/Portal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/common/random.h"
#include "platform/services/store.h"
#include "tests/weapons/level_fixture.h"

namespace weapontest {
namespace {

const char* const kPickups[] = {"Gun1", "Gun2", "Gun3", "Gun4", "Gun5", "Gun6", "Mine", "Gran", "Gun9"};

// The portal with its nine pickups, all hidden by the scene unless a test says otherwise.
struct WeaponPortal : Level {
    Portal* portal = nullptr;
    int sceneLevel = 0;  // the portal's field as the scene gives it
    std::set<std::string> shownAtStart;

    void Populate() override {
        br::SceneObject& p = scene->CreateObject("Portal");
        portal = &p.Add<Portal>();
        portal->isShipGunSold = sceneLevel;
        br::ObjectRef* fields[] = {&portal->Gun1, &portal->Gun2, &portal->Gun3, &portal->Gun4, &portal->Gun5,
                                   &portal->Gun6, &portal->Mine, &portal->Gran, &portal->Gun9};
        for (int i = 0; i < 9; ++i) {
            br::SceneObject& o = scene->CreateObject(kPickups[i]);
            o.SetShown(shownAtStart.count(kPickups[i]) > 0);
            *fields[i] = &o;
        }
    }
    void StoreLevel(int level) { engine.Stored().SetInt("isShipGunSold", level); }

    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const char* name : kPickups)
            if (scene->Find(name)->ShownSelf()) shown.push_back(name);
        return shown;
    }
};

TEST_F(WeaponPortal, OfferListsGrowInShopOrder) {
    const std::vector<std::string> full = {"Gun4", "Gun9", "Gran", "Gun2", "Gun1", "Gun3", "Mine", "Gun6", "Gun5"};
    struct Case {
        int level;
        std::vector<std::string> offer;
    };
    const Case cases[] = {
        {0, {"Gun4", "Gran"}},
        {1, {"Gun4", "Gun9", "Gran"}},
        {3, {"Gun4", "Gun9", "Gran", "Gun2", "Gun1"}},
        {4, {"Gun4", "Gun9", "Gran", "Gun2", "Gun1", "Gun3"}},
        {7, full},
        {-1, {}},
        {8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(portal->Offer(c.level, 0), nullptr);
        for (size_t i = 0; i < c.offer.size(); ++i)
            EXPECT_EQ((*portal->Offer(c.level, static_cast<int>(i) + 1))->Name(), c.offer[i]) << i;
        EXPECT_EQ(portal->Offer(c.level, static_cast<int>(c.offer.size()) + 1), nullptr);
    }
}

// One pickup of the stored level's list at a time, drawn anew every 7 s of game time; at
// level 4 the fire gun stays out beside each draw from the first redraw on. Over many draws
// every pickup on offer comes up, and nothing else ever does.
TEST_F(WeaponPortal, OffersOnePickupAtATimeAndDrawsAnewEverySevenSeconds) {
    struct Case {
        int level;
        std::set<std::string> offer;
        std::string alongside;  // shown beside every draw after the first redraw
    };
    const Case cases[] = {
        {0, {"Gun4", "Gran"}, ""},
        {3, {"Gun4", "Gun9", "Gran", "Gun2", "Gun1"}, ""},
        {4, {"Gun4", "Gun9", "Gran", "Gun2", "Gun1", "Gun3"}, "Gun2"},
        {7, {"Gun4", "Gun9", "Gran", "Gun2", "Gun1", "Gun3", "Mine", "Gun6", "Gun5"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StoreLevel(c.level);
        sceneLevel = c.level;
        Reload();
        std::set<std::string> seen;
        int redraws = 0;
        double lastRedraw = Now();
        while (redraws < 40) {
            Frames(1);
            auto shown = Shown();
            if (redraws > 0 && !c.alongside.empty()) {
                auto it = std::find(shown.begin(), shown.end(), c.alongside);
                ASSERT_NE(it, shown.end()) << Now();
                shown.erase(it);
            }
            ASSERT_LE(shown.size(), 1u) << Now();
            for (const auto& s : shown) {
                EXPECT_TRUE(c.offer.count(s)) << s;
                seen.insert(s);
            }
            if (portal->check != 0) {
                // A redraw waits for the next frame tick: 7 s from the last showing, give
                // or take the frames around it.
                if (redraws > 0) {
                    EXPECT_NEAR(Now() - lastRedraw, 7, 3 * kFrame);
                }
                lastRedraw = Now();
                ++redraws;
            }
        }
        if (!c.alongside.empty()) seen.insert(c.alongside);
        EXPECT_EQ(seen, c.offer);
    }
}

// The first draw comes before any frame has read the store, so it follows the scene's
// value (level 0: position 1 or 2, only the shotgun and grenade put away); the first frame
// then shows that position of the stored level's list, where position 2 is the ship gun.
TEST_F(WeaponPortal, FirstDrawFollowsTheScenesValue) {
    StoreLevel(3);
    shownAtStart = {"Gun1", "Gun2"};
    std::set<std::string> firsts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        engine.Rng().Seed(seed);
        Reload();
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0], "Gun1");  // left as the scene had them until the first re-run
        EXPECT_EQ(shown[1], "Gun2");
        firsts.insert(shown[2]);
        RunFor(7.02);
        shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"Gun4", "Gun9"}));
}

// A draw that names no position of the stored level's list is never shown and starts no
// cycle; so does a stored level outside 0 to 7.
TEST_F(WeaponPortal, NoCycleStartsWithoutAPositionOnTheStoredList) {
    struct Case {
        int stored, scene;
    };
    const Case cases[] = {{8, 0}, {-1, 0}, {0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " stored, " + std::to_string(c.scene) + " in the scene");
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            engine.Rng().Seed(seed);
            StoreLevel(c.stored);
            sceneLevel = c.scene;
            shownAtStart = {"Gun1", "Gun4", "Gran"};
            Reload();
            if (c.stored == 0 && portal->check <= 2) continue;  // a draw that does name one
            RunFor(30);
            EXPECT_EQ(portal->isShipGunSold, c.stored);
            const auto shown = Shown();
            if (c.scene == 0) {
                EXPECT_EQ(shown, std::vector<std::string>{"Gun1"});  // level 0's row put two away
            } else {
                EXPECT_TRUE(shown.empty());  // level 7's row put all nine away
            }
        }
    }
}

TEST_F(WeaponPortal, NothingIsDrawnWhileTimeStandsStill) {
    StoreLevel(7);
    Reload();
    const auto first = Shown();
    ASSERT_EQ(first.size(), 1u);
    engine.GetClock().SetTimeScale(0);
    for (int i = 0; i < 3000; ++i) {
        Frames(1);
        ASSERT_EQ(Shown(), first);
    }
}

}  // namespace
}  // namespace weapontest
