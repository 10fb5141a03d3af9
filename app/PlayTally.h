// What an automatic player's session came to, read from the game as it runs: every run's
// kills and coins, what the bank got from play and from videos, each purchase with its game
// time, how long each life lasted and what ended it, and the kills and coins earned with
// each weapon in hand. It watches and never touches: the counters, the stored values, the
// hero's script and the ad service's record are read, and the contacts of the level are
// looked at as they are delivered (to tell what killed the hero).
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ref.h"

class HEROSCRIPT;
namespace br {
class Engine;
class SceneObject;
}  // namespace br

namespace game {

class PlayTally {
public:
    static constexpr double kBankEvery = 30;  // seconds of game time between two readings of the bank

    // Once a frame, before the player touches anything: what changed since the last frame.
    void Watch(br::Engine& engine);
    // A scene was loaded: a run that was going ends; in the level a new one starts.
    void SceneChanged(br::Engine& engine);

    // The totals, for the summary line.
    void Summary(nlohmann::ordered_json& out) const;
    // Each life, the bank over game time and the figures by weapon held.
    void Records(nlohmann::ordered_json& out) const;

    struct Life {
        double start = 0;                    // game time the run began
        long long frame = 0, endFrame = -1;  // frames (as recordings count them) of its start and end
        std::optional<double> death;         // game time of the death; none while alive
        std::string cause;                   // what killed the hero ("" while alive)
        std::string weapon = "none";         // held at the death (or at the end)
        int shopLevel = 0;                   // weapons bought before the run
        long long kills = 0;                 // also those after the death, before the run ended
        std::optional<double> firstKill;     // seconds into the life
        long long runCoins = 0;              // earned in play, before any doubling
        long long banked = 0;                // what the death put in the bank (coins earned after it are not)
        long long videoCoins = 0;            // what a video after the death added to the bank
    };
    struct Purchase {
        int level = 0;  // the shop level it reached
        std::string weapon;
        double gameTime = 0;
        long long frame = 0;
        int lives = 0;  // lives begun before it
    };

private:
    struct ByWeapon {
        double seconds = 0;  // game time held while alive
        long long kills = 0, coins = 0;
    };

    void WatchRun(double now, bool videoNow);
    void WatchBank(br::Engine& engine, double now, bool videoNow);
    bool WatchVideos(br::Engine& engine);
    void EndRun(long long frame);
    void Contact(const br::SceneObject& a, const br::SceneObject& b, bool trigger, double now);

    // Session totals.
    long long deaths_ = 0, kills_ = 0, runCoins_ = 0;
    long long bankedByPlay_ = 0, bankedByVideos_ = 0, spent_ = 0;
    long long videos_ = 0, unrewardedVideos_ = 0;
    long long frozenStarts_ = 0;  // runs that began with the game frozen
    std::vector<Life> lives_;
    std::vector<Purchase> purchases_;
    std::vector<int> bankSeries_;          // the bank at 0, kBankEvery, 2 × kBankEvery ... seconds
    std::array<ByWeapon, 10> byWeapon_{};  // by slot; 0 for empty hands

    // What the last frame showed.
    bool watched_ = false;
    int bank_ = 0, shopLevel_ = 0;
    size_t adsSeen_ = 0;
    double lastTime_ = 0;
    bool inRun_ = false, alive_ = false;
    int lastKills_ = 0, lastCoins_ = 0;
    int held_ = 0;  // the slot in his hands (0: none)
    br::Ref<HEROSCRIPT> hero_;
    // The last contact of the living hero that can kill him, and when it came.
    std::string threat_;
    double threatAt_ = 0;
};

}  // namespace game
