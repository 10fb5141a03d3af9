/*
 * Runs a CoinSpawnArmor in a bare scene and reads the result from the scene's root objects: one
 * frame must leave one coin, and a long run afterwards must neither add another nor remove it.
 */
#include "enemies/CoinSpawnArmor.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "tests/support/frames.h"

namespace {

TEST(CoinSpawnArmor, PlacesOneCoinNearX21AtActivationThatStays) {
    br::Engine engine{br::EngineOptions{}};
    engine.SetSceneFactory([](br::Engine& e, int n) { return std::make_unique<br::Scene>(e, n); });
    engine.LoadSceneNow(1);
    br::Scene& scene = engine.CurrentScene();
    br::SceneObject& coin = scene.CreateTemplate("CoinArmor");
    br::SceneObject& o = scene.CreateObject("ArmorSpawner");
    // Only the height, 2.5, carries over to the coin. The spawner's x and z are far from the
    // expected 21 to 21.1 and 0, so a coin that copied them would fail.
    o.SetPosition({-40, 2.5f, 4});
    o.Add<CoinSpawnArmor>().coinARMOR = &coin;

    auto copies = [&] {
        std::vector<br::SceneObject*> out;
        for (const auto& r : scene.Roots())
            if (r->Alive() && r->Name() == "CoinArmor") out.push_back(r.get());
        return out;
    };
    engine.RunFrame(1.0f / 60);
    ASSERT_EQ(copies().size(), 1u);
    const br::Vec3 p = copies().front()->Position();
    EXPECT_GE(p.x, 21);
    EXPECT_LE(p.x, 21.1f);
    EXPECT_EQ(p.y, 2.5f);
    EXPECT_EQ(p.z, 0);
    brtest::RunFrames(engine, 1000, 0.1f);
    EXPECT_EQ(copies().size(), 1u);
}

}  // namespace
