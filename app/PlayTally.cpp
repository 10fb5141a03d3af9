#include "app/PlayTally.h"

#include <cmath>

#include "enemies/BOT.h"
#include "enemies/BOT2coin.h"
#include "enemies/BOTRED.h"
#include "hero/HEROSCRIPT.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics.h"
#include "platform/services/ads.h"
#include "platform/services/store.h"
#include "weapons/WeaponPickup.h"
#include "weapons/WeaponSlots.h"

namespace game {
namespace {

using br::Engine;
using br::SceneObject;

// The weapons by slot, and the slot that each shop level unlocks, as the designers call them.
const char* SlotWeapon(int slot) {
    static const char* const names[] = {"none",      "AGR gun", "fire gun", "rocket gun", "shotgun",
                                        "laser gun", "minigun", "mine",     "grenade",    "ship gun"};
    return slot >= 1 && slot <= 9 ? names[slot] : names[0];
}
const char* ShopWeapon(int level) {
    static const int slots[] = {0, 9, 2, 1, 3, 7, 6, 5};
    return level >= 1 && level <= 7 ? SlotWeapon(slots[level]) : "?";
}

// The slot of the weapon in the hero's hands: the selected one while it has ammunition
// (0: none).
int HeldSlot(const HEROSCRIPT& hero) {
    for (int slot = WeaponSlots::kFirst; slot <= WeaponSlots::kLast; ++slot)
        if (WeaponSlots::Flag(hero, slot) && WeaponSlots::Pickup(hero, slot).currentAmmo >= 1) return slot;
    return 0;
}

// What a contact that can kill the living hero is, by what he touched; "" for the rest
// (ground, coins, pickups, a bot's feeler).
std::string Threat(const SceneObject& other, bool trigger) {
    if (!trigger) {
        if (!other.HasTag("BOT")) return "";
        for (const SceneObject* o = &other; o; o = o->Parent()) {
            if (o->Get<BOTRED>()) return "red bot";
            if (o->Get<BOT2coin>()) return "coin bot";
            if (o->Get<BOT>()) return "bot";
        }
        return "bot";
    }
    if (other.HasTag("DeathLine")) return "kill line";
    if (other.HasTag("DeathSpikes")) return "spikes";
    if (other.HasTag("SAW")) return "saw";
    if (other.HasTag("BOOM")) {
        // The blasts of fuel tanks and the laser's beam carry the tag too.
        if (other.Name().find("Tank") != std::string::npos) return "fuel tank";
        if (other.Name().find("Laser") != std::string::npos) return "laser beam";
        return "blast";  // a grenade, shell or rocket going off
    }
    if (other.HasTag("MineExplCircle")) return "mine blast";
    return "";
}

double Tidy(double seconds) { return std::round(seconds * 1000) / 1000; }

}  // namespace

void PlayTally::Watch(Engine& engine) {
    // The state as the last frame left it, at the game time it ended.
    const double now = engine.GetClock().FrameStartTime();
    if (!watched_ && engine.CurrentScene().Number() == 1) SceneChanged(engine);  // a session that starts in the level
    const bool videoNow = WatchVideos(engine);
    WatchBank(engine, now, videoNow);
    if (inRun_) WatchRun(now, videoNow);
    lastTime_ = now;
    while (static_cast<double>(bankSeries_.size()) * kBankEvery <= now) bankSeries_.push_back(bank_);
}

// Rewarded videos that finished since the last frame; their rewards reach the bank in the
// frame after the show.
bool PlayTally::WatchVideos(Engine& engine) {
    const br::AdRecord* record = engine.Ads().Record();
    if (!record) return false;
    bool rewarded = false;
    for (; adsSeen_ < record->shows.size() && record->shows[adsSeen_].result; ++adsSeen_) {
        const br::AdRecord::Show& show = record->shows[adsSeen_];
        if (!show.resultHandler)
            ++unrewardedVideos_;
        else if (*show.result == br::ShowResult::Finished)
            ++videos_, rewarded = true;
    }
    return rewarded;
}

void PlayTally::WatchBank(Engine& engine, double now, bool videoNow) {
    const int bank = engine.Stored().GetInt("Total Score");
    const int level = engine.Stored().GetInt("isShipGunSold");
    if (!watched_) {
        watched_ = true;
        bank_ = bank;
        shopLevel_ = level;
        return;
    }
    long long gained = bank - bank_;
    if (level > shopLevel_) {
        // The buy button takes the price and raises the level in one press.
        if (gained < 0) spent_ -= gained;
        gained = 0;
        for (int l = shopLevel_ + 1; l <= level; ++l)
            purchases_.push_back({l, ShopWeapon(l), now, engine.FrameNumber() - 1, static_cast<int>(lives_.size())});
    }
    if (gained > 0) {
        if (videoNow) {
            bankedByVideos_ += gained;
            if (!lives_.empty() && inRun_) lives_.back().videoCoins += gained;
        } else {
            bankedByPlay_ += gained;
            if (!lives_.empty() && inRun_) lives_.back().banked += gained;
        }
    }
    bank_ = bank;
    shopLevel_ = level;
}

void PlayTally::WatchRun(double now, bool videoNow) {
    Life& life = lives_.back();
    // Kills and coins since the last frame, earned with what the hero held then. A video's
    // doubling of the run coins is no coin earned.
    const int kills = KillsScript::killsValue, coins = ScoreScript::coinsValue;
    const long long newKills = kills > lastKills_ ? kills - lastKills_ : 0;
    const long long newCoins = coins > lastCoins_ && !videoNow ? coins - lastCoins_ : 0;
    lastKills_ = kills;
    lastCoins_ = coins;
    ByWeapon& held = byWeapon_[held_];
    if (alive_) held.seconds += now - lastTime_;
    held.kills += newKills;
    held.coins += newCoins;
    if (newKills > 0 && life.kills == 0) life.firstKill = now - life.start;
    life.kills += newKills;
    life.runCoins += newCoins;
    kills_ += newKills;
    runCoins_ += newCoins;

    if (!alive_) return;
    const HEROSCRIPT* hero = hero_.Get();
    if (hero && hero->Object().Shown()) {
        held_ = HeldSlot(*hero);
        return;
    }
    // Hidden: he died in the last frame, by the last contact that could kill him.
    alive_ = false;
    ++deaths_;
    life.death = threat_.empty() ? now : threatAt_;
    life.cause = threat_.empty() ? "unknown" : threat_;
    life.weapon = SlotWeapon(held_);
}

void PlayTally::SceneChanged(Engine& engine) {
    EndRun(engine.FrameNumber() - 1);
    br::Scene& scene = engine.CurrentScene();
    if (scene.Number() != 1) return;
    inRun_ = true;
    SceneObject* hero = scene.FindWithTag("Player");
    hero_ = hero ? hero->Get<HEROSCRIPT>() : nullptr;
    alive_ = hero_.Get() != nullptr;
    Life life;
    life.start = engine.GetClock().GameTime();
    life.frame = engine.FrameNumber() - 1;
    // A run that starts at time scale 0 with no pause panel stands still until the player
    // pauses and resumes. A restart tapped in the very frame the last run's death freeze came
    // due once did that; the hero's script now keeps the freeze to the ending run, and this
    // count watches that it stays 0.
    if (engine.GetClock().TimeScale() == 0) ++frozenStarts_;
    life.shopLevel = engine.Stored().GetInt("isShipGunSold");
    lives_.push_back(life);
    lastKills_ = KillsScript::killsValue;
    lastCoins_ = ScoreScript::coinsValue;
    lastTime_ = life.start;
    held_ = 0;
    threat_.clear();
    const br::Clock& clock = engine.GetClock();
    scene.Physics().WatchContacts([this, &clock](const SceneObject& a, const SceneObject& b, bool trigger) {
        Contact(a, b, trigger, clock.GameTime());
    });
}

void PlayTally::Contact(const SceneObject& a, const SceneObject& b, bool trigger, double now) {
    // Only while he is alive: after the contact that kills him he hears of no more.
    const SceneObject* other = a.HasTag("Player") ? &b : b.HasTag("Player") ? &a : nullptr;
    const SceneObject* hero = other == &b ? &a : &b;
    if (!other || !alive_ || !hero->Shown()) return;
    std::string threat = Threat(*other, trigger);
    if (threat.empty()) return;
    threat_ = std::move(threat);
    threatAt_ = now;
}

void PlayTally::EndRun(long long frame) {
    if (!inRun_) return;
    inRun_ = false;
    lives_.back().endFrame = frame;
    if (alive_) lives_.back().weapon = SlotWeapon(held_);  // still alive when the run ended
    alive_ = false;
}

void PlayTally::Summary(nlohmann::ordered_json& out) const {
    out["runs"] = lives_.size();
    out["deaths"] = deaths_;
    out["kills"] = kills_;
    out["runCoins"] = runCoins_;
    out["coinsBanked"] = bankedByPlay_ + bankedByVideos_;
    out["coinsBankedWithoutVideos"] = bankedByPlay_;
    out["coinsFromVideos"] = bankedByVideos_;
    out["coinsSpent"] = spent_;
    out["videosWatched"] = videos_;
    out["videosUnrewarded"] = unrewardedVideos_;
    out["runsStartedFrozen"] = frozenStarts_;
    out["weaponsBought"] = purchases_.size();
    nlohmann::ordered_json bought = nlohmann::ordered_json::array();
    for (const Purchase& p : purchases_) bought.push_back({{"weapon", p.weapon}, {"gameTime", Tidy(p.gameTime)}});
    out["purchases"] = std::move(bought);
    // What a newcomer's first minute is tuned by.
    if (!lives_.empty()) {
        const Life& first = lives_.front();
        nlohmann::ordered_json f;
        f["seconds"] = first.death ? nlohmann::ordered_json(Tidy(*first.death - first.start)) : nullptr;
        f["kills"] = first.kills;
        f["cause"] = first.death ? first.cause : "alive";
        out["firstLife"] = std::move(f);
    }
}

void PlayTally::Records(nlohmann::ordered_json& out) const {
    nlohmann::ordered_json lives = nlohmann::ordered_json::array();
    for (size_t i = 0; i < lives_.size(); ++i) {
        const Life& l = lives_[i];
        nlohmann::ordered_json j;
        j["life"] = i + 1;
        j["start"] = Tidy(l.start);
        j["frame"] = l.frame;
        j["endFrame"] = l.endFrame >= 0 ? nlohmann::ordered_json(l.endFrame) : nullptr;
        j["seconds"] = l.death ? nlohmann::ordered_json(Tidy(*l.death - l.start)) : nullptr;
        j["cause"] = l.death ? l.cause : "alive";
        j["kills"] = l.kills;
        j["firstKill"] = l.firstKill ? nlohmann::ordered_json(Tidy(*l.firstKill)) : nullptr;
        j["runCoins"] = l.runCoins;
        j["banked"] = l.banked;
        j["videoCoins"] = l.videoCoins;
        j["weapon"] = l.weapon;
        j["shopLevel"] = l.shopLevel;
        lives.push_back(std::move(j));
    }
    out["lives"] = std::move(lives);
    nlohmann::ordered_json bought = nlohmann::ordered_json::array();
    for (const Purchase& p : purchases_)
        bought.push_back({{"level", p.level},
                          {"weapon", p.weapon},
                          {"gameTime", Tidy(p.gameTime)},
                          {"frame", p.frame},
                          {"lives", p.lives}});
    out["purchaseRecords"] = std::move(bought);
    out["bankEvery"] = kBankEvery;
    out["bank"] = bankSeries_;
    nlohmann::ordered_json weapons = nlohmann::ordered_json::object();
    for (int slot = 0; slot < static_cast<int>(byWeapon_.size()); ++slot) {
        const ByWeapon& w = byWeapon_[slot];
        if (w.seconds > 0 || w.kills > 0 || w.coins > 0)
            weapons[SlotWeapon(slot)] = {{"seconds", Tidy(w.seconds)}, {"kills", w.kills}, {"coins", w.coins}};
    }
    out["byWeapon"] = std::move(weapons);
}

}  // namespace game
