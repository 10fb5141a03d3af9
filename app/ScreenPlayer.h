// What every automatic player shares: fingers on the on-screen buttons, what it reads off
// the screen (the buttons that show, the ammunition label, the stretches of ground), its own
// dice, and the tally of its session. The kinds of player differ only in what they choose
// to press (app/AutoPlayer.cpp, app/NovicePlayer.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PlayTally.h"
#include "platform/common/math.h"
#include "platform/common/random.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/program/runner.h"

namespace game {

// The tags the players look for in the level.
inline const std::string* const kBotTag = br::InternTag("BOT");
inline const std::string* const kAmmoCoinTag = br::InternTag("CoinAMMO");
inline const std::string* const kTimeCoinTag = br::InternTag("COINTIME");
inline const std::string* const kArmourCoinTag = br::InternTag("CoinARMOR");

class ScreenPlayer : public br::AutoPlayer {
public:
    ScreenPlayer(uint64_t seed, std::string kind);

    // The tally sees the frame before any finger moves (a restart's tap zeroes the counters).
    void Input(br::Engine& engine, br::ScreenInput& screen) final;
    void SceneChanged(br::Engine& engine) override;
    void Stop(br::Engine& engine, br::ScreenInput& screen) override;
    void Summary(nlohmann::ordered_json& out) const override;
    void Records(nlohmann::ordered_json& out) const override;

protected:
    // Fingers: one for walking, one each for jump and fire, one for the menus.
    static constexpr int64_t kWalkFinger = 1, kJumpFinger = 2, kFireFinger = 3, kMenuFinger = 4;

    // The player's own turn, each frame, once its taps have been let go.
    virtual void Play(br::Engine& engine, br::ScreenInput& screen) = 0;
    // A glance's work on the scene in play: the title's play button, or the player's own menu
    // or level turn.
    void PlayScene(br::Engine& engine, br::ScreenInput& screen);
    virtual void Menu(br::Engine& engine, br::ScreenInput& screen) = 0;
    virtual void Level(br::Engine& engine, br::ScreenInput& screen) = 0;

    static bool Pressable(const br::SceneObject* o);
    // A tap: down now, up a few frames later, where it went down.
    bool Tap(br::Engine& engine, br::ScreenInput& screen, int64_t id, const br::SceneObject* widget);
    // Holds a button until told otherwise (a walk).
    void Hold(br::Engine& engine, br::ScreenInput& screen, int64_t id, const br::SceneObject* widget);
    void Up(br::Engine& engine, br::ScreenInput& screen, int64_t id);
    // Lets go of a held button; a tap on its way up is left to end by itself.
    void Release(br::Engine& engine, br::ScreenInput& screen, int64_t id);
    void Walk(br::Engine& engine, br::ScreenInput& screen, bool right);
    // The hero is gone: the fingers on the walk, jump and fire buttons let go.
    void LiftPlayFingers(br::Engine& engine, br::ScreenInput& screen);
    // The death panel's way out, with the menu finger: to the main menu or another run as
    // chosen, or the other one when the chosen button takes no press.
    void LeaveDeathPanel(br::Engine& engine, br::ScreenInput& screen, bool toMenu);
    bool Down(int64_t id) const { return fingers_[id].down; }
    bool Tapping(int64_t id) const { return fingers_[id].down && fingers_[id].upIn >= 0; }

    // Each shown object of the scene, parents before children, in tree order: what
    // Scene::ForEachObject gives of them, without a look inside hidden parts (the dead bots
    // that pile up hidden over a long run).
    template <class F>
    static void ForEachShown(const br::Scene& scene, F&& f) {
        ForEachShownIn(scene.Roots(), f);
    }
    // Tags compared as the scene keeps them: one copy of each.
    static bool Tagged(const br::SceneObject& o, const std::string* tag) { return &o.Tag() == tag; }

    // An object of the current scene by name, as Scene::Find gives it (kept while it lives).
    br::SceneObject* Named(br::Engine& engine, const char* name);
    // The number on the ammunition label; -1 when it shows none.
    int AmmoShown(br::Engine& engine);
    // The main menu's first buy button that takes a press (the shop enables one while the bank
    // allows the next weapon); null when none does.
    static br::SceneObject* BuyButton(br::Engine& engine);
    // Whether the bank holds the price of the shop's next weapon.
    static bool CanBuy(br::Engine& engine);
    // Where the nearest bot along x stands on the hero's floor or above it (one below him is
    // in a gap).
    static std::optional<br::Vec2> NearestBot(br::Engine& engine, br::Vec2 hero);
    // Where the nearest weapon along x waits at the portal.
    std::optional<br::Vec2> NearestPickup(br::Engine& engine, float heroX);
    // The x of the nearest coin within `range` of the hero along x that hangs over solid
    // ground, low enough for a jump to take it.
    std::optional<float> NearestCoin(br::Engine& engine, br::Vec2 hero, float range) const;

    // The stretches of ground, from the level's ground blocks as drawn.
    void FindFloors(br::Engine& engine);
    bool OnFloor(float x) const;
    // A gap's edge or spikes just ahead of a walk: time to jump.
    bool HazardAhead(br::Engine& engine, float x, bool right) const;

    br::Random dice_;
    std::vector<std::pair<float, float>> floors_;  // left and right x of each stretch of ground

private:
    struct Finger {
        bool down = false;
        br::Vec2 at{};
        int upIn = -1;  // frames until a tap lets go; -1 while held
    };
    template <class F>
    static void ForEachShownIn(const std::vector<std::unique_ptr<br::SceneObject>>& list, F& f) {
        for (size_t i = 0; i < list.size(); ++i) {
            br::SceneObject& o = *list[i];
            if (!o.Alive() || !o.Shown()) continue;
            f(o);
            ForEachShownIn(o.Children(), f);
        }
    }
    void Press(br::Engine& engine, br::ScreenInput& screen, int64_t id, br::Vec2 at);
    void ReleaseTaps(br::Engine& engine, br::ScreenInput& screen);

    std::string kind_;
    PlayTally tally_;
    std::vector<Finger> fingers_ = std::vector<Finger>(5);
    const br::Scene* namedIn_ = nullptr;
    std::vector<std::pair<std::string, br::ObjectRef>> named_;
};

}  // namespace game
