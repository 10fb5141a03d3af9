// A first-time player. He sees what happens about a quarter of a second late and acts on
// that; he runs off to explore the level, and does not know that the portal hands out
// weapons until he walks into one; armed, he fires in bursts of a few shots and pauses
// between them, whatever the bot does meanwhile; and now and then he jumps late, over a
// bot or at a gap's edge. On the death panel he takes his time, watches the video about
// every other time, and in the main menu he does not always notice that he can buy
// something; and should the level ever stand still for no reason he tries the pause button. Like
// the other players he reads only what is drawn and throws his own dice.
#include "app/NovicePlayer.h"

#include <cmath>
#include <deque>
#include <optional>

#include "app/ScreenPlayer.h"
#include "hero/HEROSCRIPT.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace game {
namespace {

using br::Engine;
using br::SceneObject;
using br::ScreenInput;
using br::Vec2;

// What he sees sinks in this many frames (60 a second) later; with the few frames until his
// next glance, he reacts about 250 ms after it happened.
constexpr int kReactionMin = 9, kReactionMax = 16;
constexpr float kShootRange = 10;                    // bots nearer than this along x are fired at
constexpr float kJumpRange = 2.2f;                   // a bot this close on the ground is jumped
constexpr float kCoinRange = 8;                      // coins this far along x are worth a walk
constexpr float kLevelLeft = -14, kLevelRight = 64;  // where he may wander off to

class Novice : public ScreenPlayer {
public:
    explicit Novice(uint64_t seed) : ScreenPlayer(seed, "novice") {}

    void SceneChanged(Engine& engine) override {
        ScreenPlayer::SceneChanged(engine);
        wait_ = dice_.Range(40, 80);  // a new screen: he looks it over
        sights_.clear();
        jumpAt_ = -1;
        burstLeft_ = 0;
        menuGlances_ = 0;
        if (engine.CurrentScene().Number() == 1) {
            dead_ = false;
            // Off to see the level, mostly the way it scrolls.
            wander_ = dice_.Range(0, 4) == 0 ? dice_.Range(kLevelLeft, 0.0f) : dice_.Range(12.0f, kLevelRight);
        }
    }

private:
    // What he saw at a glance.
    struct Sight {
        long long frame = 0;
        Vec2 hero{};
        std::optional<Vec2> bot;     // the nearest bot on his floor
        std::optional<Vec2> pickup;  // the nearest weapon that shows
    };

    void Play(Engine& engine, ScreenInput& screen) override {
        ++frame_;
        if (engine.CurrentScene().Number() == 1) Scheduled(engine, screen);
        if (--wait_ > 0) return;
        wait_ = dice_.Range(4, 9);
        PlayScene(engine, screen);
    }

    // The presses he has made up his mind to, on their frames: a late jump, a burst's shots.
    void Scheduled(Engine& engine, ScreenInput& screen) {
        if (jumpAt_ >= 0 && frame_ >= jumpAt_ && Tap(engine, screen, kJumpFinger, Named(engine, "jumpbtn")))
            jumpAt_ = -1;
        if (burstLeft_ > 0 && frame_ >= nextShotAt_ && Tap(engine, screen, kFireFinger, Named(engine, "firebtn"))) {
            --burstLeft_;
            nextShotAt_ = frame_ + dice_.Range(6, 11);
        }
    }

    void Jump(bool late) {
        if (jumpAt_ >= 0) return;  // already means to
        jumpAt_ = frame_ + (late ? dice_.Range(6, 19) : 0);
    }

    void Menu(Engine& engine, ScreenInput& screen) override {
        SceneObject* buy = BuyButton(engine);
        // He notices the shop's offer at one glance in three, and starts a run after a look round.
        if (buy && dice_.Range(0, 3) == 0) {
            Tap(engine, screen, kMenuFinger, buy);
            return;
        }
        if (++menuGlances_ > 3) Tap(engine, screen, kMenuFinger, Named(engine, "StartButton"));
    }

