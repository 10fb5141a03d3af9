/*
 * Turns an automatic player's choices into pointer presses on the on-screen buttons, and reads the
 * scene to give it something to choose from. Each frame Input updates the tally, lifts taps that
 * are due and hands over to the derived player's Play, which calls the readers and finger methods
 * here. Presses go through one table of fingers indexed by id, so a finger holds one button at a
 * time. Object lookups and floor stretches are kept between frames and belong to the current
 * scene; SceneChanged drops both. FindFloors has to run in a level before the coin and gap checks
 * can find ground.
 */
#include "app/ScreenPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "menus/WeaponChanger.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/desktop/screen_input.h"
#include "platform/media/ui.h"
#include "platform/physics/physics.h"
#include "platform/services/store.h"

namespace game {

using br::Engine;
using br::SceneObject;
using br::ScreenInput;
using br::Vec2;

namespace {

constexpr float kSameFloor = 2.5f;  // a bot within this height is on the hero's floor
constexpr float kCoinReach = 2.4f;  // how far above his feet a jump takes a coin

}  // namespace

// Unsigned arithmetic wraps, so any seed is valid, and the added constant keeps seed 0 from
// starting the dice at zero.
ScreenPlayer::ScreenPlayer(uint64_t seed, std::string kind)
    : dice_(seed * 0x9E3779B97F4A7C15ull + 0x5851F42D4C957F2Dull), kind_(std::move(kind)) {}

void ScreenPlayer::Input(Engine& engine, ScreenInput& screen) {
    tally_.Watch(engine);
    // Before Play, so a finger whose tap ends this frame can press again in the same frame.
    ReleaseTaps(engine, screen);
    Play(engine, screen);
}

void ScreenPlayer::SceneChanged(Engine& engine) {
    tally_.SceneChanged(engine);
    for (Finger& f : fingers_) f = Finger{};  // the screen let go of everything
    floors_.clear();
    named_.clear();
    // Cleared as well as the list: a new scene could be allocated at the old one's address, and
    // Named tells scenes apart by address alone.
    namedIn_ = nullptr;
}

void ScreenPlayer::Stop(Engine& engine, ScreenInput& screen) {
    for (int64_t id = 0; id < static_cast<int64_t>(fingers_.size()); ++id)
        if (fingers_[id].down) Up(engine, screen, id);
}

void ScreenPlayer::Summary(nlohmann::ordered_json& out) const {
    out["player"] = kind_;
    tally_.Summary(out);
}

void ScreenPlayer::Records(nlohmann::ordered_json& out) const { tally_.Records(out); }

// --- fingers -------------------------------------------------------------------------------

bool ScreenPlayer::Pressable(const SceneObject* o) {
    // Accepting null lets a failed Named lookup go straight into Tap or Hold, which then press
    // nothing.
    if (!o || !o->Shown()) return false;
    const br::Button* b = o->Get<br::Button>();
    return b && b->Accepts();
}

bool ScreenPlayer::Tap(Engine& engine, ScreenInput& screen, int64_t id, const SceneObject* widget) {
    if (!Pressable(widget) || fingers_[id].down) return false;
    const std::optional<Vec2> at = screen.CentreOf(engine, *widget);
    if (!at) return false;
    Press(engine, screen, id, *at);
    // Set after Press, which marks the finger as held. With 3 here, the next two frames count down
    // to 1 and the third lifts it.
    fingers_[id].upIn = dice_.Range(2, 6);
    return true;
}

void ScreenPlayer::Hold(Engine& engine, ScreenInput& screen, int64_t id, const SceneObject* widget) {
    if (!Pressable(widget)) return;
    const std::optional<Vec2> at = screen.CentreOf(engine, *widget);
    if (!at) return;
    if (fingers_[id].down) {
        // Still on the same button, within one unit each way: pressing again would break the hold.
        // A button elsewhere, as when a walk turns round, gets a lift and a new press.
        if (std::fabs(fingers_[id].at.x - at->x) < 1 && std::fabs(fingers_[id].at.y - at->y) < 1) return;
        Up(engine, screen, id);
    }
    Press(engine, screen, id, *at);
}

void ScreenPlayer::Press(Engine& engine, ScreenInput& screen, int64_t id, Vec2 at) {
    screen.PointerDown(engine, id, at);
    fingers_[id] = Finger{true, at, -1};
}

void ScreenPlayer::Up(Engine& engine, ScreenInput& screen, int64_t id) {
    // Lifts where the finger went down, even if the widget has since moved or gone.
    screen.PointerUp(engine, id, fingers_[id].at);
    fingers_[id] = Finger{};
}

void ScreenPlayer::ReleaseTaps(Engine& engine, ScreenInput& screen) {
    for (int64_t id = 0; id < static_cast<int64_t>(fingers_.size()); ++id) {
        Finger& f = fingers_[id];
        if (f.down && f.upIn >= 0 && --f.upIn <= 0) Up(engine, screen, id);
    }
}

void ScreenPlayer::Release(Engine& engine, ScreenInput& screen, int64_t id) {
    if (fingers_[id].down && fingers_[id].upIn < 0) Up(engine, screen, id);
}

void ScreenPlayer::Walk(Engine& engine, ScreenInput& screen, bool right) {
    // Hold would take the tap for a hold already in place, or cut it short to press the other
    // button.
    if (Tapping(kWalkFinger)) return;  // a turn still on the button
    Hold(engine, screen, kWalkFinger, Named(engine, right ? "rightbtn" : "leftbtn"));
}

void ScreenPlayer::LiftPlayFingers(Engine& engine, ScreenInput& screen) {
    for (int64_t id : {kWalkFinger, kJumpFinger, kFireFinger})
        if (Down(id)) Up(engine, screen, id);
}

void ScreenPlayer::LeaveDeathPanel(Engine& engine, ScreenInput& screen, bool toMenu) {
    // Tap also fails while the menu finger is still down; the second try then fails too, and
    // nothing is pressed.
    if (!Tap(engine, screen, kMenuFinger, Named(engine, toMenu ? "menudeathbtn" : "DeathRestartButton")))
        Tap(engine, screen, kMenuFinger, Named(engine, toMenu ? "DeathRestartButton" : "menudeathbtn"));
}

// --- the screen ----------------------------------------------------------------------------

SceneObject* ScreenPlayer::Named(Engine& engine, const char* name) {
    const br::Scene& scene = engine.CurrentScene();
    if (namedIn_ != &scene) {
        named_.clear();
        namedIn_ = &scene;
    }
    for (const auto& [n, ref] : named_)
        if (n == name) {
            // A reference whose object has died gives null, and the name is searched for afresh
            // below.
            if (SceneObject* o = ref.Get()) return o;
            break;
        }
    // The buttons and labels that a player looks for are the scene's own, made with it; none
    // of them is spawned, so the first one by tree order stays the first while it lives.
    SceneObject* found = scene.Find(name);
    if (found) {
        // Removes the dead entry so that each name is kept once. Failed searches are not kept, so
        // an absent object is looked for on every call.
        std::erase_if(named_, [name](const auto& e) { return e.first == name; });
        named_.emplace_back(name, br::ObjectRef(found));
    }
    return found;
}

int ScreenPlayer::AmmoShown(Engine& engine) {
    SceneObject* label = Named(engine, "AmmoCount");
    const br::TextLabel* t = label ? label->Get<br::TextLabel>() : nullptr;
    if (!t || t->text.empty()) return -1;
    int n = -1;
    const char* end = t->text.data() + t->text.size();
    const char* digits = std::find_if(t->text.data(), end, [](char c) { return c >= '0' && c <= '9'; });
    // Reads the first run of digits: "12/30" gives 12. With no digits, or a number too big for
    // int, from_chars leaves n at -1.
    std::from_chars(digits, end, n);
    return n;
}

SceneObject* ScreenPlayer::BuyButton(Engine& engine) {
    SceneObject* buy = nullptr;
    ForEachShown(engine.CurrentScene(), [&](SceneObject& o) {
        const br::Button* b = o.Get<br::Button>();
        if (buy || !b || !Pressable(&o)) return;
        for (const br::Binding& bind : b->onClick)
            if (bind.type == "WeaponChanger" && bind.method.rfind("buy", 0) == 0) buy = &o;
    });
    return buy;
}

bool ScreenPlayer::CanBuy(Engine& engine) {
    // The stored number selects which price applies; a bank exactly equal to it is enough.
    return engine.Stored().GetInt("Total Score") >= WeaponChanger::Price(engine.Stored().GetInt("isShipGunSold"));
}

std::optional<Vec2> ScreenPlayer::NearestBot(Engine& engine, Vec2 hero) {
    std::optional<Vec2> bot;
    ForEachShown(engine.CurrentScene(), [&](SceneObject& o) {
        if (!Tagged(o, kBotTag)) return;
        const Vec2 p{o.Position().x, o.Position().y};
        // With the hero at y 0, a bot at -3 is skipped, while one at 3 counts however high it is.
        if (std::fabs(p.y - hero.y) > kSameFloor && p.y < hero.y) return;  // below, in a gap
        if (!bot || std::fabs(p.x - hero.x) < std::fabs(bot->x - hero.x)) bot = p;
    });
    return bot;
}

std::optional<Vec2> ScreenPlayer::NearestPickup(Engine& engine, float heroX) {
    std::optional<Vec2> pickup;
    if (SceneObject* pickups = Named(engine, "WeaponPickups"))
        for (const auto& c : pickups->Children())
            if (c->Shown() && (!pickup || std::fabs(c->Position().x - heroX) < std::fabs(pickup->x - heroX)))
                pickup = Vec2{c->Position().x, c->Position().y};
    return pickup;
}

std::optional<float> ScreenPlayer::NearestCoin(Engine& engine, Vec2 hero, float range) const {
    std::optional<float> coin;
    ForEachShown(engine.CurrentScene(), [&](SceneObject& o) {
        if (!Tagged(o, kAmmoCoinTag) && !Tagged(o, kTimeCoinTag) && !Tagged(o, kArmourCoinTag)) return;
        const float x = o.Position().x;
        // Height is limited upwards only. OnFloor is false everywhere until FindFloors has run, so
        // no coin is found before that.
        if (std::fabs(x - hero.x) > range || o.Position().y > hero.y + kCoinReach || !OnFloor(x)) return;
        if (!coin || std::fabs(x - hero.x) < std::fabs(*coin - hero.x)) coin = x;
    });
    return coin;
}

void ScreenPlayer::FindFloors(Engine& engine) {
    SceneObject* level = Named(engine, "Level");
    if (!level) return;
    for (const auto& c : level->Children()) {
        const br::BoxCollider* box = c->Get<br::BoxCollider>();
        if (!box || c->Name().rfind("Ground", 0) != 0) continue;
        const float half = box->size.x / 2;
        // Appends without clearing, so call it once per level. A block at x 10 with a box 8 wide
        // gives 6 to 14.
        floors_.emplace_back(c->Position().x - half, c->Position().x + half);
    }
    // HazardAhead compares neighbours, so stretches must run from left to right.
    std::sort(floors_.begin(), floors_.end());
}

bool ScreenPlayer::OnFloor(float x) const {
    // Keeps half a unit clear of each end: a stretch from 6 to 14 accepts x between 6.5 and 13.5.
    return std::any_of(floors_.begin(), floors_.end(),
                       [x](const auto& f) { return x > f.first + 0.5f && x < f.second - 0.5f; });
}

bool ScreenPlayer::HazardAhead(Engine& engine, float x, bool right) const {
    const float dir = right ? 1.0f : -1.0f;
    auto ahead = [&](float at, float from, float to) {
        // Multiplying by the direction makes distances ahead positive both ways: from 17 walking
        // left, an edge at 16 is 1 ahead.
        const float d = (at - x) * dir;
        return d > from && d < to;
    };
    for (size_t i = 0; i + 1 < floors_.size(); ++i) {
        // Walking right, the drop starts at the end of the left stretch; walking left, at the
        // start of the right one. Blocks less than 0.1 apart count as joined, and the level's
        // outer ends are not checked.
        const float edge = right ? floors_[i].second : floors_[i + 1].first;
        if (floors_[i + 1].first - floors_[i].second > 0.1f && ahead(edge, 0.1f, 1.2f)) return true;
    }
    // Tagged compares addresses, so the name must be interned; static does that once.
    static const std::string* const kSpikes = br::InternTag("DeathSpikes");
    bool spikes = false;
    ForEachShown(engine.CurrentScene(), [&](SceneObject& o) {
        if (Tagged(o, kSpikes) && ahead(o.Position().x, 0.6f, 1.9f)) spikes = true;
    });
    return spikes;
}

void ScreenPlayer::PlayScene(Engine& engine, ScreenInput& screen) {
    switch (engine.CurrentScene().Number()) {
        case 0:
            Tap(engine, screen, kMenuFinger, Named(engine, "PlayButton"));
            break;
        case 1:
            Level(engine, screen);
            break;
        case 2:
            Menu(engine, screen);
            break;
        default:
            break;
    }
}

}  // namespace game
