#include "menus/WeaponChanger.h"

#include "hero/TotalCoinsValue.h"
#include "platform/core/scene_object.h"
#include "platform/media/audio.h"
#include "platform/services/app.h"
#include "platform/services/store.h"

namespace {
// A switch that has never been stored counts as on.
bool StoredOn(const br::Store& stored, const char* key) { return stored.GetInt(key, 1) == 1; }
}  // namespace

void WeaponChanger::Describe(br::TypeBuilder<WeaponChanger>& t) {
    BR_FIELD(t, isShipGunSold);
    BR_FIELD(t, backpack);
    BR_FIELD(t, settings);
    BR_FIELD(t, guns);
    BR_FIELD(t, buttons);
    BR_FIELD(t, playerguns);
    BR_FIELD(t, shootgun);
    BR_FIELD(t, granade);
    BR_FIELD(t, okBTN);
    BR_FIELD(t, instbtn);
    BR_FIELD(t, privacypolicybtn);
    BR_FIELD(t, youtubebtn);
    BR_FIELD(t, inputfield);
    BR_FIELD(t, musictoggle);
    BR_FIELD(t, activebuttons);
    BR_FIELD(t, nickname);
    BR_FIELD(t, yournameTXT);
    BR_FIELD(t, yournickname);
    BR_FIELD(t, Mixer);
    t.Handler("buyShipGun", &WeaponChanger::buyShipGun);
    t.Handler("buyFireGun", &WeaponChanger::buyFireGun);
    t.Handler("buyAGRGun", &WeaponChanger::buyAGRGun);
    t.Handler("buyRocketRGun", &WeaponChanger::buyRocketRGun);
    t.Handler("buyMine", &WeaponChanger::buyMine);
    t.Handler("buyMiniGun", &WeaponChanger::buyMiniGun);
    t.Handler("buyLaseriGun", &WeaponChanger::buyLaseriGun);
    t.Handler("Settings", &WeaponChanger::Settings);
    t.Handler("Apllysettings", &WeaponChanger::Apllysettings);
    t.Handler("ToggleMusic", &WeaponChanger::ToggleMusic);
    t.Handler("ToggleSoundEffects", &WeaponChanger::ToggleSoundEffects);
    t.Handler("PrivacyPolicy", &WeaponChanger::PrivacyPolicy);
    t.Handler("Instagram", &WeaponChanger::Instagram);
    t.Handler("YouTube", &WeaponChanger::YouTube);
}
BR_REGISTER(WeaponChanger);

// --- the shop -------------------------------------------------------------------------

// The whole shop view follows the stored values, every frame, also at time scale 0.
void WeaponChanger::FrameTick() {
    br::Store& stored = Stored();
    nickname->text = stored.GetString("NICKNAME");
    TotalCoinsValue::totalCoins = stored.GetInt("Total Score");
    activebuttons = stored.GetInt("BUTTONS");
    isShipGunSold = stored.GetInt("isShipGunSold");

    if (isShipGunSold >= 0 && isShipGunSold <= kTopLevel) ShowPreview(isShipGunSold);

    // "BUTTONS" alone says what is bought: its pictures show white and its buy buttons go.
    if (activebuttons >= 1 && activebuttons <= kWeapons) {
        for (int i = 0; i < activebuttons; ++i) guns.at(i)->color = br::Color::White();
        for (int i = 0; i < activebuttons; ++i) buttons.at(i)->Object().SetShown(false);
    }

    // The first weapon asks only for the coins; each later one also for the one before it.
    const int bank = TotalCoinsValue::totalCoins;
    buttons.at(0)->SetEnabled(bank >= Price(0));
    for (int i = 1; i < kWeapons; ++i) buttons.at(i)->SetEnabled(bank >= Price(i) && isShipGunSold == i);
}

// The buttons' enabled state is the only guard: a purchase spends what it costs.
void WeaponChanger::Purchase(int entry) {
    const int level = entry + 1;
    Own<br::AudioSource>()->Play();
    TotalCoinsValue::totalCoins = br::AddSaturated(TotalCoinsValue::totalCoins, -Price(entry));
    br::Store& stored = Stored();
    stored.SetInt("Total Score", TotalCoinsValue::totalCoins);
    guns.at(entry)->color = br::Color::White();
    stored.SetInt("isShipGunSold", level);
    stored.SetInt("BUTTONS", level);
    buttons.at(entry)->Object().SetShown(false);
    ShowPreview(level);
}

// The hero preview of a level: the lower ones go, in order, then this one shows. The higher
// ones are left as they are.
void WeaponChanger::ShowPreview(int level) {
    for (int i = 0; i < level; ++i) playerguns.at(i)->SetShown(false);
    playerguns.at(level)->SetShown(true);
}

