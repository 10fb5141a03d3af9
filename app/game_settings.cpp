#include "app/game_settings.h"

#include "hero/TotalCoinsValue.h"
#include "menus/WeaponChanger.h"
#include "platform/core/engine.h"

// The build sets these from its cache variables of the same names (CMakeLists.txt), and the
// version from the project's.
#if !defined(BR_VERSION) || !defined(BR_INSTALLED_ASSETS) || !defined(BR_AD_GAME_ID) || !defined(BR_PRIVACY_URL)
#error "BR_VERSION, BR_AD_GAME_ID and the addresses are build settings"
#endif

namespace game {

const char* PrivacyPolicyURL() { return BR_PRIVACY_URL; }
const char* InstagramURL() { return BR_INSTAGRAM_URL; }
const char* YouTubeURL() { return BR_YOUTUBE_URL; }

br::GameFacts ProgramFacts() {
    br::GameFacts f;
    f.command = "botrush";
    f.version = BR_VERSION;
    f.title = "Bot Rush";
    f.dataFolder = "BotRush";
    f.installedAssets = BR_INSTALLED_ASSETS;
    f.scenes = "0 title, 1 level, 2 main menu";
    f.players =
        "expert (the\n"
        "                      default), novice (a first-time player), novideo (never watches\n"
        "                      a video)";
    f.adGameId = BR_AD_GAME_ID;
    f.videoPlacement = "rewardedVideo";
    // The house advert: a factory of the game's own bots.
    f.adArt.videoSprites = {"bot_basic", "bot_coin", "bot_red"};
    f.adArt.bannerSprite = "bot_basic";
    f.adArt.title = "MEGA BOT FACTORY";
    f.adArt.videoLines = {"Build them.", "Break them.", "Build them bigger."};
    f.adArt.bannerLine = "Build your own bot army!";
    f.start = [](br::Engine& engine, int firstScene) {
        WeaponChanger::SetWebPages({PrivacyPolicyURL(), InstagramURL(), YouTubeURL()});
        // Sounds switched off in an earlier session stay off from the title screen on.
        WeaponChanger::ApplyStoredSwitches(engine.Stored(), engine.AudioMixer());
        TotalCoinsValue::ReadBankOnStart(engine.Stored(), firstScene);
    };
    return f;
}

}  // namespace game
