// The automatic player looks at the screen every few frames, the way a player glances at
// it, and touches the buttons it sees: it leaves the title, buys what the bank allows in the
// main menu, starts a run, fetches a weapon from the portal, holds its ground by the portal,
// turns to the nearest bot and fires, jumps bots that come too close, goes after coins when
// no bot is near (jumping the gaps and spikes on the way), watches the double-coins video
// after a death (unless it is the kind that never watches one) and restarts or goes back to
// the menu. It reads only what is drawn (positions, facing, labels, which buttons show) and
// draws its own dice, so a seed gives the same game every time.
#include "app/AutoPlayer.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/NovicePlayer.h"
#include "app/ScreenPlayer.h"
#include "hero/HEROSCRIPT.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/screen_input.h"

namespace game {
namespace {

using br::Engine;
using br::SceneObject;
using br::ScreenInput;
using br::Vec2;

// Where the player keeps to: the ground between the left wall's bots and the first gap,
// beside the weapon portal.
constexpr float kHomeLeft = 0.5f, kHomeRight = 7.5f;
constexpr float kCoinRange = 16;    // coins this far along x are worth a walk
constexpr float kShootRange = 13;   // bots nearer than this along x are fired at
constexpr float kJumpRange = 1.9f;  // a bot this close on the ground is jumped

// The seasoned player; `videos` off makes the one who never watches a video.
class Player : public ScreenPlayer {
public:
    Player(uint64_t seed, std::string kind, bool videos) : ScreenPlayer(seed, std::move(kind)), videos_(videos) {}

    void SceneChanged(Engine& engine) override {
        ScreenPlayer::SceneChanged(engine);
        wait_ = dice_.Range(20, 40);  // a moment to see the new screen
        if (engine.CurrentScene().Number() == 1) {
            dead_ = false;
            home_ = dice_.Range(kHomeLeft + 1, kHomeRight - 1);
        }
    }

private:
    void Play(Engine& engine, ScreenInput& screen) override {
        if (--wait_ > 0) return;
        wait_ = dice_.Range(4, 9);  // a glance every 4 to 8 frames
        PlayScene(engine, screen);
    }

    // --- the title and the main menu ------------------------------------------------------

    void Menu(Engine& engine, ScreenInput& screen) override {
        if (SceneObject* buy = BuyButton(engine)) {
            Tap(engine, screen, kMenuFinger, buy);
            return;
        }
        Tap(engine, screen, kMenuFinger, Named(engine, "StartButton"));
    }

    // --- the level ---------------------------------------------------------------------------

    void Level(Engine& engine, ScreenInput& screen) override {
        br::Scene& scene = engine.CurrentScene();
        if (Pressable(Named(engine, "ResumeButton"))) {  // paused: play on
            Tap(engine, screen, kMenuFinger, Named(engine, "ResumeButton"));
            return;
        }
        SceneObject* hero = scene.FindWithTag("Player");
        if (!hero) {
            Dead(engine, screen);
            return;
        }
        const Vec2 h{hero->Position().x, hero->Position().y};
        const bool facingRight = std::fabs(hero->EulerAngles().y) < 90;
        const int ammo = AmmoShown(engine);

        // The nearest bot on the hero's floor, and where a weapon waits.
        const std::optional<Vec2> bot = NearestBot(engine, h);
        const std::optional<Vec2> pickup = NearestPickup(engine, h.x);

        // Jump a bot that is about to touch, or one of the coins hanging over the ground.
        const HEROSCRIPT* script = hero->Get<HEROSCRIPT>();
        const bool grounded = script && script->IsGrounded;
        if (bot && std::fabs(bot->x - h.x) < kJumpRange && std::fabs(bot->y - h.y) < 1.5f && grounded)
            Tap(engine, screen, kJumpFinger, Named(engine, "jumpbtn"));

        // Where to go: to the weapon while the hands are empty; armed, after a coin that lies
        // on solid ground when no bot is close; else back home.
        if (floors_.empty()) FindFloors(engine);
        float target = home_;
        const bool botNear = bot && std::fabs(bot->x - h.x) < 5;
        if (ammo <= 0 && pickup) {
            target = pickup->x;
        } else if (ammo > 0 && !botNear) {
            if (const std::optional<float> coin = NearestCoin(engine, h, kCoinRange)) target = *coin;
        }
        if (dice_.Range(0, 40) == 0) home_ = dice_.Range(kHomeLeft, kHomeRight);

        const bool shooting = ammo > 0 && bot && std::fabs(bot->x - h.x) < kShootRange;
        if (shooting) {
            const bool wantRight = bot->x > h.x;
            if (wantRight != facingRight) {
                // Turn: a short touch of the arrow toward the bot.
                Release(engine, screen, kWalkFinger);
                Tap(engine, screen, kWalkFinger, Named(engine, wantRight ? "rightbtn" : "leftbtn"));
                return;
            }
            if (dice_.Range(0, 3) != 0) Tap(engine, screen, kFireFinger, Named(engine, "firebtn"));
        }
        // Walk toward the spot, jumping the gaps and spikes on the way.
        const float dx = target - h.x;
        if (std::fabs(dx) > 0.4f && !(shooting && std::fabs(bot->x - h.x) < 4)) {
            const bool right = dx > 0;
            Walk(engine, screen, right);
            if (grounded && HazardAhead(engine, h.x, right)) Tap(engine, screen, kJumpFinger, Named(engine, "jumpbtn"));
        } else {
            Release(engine, screen, kWalkFinger);
        }
    }

    // The death panel: the video first when it is offered (to one who watches them), then
    // the menu when the bank can buy something (or now and then anyway), else another run.
    void Dead(Engine& engine, ScreenInput& screen) {
        LiftPlayFingers(engine, screen);
        if (!dead_) {
            dead_ = true;
            wait_ = dice_.Range(30, 90);  // the panel comes up; read it
            return;
        }
        if (videos_ && Tap(engine, screen, kMenuFinger, Named(engine, "xcoins"))) {
            wait_ = dice_.Range(20, 40);
            return;
        }
        const bool menu = CanBuy(engine) || dice_.Range(0, 5) == 0;
        LeaveDeathPanel(engine, screen, menu);
    }

    bool videos_;
    int wait_ = 0;
    float home_ = 4;
    bool dead_ = false;
};

}  // namespace

const std::vector<std::string>& AutoPlayerKinds() {
    static const std::vector<std::string> kinds = {"expert", "novice", "novideo"};
    return kinds;
}

std::unique_ptr<br::AutoPlayer> MakeAutoPlayer(uint64_t seed, const std::string& kind) {
    if (kind.empty() || kind == "expert") return std::make_unique<Player>(seed, "expert", true);
    if (kind == "novideo") return std::make_unique<Player>(seed, kind, false);
    if (kind == "novice") return MakeNovicePlayer(seed);
    return nullptr;
}

}  // namespace game
