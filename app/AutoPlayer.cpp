// The automatic player looks at the screen every few frames, the way a player glances at
// it, and touches the buttons it sees: it leaves the title, buys what the bank allows in the
// main menu, starts a run, fetches a weapon from the portal, holds its ground by the portal,
// turns to the nearest bot and fires, jumps bots that come too close, goes after coins when
// no bot is near (jumping the gaps and spikes on the way), watches the double-coins video
// after a death and restarts or goes back to the menu. It reads only what is drawn (positions, facing, labels, which
// buttons show) and draws its own dice, so a seed gives the same game every time.
#include "app/AutoPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "hero/HEROSCRIPT.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "platform/common/random.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/screen_input.h"
#include "platform/media/ui.h"
#include "platform/physics/physics.h"
#include "platform/services/store.h"

namespace game {
namespace {

using br::Engine;
using br::SceneObject;
using br::ScreenInput;
using br::Vec2;

// Fingers: one for walking, one each for jump and fire, one for the menus.
constexpr int64_t kWalkFinger = 1, kJumpFinger = 2, kFireFinger = 3, kMenuFinger = 4;

// Where the player keeps to: the ground between the left wall's bots and the first gap,
// beside the weapon portal.
constexpr float kHomeLeft = 0.5f, kHomeRight = 7.5f;
constexpr float kCoinRange = 16;     // coins this far along x are worth a walk
constexpr float kCoinReach = 2.4f;    // how far above his feet a jump takes a coin
constexpr float kShootRange = 13;     // bots nearer than this along x are fired at
constexpr float kJumpRange = 1.9f;    // a bot this close on the ground is jumped
constexpr float kSameFloor = 2.5f;    // a bot within this height is on the hero's floor

struct Finger {
    bool down = false;
    Vec2 at{};
    int upIn = -1;  // frames until a tap lets go; -1 while held
};

class Player : public br::AutoPlayer {
public:
    explicit Player(uint64_t seed) : dice_(seed * 0x9E3779B97F4A7C15ull + 0x5851F42D4C957F2Dull) {}

    void Input(Engine& engine, ScreenInput& screen) override {
        ReleaseTaps(engine, screen);
        Watch(engine);
        if (--wait_ > 0) return;
        wait_ = dice_.Range(4, 9);  // a glance every 4 to 8 frames
        switch (engine.CurrentScene().Number()) {
            case 0: Title(engine, screen); break;
            case 1: Level(engine, screen); break;
            case 2: Menu(engine, screen); break;
            default: break;
        }
    }

    void SceneChanged(Engine& engine) override {
        EndRun();
        for (Finger& f : fingers_) f = Finger{};  // the screen let go of everything
        wait_ = dice_.Range(20, 40);              // a moment to see the new screen
        floors_.clear();
        if (engine.CurrentScene().Number() == 1) {
            ++runs_;
            inRun_ = true;
            dead_ = false;
            watchedVideo_ = false;
            home_ = dice_.Range(kHomeLeft + 1, kHomeRight - 1);
        }
    }

    void Stop(Engine& engine, ScreenInput& screen) override {
        for (int64_t id = 0; id < static_cast<int64_t>(fingers_.size()); ++id)
            if (fingers_[id].down) Up(engine, screen, id);
    }

    void Summary(nlohmann::ordered_json& out) const override {
        out["runs"] = runs_;
        out["deaths"] = deaths_;
        out["kills"] = kills_ + (inRun_ ? runKills_ : 0);
        out["runCoins"] = runCoins_ + (inRun_ ? lastRunCoins_ : 0);
        out["coinsBanked"] = banked_;
        out["weaponsBought"] = bought_;
    }

private:
    // --- the screen ------------------------------------------------------------------------

    static bool Pressable(const SceneObject* o) {
        if (!o || !o->Shown()) return false;
        const br::Button* b = o->Get<br::Button>();
        return b && b->Accepts();
    }

    // A tap: down now, up a few frames later, where it went down.
    bool Tap(Engine& engine, ScreenInput& screen, int64_t id, const SceneObject* widget) {
        if (!Pressable(widget) || fingers_[id].down) return false;
        const std::optional<Vec2> at = screen.CentreOf(engine, *widget);
        if (!at) return false;
        Down(engine, screen, id, *at);
        fingers_[id].upIn = dice_.Range(2, 6);
        return true;
    }