void WeaponChanger::buyShipGun() { Purchase(0); }
void WeaponChanger::buyFireGun() { Purchase(1); }
void WeaponChanger::buyAGRGun() { Purchase(2); }
void WeaponChanger::buyRocketRGun() { Purchase(3); }
void WeaponChanger::buyMine() { Purchase(4); }
void WeaponChanger::buyMiniGun() { Purchase(5); }
void WeaponChanger::buyLaseriGun() { Purchase(6); }

// --- the settings panel ---------------------------------------------------------------

// Setting a switch to the stored state calls its handler only when the state changes, and
// that is what carries a stored "off" to the mixer when the menu opens.
void WeaponChanger::OnActivate() {
    const br::Store& stored = Stored();
    if (br::Toggle* music = SwitchBoundTo("ToggleMusic")) music->SetOn(StoredOn(stored, "MusicEnabled"));
    if (br::Toggle* effects = SwitchBoundTo("ToggleSoundEffects"))
        effects->SetOn(StoredOn(stored, "SoundEffectsEnabled"));
    musictoggle->SetShown(false);
    inputfield->SetShown(false);
    instbtn->SetShown(false);
    privacypolicybtn->SetShown(false);
    youtubebtn->SetShown(false);
    yournameTXT->SetShown(false);
    okBTN->SetShown(false);
    yournickname->Object().SetShown(false);
    settings->Object().SetShown(false);
}

// The name box opens on the stored name, so an OK that touches nothing keeps it.
void WeaponChanger::Settings() {
    Own<br::AudioSource>()->Play();
    yournickname->SetText(Stored().GetString("NICKNAME"));
    SetPanelOpen(true);
}

// The nickname is stored as typed; the input keeps it valid text within its length.
void WeaponChanger::Apllysettings() {
    Own<br::AudioSource>()->Play();
    nickname->text = yournickname->text;
    Stored().SetString("NICKNAME", nickname->text);
    SetPanelOpen(false);
}

// Both handlers set every object each time, so opening or closing twice changes nothing.
void WeaponChanger::SetPanelOpen(bool open) {
    for (br::ObjectRef* o : {&musictoggle, &inputfield, &instbtn, &privacypolicybtn, &youtubebtn, &yournameTXT, &okBTN})
        (*o)->SetShown(open);
    yournickname->Object().SetShown(open);
    settings->Object().SetShown(open);
    backpack->Object().SetShown(!open);
    shootgun->SetShown(!open);
    granade->SetShown(!open);
    for (int i = 0; i < kWeapons; ++i) guns.at(i)->Object().SetShown(!open);
    for (int i = 0; i < kWeapons; ++i) buttons.at(i)->Object().SetShown(!open);
}

void WeaponChanger::ToggleMusic(bool enabled) {
    AudioMixer().SetFloat("Music", enabled ? kOnDb : kOffDb);
    Stored().SetInt("MusicEnabled", enabled ? 1 : 0);
}

void WeaponChanger::ToggleSoundEffects(bool enabled) {
    AudioMixer().SetFloat("Effects", enabled ? kOnDb : kOffDb);
    Stored().SetInt("SoundEffectsEnabled", enabled ? 1 : 0);
}

void WeaponChanger::ApplyStoredSwitches(const br::Store& stored, br::Mixer& mixer) {
    mixer.SetFloat("Music", StoredOn(stored, "MusicEnabled") ? kOnDb : kOffDb);
    mixer.SetFloat("Effects", StoredOn(stored, "SoundEffectsEnabled") ? kOnDb : kOffDb);
}

namespace {
WeaponChanger::WebPages& Pages() {
    static WeaponChanger::WebPages pages;
    return pages;
}
}  // namespace

void WeaponChanger::SetWebPages(WebPages pages) { Pages() = std::move(pages); }

// The addresses are the game's own build settings; nothing typed in the game reaches them.
void WeaponChanger::PrivacyPolicy() { App().OpenURL(Pages().privacyPolicy); }
void WeaponChanger::Instagram() { App().OpenURL(Pages().instagram); }
void WeaponChanger::YouTube() { App().OpenURL(Pages().youtube); }

// The panel's two switches carry no field of their own: each is the switch below this
// object that tells the handler of its kind.
br::Toggle* WeaponChanger::SwitchBoundTo(const char* handler) const {
    br::Toggle* found = nullptr;
    auto visit = [&](auto&& self, const br::SceneObject& o) -> void {
        if (found) return;
        if (br::Toggle* t = o.Get<br::Toggle>())
            for (const br::Binding& b : t->onValueChanged)
                if (b.type == kTypeName && b.method == handler && b.target.Get() == &Object()) found = t;
        for (const auto& child : o.Children()) self(self, *child);
    };
    visit(visit, Object());
    return found;
}