    void Level(Engine& engine, ScreenInput& screen) override {
        br::Scene& scene = engine.CurrentScene();
        if (Pressable(Named(engine, "ResumeButton"))) {
            Tap(engine, screen, kMenuFinger, Named(engine, "ResumeButton"));
            return;
        }
        SceneObject* hero = scene.FindWithTag("Player");
        if (!hero) {
            Dead(engine, screen);
            return;
        }
        // A level that stands still with no pause panel (a fault the game no longer has, kept
        // in case it comes back): he tries the pause button, and resumes from there.
        const double gameTime = engine.GetClock().GameTime();
        frozenGlances_ = gameTime == lastGameTime_ ? frozenGlances_ + 1 : 0;
        lastGameTime_ = gameTime;
        if (frozenGlances_ >= 10 && Tap(engine, screen, kMenuFinger, Named(engine, "PauseButton"))) {
            frozenGlances_ = 0;
            return;
        }
        const Vec2 now{hero->Position().x, hero->Position().y};
        const bool facingRight = std::fabs(hero->EulerAngles().y) < 90;
        const HEROSCRIPT* script = hero->Get<HEROSCRIPT>();
        const bool grounded = script && script->IsGrounded;
        const int ammo = AmmoShown(engine);
        if (ammo > 0) knowsPortal_ = true;  // he has walked into one and seen what it gave
        Look(engine, now);
        const Sight& seen = Seen();
        if (floors_.empty()) FindFloors(engine);

        // A bot about to touch, as he saw it: over it, sometimes late.
        if (seen.bot && std::fabs(seen.bot->x - seen.hero.x) < kJumpRange &&
            std::fabs(seen.bot->y - seen.hero.y) < 1.5f && grounded)
            Jump(dice_.Range(0, 3) == 0);

        // Where to go: the weapon once he knows where they come from; armed, a coin near by
        // when no bot is close; else wherever he was curious about.
        if (dice_.Range(0, 50) == 0) wander_ = dice_.Range(kLevelLeft, kLevelRight);
        float target = wander_;
        const bool botNear = seen.bot && std::fabs(seen.bot->x - seen.hero.x) < 5;
        if (ammo <= 0 && knowsPortal_ && seen.pickup) {
            target = seen.pickup->x;
        } else if (ammo > 0 && !botNear) {
            if (std::optional<float> coin = NearestCoin(engine, now, kCoinRange))
                target = *coin;
            else if (std::fabs(wander_ - now.x) > 12)
                wander_ = dice_.Range(now.x - 6, now.x + 6);
        }

        const bool shooting = ammo > 0 && seen.bot && std::fabs(seen.bot->x - seen.hero.x) < kShootRange;
        if (shooting) {
            const bool wantRight = seen.bot->x > seen.hero.x;
            if (wantRight != facingRight) {
                burstLeft_ = 0;
                Release(engine, screen, kWalkFinger);
                Tap(engine, screen, kWalkFinger, Named(engine, wantRight ? "rightbtn" : "leftbtn"));
                return;
            }
            if (burstLeft_ == 0 && frame_ >= burstReady_) {
                burstLeft_ = dice_.Range(3, 7);
                nextShotAt_ = frame_;
                burstReady_ = frame_ + burstLeft_ * 8 + dice_.Range(30, 90);  // then a breath
            }
        }
        const float dx = target - now.x;
        if (std::fabs(dx) > 0.6f && !(shooting && std::fabs(seen.bot->x - seen.hero.x) < 4)) {
            const bool right = dx > 0;
            Walk(engine, screen, right);
            if (grounded && HazardAhead(engine, now.x, right)) Jump(dice_.Range(0, 4) == 0);
        } else {
            Release(engine, screen, kWalkFinger);
        }
    }

    // What the screen shows now, kept for when he takes it in.
    void Look(Engine& engine, Vec2 hero) {
        Sight s;
        s.frame = frame_;
        s.hero = hero;
        s.bot = NearestBot(engine, hero);
        s.pickup = NearestPickup(engine, hero.x);
        sights_.push_back(s);
        while (sights_.size() > 1 && sights_[1].frame + kReactionMax <= frame_) sights_.pop_front();
    }

    // The newest sight that has had time to sink in.
    const Sight& Seen() {
        const long long by = frame_ - dice_.Range(kReactionMin, kReactionMax + 1);
        const Sight* seen = &sights_.front();
        for (const Sight& s : sights_)
            if (s.frame <= by) seen = &s;
        return *seen;
    }

    void Dead(Engine& engine, ScreenInput& screen) {
        LiftPlayFingers(engine, screen);
        jumpAt_ = -1;
        burstLeft_ = 0;
        if (!dead_) {
            dead_ = true;
            wantsVideo_ = dice_.Range(0, 2) == 0;
            wait_ = dice_.Range(60, 150);  // what happened? he reads the panel
            return;
        }
        if (wantsVideo_ && Tap(engine, screen, kMenuFinger, Named(engine, "xcoins"))) {
            wantsVideo_ = false;
            wait_ = dice_.Range(30, 60);
            return;
        }
        const bool menu = (CanBuy(engine) && dice_.Range(0, 2) == 0) || dice_.Range(0, 8) == 0;
        LeaveDeathPanel(engine, screen, menu);
    }

    long long frame_ = 0;
    int wait_ = 0;
    std::deque<Sight> sights_;
    bool knowsPortal_ = false;
    float wander_ = 20;
    long long jumpAt_ = -1;  // the frame of a jump he means to make
    int burstLeft_ = 0;      // shots left in the burst
    long long nextShotAt_ = 0, burstReady_ = 0;
    bool dead_ = false, wantsVideo_ = false;
    int menuGlances_ = 0;
    double lastGameTime_ = -1;
    int frozenGlances_ = 0;
};

}  // namespace

std::unique_ptr<br::AutoPlayer> MakeNovicePlayer(uint64_t seed) { return std::make_unique<Novice>(seed); }

}  // namespace game