    // Holds a button until told otherwise (a walk).
    void Hold(Engine& engine, ScreenInput& screen, int64_t id, const SceneObject* widget) {
        if (!Pressable(widget)) return;
        const std::optional<Vec2> at = screen.CentreOf(engine, *widget);
        if (!at) return;
        if (fingers_[id].down) {
            if (std::fabs(fingers_[id].at.x - at->x) < 1 && std::fabs(fingers_[id].at.y - at->y) < 1) return;
            Up(engine, screen, id);
        }
        Down(engine, screen, id, *at);
    }

    void Down(Engine& engine, ScreenInput& screen, int64_t id, Vec2 at) {
        screen.PointerDown(engine, id, at);
        fingers_[id] = Finger{true, at, -1};
    }

    void Up(Engine& engine, ScreenInput& screen, int64_t id) {
        screen.PointerUp(engine, id, fingers_[id].at);
        fingers_[id] = Finger{};
    }

    void ReleaseTaps(Engine& engine, ScreenInput& screen) {
        for (int64_t id = 0; id < static_cast<int64_t>(fingers_.size()); ++id) {
            Finger& f = fingers_[id];
            if (f.down && f.upIn >= 0 && --f.upIn <= 0) Up(engine, screen, id);
        }
    }

    static SceneObject* Named(Engine& engine, const char* name) { return engine.CurrentScene().Find(name); }

    // --- the figures ------------------------------------------------------------------------

    // Reads what the counters show: the bank and the shop level as stored, the run's coins
    // and kills.
    void Watch(Engine& engine) {
        const int bank = engine.Stored().GetInt("Total Score");
        const int level = engine.Stored().GetInt("isShipGunSold");
        if (watched_) {
            if (bank > bank_) banked_ += bank - bank_;
            if (level > shopLevel_) bought_ += level - shopLevel_;
        }
        watched_ = true;
        bank_ = bank;
        shopLevel_ = level;
        if (inRun_) {
            runKills_ = KillsScript::killsValue;
            if (!watchedVideo_) lastRunCoins_ = ScoreScript::coinsValue;  // earned, not doubled
        }
    }

    void EndRun() {
        if (!inRun_) return;
        kills_ += runKills_;
        runCoins_ += lastRunCoins_;
        runKills_ = lastRunCoins_ = 0;
        inRun_ = false;
    }

    // --- the title and the main menu ------------------------------------------------------

    void Title(Engine& engine, ScreenInput& screen) { Tap(engine, screen, kMenuFinger, Named(engine, "PlayButton")); }

    void Menu(Engine& engine, ScreenInput& screen) {
        // The shop's buttons are the buy buttons, enabled while the bank allows the next weapon.
        SceneObject* buy = nullptr;
        engine.CurrentScene().ForEachObject([&](SceneObject& o) {
            const br::Button* b = o.Get<br::Button>();
            if (buy || !b || !Pressable(&o)) return;
            for (const br::Binding& bind : b->onClick)
                if (bind.type == "WeaponChanger" && bind.method.rfind("buy", 0) == 0) buy = &o;
        });
        if (buy) {
            Tap(engine, screen, kMenuFinger, buy);
            return;
        }
        Tap(engine, screen, kMenuFinger, Named(engine, "StartButton"));
    }

    // --- the level ---------------------------------------------------------------------------

