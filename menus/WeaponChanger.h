// The main menu's shop and settings panel. The shop half rebuilds its whole display from
// the stored values on every frame tick (so a bank raised elsewhere shows at once) and sells
// the seven weapons in a fixed order; the settings half opens and closes the panel, keeps
// the two sound switches and the nickname, and opens the game's three web pages.
#pragma once

#include <string>
#include <vector>

#include "platform/core/script.h"
#include "platform/media/ui.h"

namespace br {
class Mixer;
class Store;
}  // namespace br

class WeaponChanger : public br::Script {
    BR_SCRIPT(WeaponChanger)
    int isShipGunSold = 0;                  // the shop level as last read from the stored values
    br::Ref<br::TextLabel> backpack;        // the shop view's title; hidden while the panel is open
    br::Ref<br::TextLabel> settings;        // the settings panel's title
    std::vector<br::Ref<br::Image>> guns;   // pictures of the seven shop weapons, in shop order
    std::vector<br::Ref<br::Button>> buttons;  // their buy buttons, in shop order
    std::vector<br::ObjectRef> playerguns;  // hero previews for shop levels 0 to 7
    br::ObjectRef shootgun;                 // the free weapons on the shop view
    br::ObjectRef granade;
    br::ObjectRef okBTN;
    br::ObjectRef instbtn;
    br::ObjectRef privacypolicybtn;
    br::ObjectRef youtubebtn;
    br::ObjectRef inputfield;
    br::ObjectRef musictoggle;  // the panel's sound switches
    int activebuttons = 0;      // weapons bought, as last read from the stored "BUTTONS"
    br::Ref<br::TextLabel> nickname;
    br::ObjectRef yournameTXT;
    br::Ref<br::TextInput> yournickname;
    std::string Mixer = "Master";  // the mixer group that holds the "Music" and "Effects" levels

    void OnActivate() override;
    void FrameTick() override;

    void buyShipGun();
    void buyFireGun();
    void buyAGRGun();
    void buyRocketRGun();
    void buyMine();
    void buyMiniGun();
    void buyLaseriGun();

    void Settings();
    void Apllysettings();
    void ToggleMusic(bool enabled);
    void ToggleSoundEffects(bool enabled);
    void PrivacyPolicy();
    void Instagram();
    void YouTube();

    static constexpr int kWeapons = 7;     // entries in the shop
    static constexpr int kTopLevel = 7;    // every weapon bought
    static constexpr float kOnDb = 0;      // a switch that is on leaves its level at full volume
    static constexpr float kOffDb = -80;   // and one that is off silences it
    // The price of shop entry i (0 to 6).
    static int Price(int entry) { return 1000 * (entry + 1); }

    // Puts the levels that the stored switches ask for on the mixer. The main menu does this
    // through its switches; the program does it once at start, so that a sound turned off in
    // an earlier session stays off on the title screen too.
    static void ApplyStoredSwitches(const br::Store& stored, br::Mixer& mixer);

    // The game's three web pages, which the link buttons open: the program hands in its
    // build settings at start (app/main.cpp).
    struct WebPages {
        std::string privacyPolicy, instagram, youtube;
    };
    static void SetWebPages(WebPages pages);

private:
    void Purchase(int entry);
    void ShowPreview(int level);
    void SetPanelOpen(bool open);
    br::Toggle* SwitchBoundTo(const char* handler) const;
};