    void Level(Engine& engine, ScreenInput& screen) {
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
        std::optional<Vec2> bot;
        scene.ForEachObject([&](SceneObject& o) {
            if (!o.Shown() || o.Tag() != "BOT") return;
            const Vec2 p{o.Position().x, o.Position().y};
            if (std::fabs(p.y - h.y) > kSameFloor && p.y < h.y) return;  // below, in a gap
            if (!bot || std::fabs(p.x - h.x) < std::fabs(bot->x - h.x)) bot = p;
        });
        std::optional<Vec2> pickup;
        if (SceneObject* pickups = Named(engine, "WeaponPickups"))
            for (const auto& c : pickups->Children())
                if (c->Shown() && (!pickup || std::fabs(c->Position().x - h.x) < std::fabs(pickup->x - h.x)))
                    pickup = Vec2{c->Position().x, c->Position().y};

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
            std::optional<float> coin;
            scene.ForEachObject([&](SceneObject& o) {
                if (!o.Shown() || (o.Tag() != "CoinAMMO" && o.Tag() != "COINTIME" && o.Tag() != "CoinARMOR")) return;
                const float x = o.Position().x;
                if (std::fabs(x - h.x) > kCoinRange || o.Position().y > h.y + kCoinReach || !OnFloor(x)) return;
                if (!coin || std::fabs(x - h.x) < std::fabs(*coin - h.x)) coin = x;
            });
            if (coin) target = *coin;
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

    // The stretches of ground, from the level's ground blocks as drawn.
    void FindFloors(Engine& engine) {
        SceneObject* level = Named(engine, "Level");
        if (!level) return;
        for (const auto& c : level->Children()) {
            const br::BoxCollider* box = c->Get<br::BoxCollider>();
            if (!box || c->Name().rfind("Ground", 0) != 0) continue;
            const float half = box->size.x / 2;
            floors_.emplace_back(c->Position().x - half, c->Position().x + half);
        }
        std::sort(floors_.begin(), floors_.end());
    }

    bool OnFloor(float x) const {
        return std::any_of(floors_.begin(), floors_.end(),
                           [x](const auto& f) { return x > f.first + 0.5f && x < f.second - 0.5f; });
    }

    // A gap's edge or spikes just ahead of a walk: time to jump.
    bool HazardAhead(Engine& engine, float x, bool right) const {
        const float dir = right ? 1.0f : -1.0f;
        auto ahead = [&](float at, float from, float to) {
            const float d = (at - x) * dir;
            return d > from && d < to;
        };
        for (size_t i = 0; i + 1 < floors_.size(); ++i) {
            const float edge = right ? floors_[i].second : floors_[i + 1].first;
            if (floors_[i + 1].first - floors_[i].second > 0.1f && ahead(edge, 0.1f, 1.2f)) return true;
        }
        bool spikes = false;
        engine.CurrentScene().ForEachObject([&](SceneObject& o) {
            if (o.Shown() && o.Tag() == "DeathSpikes" && ahead(o.Position().x, 0.6f, 1.9f)) spikes = true;
        });
        return spikes;
    }

    void Walk(Engine& engine, ScreenInput& screen, bool right) {
        if (fingers_[kWalkFinger].down && fingers_[kWalkFinger].upIn >= 0) return;  // a turn still on the button
        Hold(engine, screen, kWalkFinger, Named(engine, right ? "rightbtn" : "leftbtn"));
    }

    void Release(Engine& engine, ScreenInput& screen, int64_t id) {
        if (fingers_[id].down && fingers_[id].upIn < 0) Up(engine, screen, id);
    }

    // The number on the ammunition label; -1 when it shows none.
    static int AmmoShown(Engine& engine) {
        SceneObject* label = Named(engine, "AmmoCount");
        const br::TextLabel* t = label ? label->Get<br::TextLabel>() : nullptr;
        if (!t || t->text.empty()) return -1;
        int n = -1;
        const char* end = t->text.data() + t->text.size();
        const char* digits = std::find_if(t->text.data(), end, [](char c) { return c >= '0' && c <= '9'; });
        std::from_chars(digits, end, n);
        return n;
    }

    // The death panel: the video first when it is offered, then the menu when the bank can
    // buy something (or now and then anyway), else another run.
    void Dead(Engine& engine, ScreenInput& screen) {
        for (int64_t id : {kWalkFinger, kJumpFinger, kFireFinger})
            if (fingers_[id].down) Up(engine, screen, id);
        if (!dead_) {
            dead_ = true;
            ++deaths_;
            wait_ = dice_.Range(30, 90);  // the panel comes up; read it
            return;
        }
        if (Tap(engine, screen, kMenuFinger, Named(engine, "xcoins"))) {
            watchedVideo_ = true;
            wait_ = dice_.Range(20, 40);
            return;
        }
        const bool menu = bank_ >= 1000 * (shopLevel_ + 1) || dice_.Range(0, 5) == 0;
        if (!Tap(engine, screen, kMenuFinger, Named(engine, menu ? "menudeathbtn" : "DeathRestartButton")))
            Tap(engine, screen, kMenuFinger, Named(engine, menu ? "DeathRestartButton" : "menudeathbtn"));
    }

    br::Random dice_;
    std::vector<Finger> fingers_ = std::vector<Finger>(5);
    int wait_ = 0;
    float home_ = 4;
    std::vector<std::pair<float, float>> floors_;  // left and right x of each stretch of ground
    bool inRun_ = false, dead_ = false, watched_ = false, watchedVideo_ = false;
    int bank_ = 0, shopLevel_ = 0;
    long long runs_ = 0, deaths_ = 0, kills_ = 0, runCoins_ = 0, banked_ = 0, bought_ = 0;
    int runKills_ = 0, lastRunCoins_ = 0;
};

}  // namespace

std::unique_ptr<br::AutoPlayer> MakeAutoPlayer(uint64_t seed) { return std::make_unique<Player>(seed); }

}  // namespace game
