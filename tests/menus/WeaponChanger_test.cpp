// The main menu's shop and settings panel, played through the shipped scene 2: the store is
// filled as an earlier session left it, the menu opens, and the player taps what he sees.
#include "menus/WeaponChanger.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/game_settings.h"
#include "hero/KillsScript.h"
#include "hero/ScoreScript.h"
#include "hero/TotalCoinsValue.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/scene_file.h"
#include "platform/files/state_dump.h"
#include "platform/media/audio.h"
#include "platform/media/ui.h"
#include "platform/program/runner.h"
#include "platform/services/app.h"
#include "platform/services/store.h"
#include "tests/menus/shipped_scenes_fixture.h"
#include "tests/support/play_input.h"

namespace {

struct ShopMenu : ShippedScenes {
    // The menu as a player meets it: loaded, then its first frame run.
    void Open() {
        engine.LoadSceneNow(2);
        Frames();
    }
    br::SceneObject& Obj(const std::string& path) {
        br::SceneObject* o = br::FindObjectByPath(engine.CurrentScene(), path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    WeaponChanger& Shop() { return *Obj("Shop").Get<WeaponChanger>(); }
    br::Button& Buy(int i) { return *Obj("BuyButton" + std::to_string(i)).Get<br::Button>(); }
    // A tap as the player makes it, in the input step of the next frame.
    void Tap(const std::string& path) {
        br::InputEvent e;
        e.kind = br::InputEvent::Kind::Click;
        e.target = path;
        e.frame = engine.FrameNumber();
        br::InputPlayer player({e});
        engine.SetHooks(&player);
        Frames();
        engine.SetHooks(nullptr);
    }
    void Type(const std::string& path, const std::string& text) {
        br::InputEvent e;
        e.kind = br::InputEvent::Kind::Type;
        e.target = path;
        e.text = text;
        e.frame = engine.FrameNumber();
        br::InputPlayer player({e});
        engine.SetHooks(&player);
        Frames();
        engine.SetHooks(nullptr);
    }
    // A handler called as an input file calls it, in the input step of the next frame.
    void Call(const char* handler) {
        br::InputEvent e;
        e.kind = br::InputEvent::Kind::Call;
        e.target = std::string("WeaponChanger.") + handler;
        e.cls = "WeaponChanger";
        e.member = handler;
        e.frame = engine.FrameNumber();
        br::InputPlayer player({e});
        engine.SetHooks(&player);
        Frames();
        engine.SetHooks(nullptr);
    }
    // A fresh installation's store (the engine keeps its own reporter on it).
    void ClearStore() {
        auto reporter = engine.Stored().reporter;
        engine.Stored() = br::Store("");
        engine.Stored().reporter = reporter;
    }
    bool Shown(const std::string& path) { return Obj(path).Shown(); }
    int Heard(const std::string& clip) {
        int n = 0;
        for (const br::PlayRecord& r : engine.Audio().Played()) n += r.clip == clip;
        return n;
    }
    bool White(int i) { return Obj("Gun" + std::to_string(i)).Get<br::Image>()->color == br::Color::White(); }
};

// What the shop shows, from the stored values alone.
struct ShopView {
    std::vector<int> previews;  // shown hero previews
    int white;                  // pictures 0 to white - 1 are white, the rest as the scene has them
    int hidden;                 // buy buttons 0 to hidden - 1 are gone
    std::vector<bool> enabled;  // the seven buy buttons
};

TEST_F(ShopMenu, EveryFrameTheShopShowsWhatTheStoreHolds) {
    struct Case {
        const char* what;
        std::optional<int> bank, level, bought;
        ShopView view;
    };
    const std::vector<bool> none(7, false);
    const Case cases[] = {
        {"fresh installation", {}, {}, {}, {{0}, 0, 0, none}},
        {"999 at level 0", 999, 0, 0, {{0}, 0, 0, none}},
        {"1000 at level 0", 1000, 0, 0, {{0}, 0, 0, {true, false, false, false, false, false, false}}},
        {"2500 at level 0", 2500, 0, 0, {{0}, 0, 0, {true, false, false, false, false, false, false}}},
        {"2000 at level 1", 2000, 1, 1, {{1}, 1, 1, {true, true, false, false, false, false, false}}},
        {"1999 at level 1", 1999, 1, 1, {{1}, 1, 1, {true, false, false, false, false, false, false}}},
        {"7000 at level 6", 7000, 6, 6, {{6}, 6, 6, {true, false, false, false, false, false, true}}},
        {"everything bought", 28000, 7, 7, {{7}, 7, 7, {true, false, false, false, false, false, false}}},
        {"a level past the top", 9000, 8, 8, {{0}, 0, 0, {true, false, false, false, false, false, false}}},
        {"a level below 0", 9000, -1, -1, {{0}, 0, 0, {true, false, false, false, false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearStore();
        br::Store& s = engine.Stored();
        if (c.bank) s.SetInt("Total Score", *c.bank);
        if (c.level) s.SetInt("isShipGunSold", *c.level);
        if (c.bought) s.SetInt("BUTTONS", *c.bought);
        TotalCoinsValue::totalCoins = -5;  // the refresh takes the bank from the store
        Open();

        EXPECT_EQ(TotalCoinsValue::totalCoins, c.bank.value_or(0));
        EXPECT_EQ(Shop().isShipGunSold, c.level.value_or(0));
        EXPECT_EQ(Shop().activebuttons, c.bought.value_or(0));
        std::vector<int> previews;
        for (int L = 0; L <= 7; ++L)
            if (Shown("HeroPreview" + std::to_string(L))) previews.push_back(L);
        EXPECT_EQ(previews, c.view.previews);
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(White(i), i < c.view.white);
            EXPECT_EQ(Buy(i).Object().ShownSelf(), i >= c.view.hidden);
            EXPECT_EQ(Buy(i).Enabled(), c.view.enabled[i]);
        }
    }
}

// The shop keeps no state of its own: a bank raised elsewhere (the coins video) counts at the
// next frame tick, also in a menu that runs at time scale 0.
TEST_F(ShopMenu, ABankRaisedElsewhereCountsAtTheNextFrameEvenWhenTimeStandsStill) {
    engine.Stored().SetInt("Total Score", 500);
    engine.Stored().SetString("NICKNAME", "Ann");
    engine.GetClock().SetTimeScale(0);
    Open();
    EXPECT_FALSE(Buy(0).Enabled());
    EXPECT_EQ(Obj("Nickname").Get<br::TextLabel>()->text, "Ann");
    engine.Stored().SetInt("Total Score", 1000);
    Frames();
    EXPECT_TRUE(Buy(0).Enabled());
    EXPECT_EQ(Obj("BankValue").Get<br::TextLabel>()->text, "1000");
}

// Seven taps buy the seven weapons in shop order; each spends its price, raises the stored
// level by one, whitens its picture, takes its button away and moves the preview on.
TEST_F(ShopMenu, TapsBuyTheSevenWeaponsInOrder) {
    engine.Stored().SetInt("Total Score", 28000);
    Open();
    int bank = 28000;
    std::vector<std::string> writes;
    engine.Stored().written = [&](std::string_view key) { writes.emplace_back(key); };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Buy(i).Enabled());
        for (int later = i + 1; later < 7; ++later) EXPECT_FALSE(Buy(later).Enabled()) << later;
        writes.clear();
        Tap("BuyButton" + std::to_string(i));
        // The bank first, then the level, then the buttons' copy of it.
        EXPECT_EQ(writes, (std::vector<std::string>{"Total Score", "isShipGunSold", "BUTTONS"}));
        bank -= 1000 * (i + 1);
        EXPECT_EQ(TotalCoinsValue::totalCoins, bank);
        EXPECT_EQ(engine.Stored().GetInt("Total Score"), bank);
        EXPECT_EQ(engine.Stored().GetInt("isShipGunSold"), i + 1);
        EXPECT_EQ(engine.Stored().GetInt("BUTTONS"), i + 1);
        EXPECT_TRUE(White(i));
        EXPECT_FALSE(Buy(i).Object().ShownSelf());
        for (int L = 0; L <= 7; ++L) EXPECT_EQ(Shown("HeroPreview" + std::to_string(L)), L == i + 1) << L;
        EXPECT_EQ(Heard("buy"), i + 1);
    }
    EXPECT_EQ(bank, 0);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(Buy(i).Enabled()) << i;
}

// The enabled state is the only guard: a tap on a button that the last refresh disabled
// buys nothing.
TEST_F(ShopMenu, ATapOnADisabledButtonBuysNothing) {
    engine.Stored().SetInt("Total Score", 5000);
    Open();
    Tap("BuyButton1");  // needs level 1
    // The runner names a tap that reaches nothing.
    EXPECT_EQ(reports, std::vector<std::string>{"warning: \"BuyButton1\" reached nothing: the button is disabled"});
    reports.clear();
    EXPECT_EQ(engine.Stored().GetInt("Total Score"), 5000);
    EXPECT_FALSE(engine.Stored().HasKey("isShipGunSold"));
    EXPECT_EQ(Heard("buy"), 0);
}

// Closed, the shop view shows and the panel does not; open, the reverse. Each handler sets
// the whole layout, so doing it twice is doing it once.
TEST_F(ShopMenu, ThePanelOpensAndClosesToTheSameLayoutEveryTime) {
    engine.Stored().SetInt("Total Score", 9000);
    engine.Stored().SetInt("isShipGunSold", 2);
    engine.Stored().SetInt("BUTTONS", 2);
    Open();
    const char* panel[] = {"SoundSwitches",  "NicknameBox", "InstagramButton", "PrivacyButton", "YouTubeButton",
                           "NicknamePrompt", "OkButton",    "NicknameInput",   "SettingsTitle"};
    const char* shop[] = {"ShopTitle", "StarterShotgun", "StarterGrenade", "Gun0", "Gun3", "Gun6"};
    auto expect = [&](bool open, int boughtButtonsShown) {
        for (const char* p : panel) EXPECT_EQ(Obj(p).ShownSelf(), open) << p;
        for (const char* p : shop) EXPECT_EQ(Obj(p).ShownSelf(), !open) << p;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Buy(i).Object().ShownSelf(), open ? false : i >= 2 || boughtButtonsShown) << i;
    };
    expect(false, false);
    Tap("SettingsButton");
    expect(true, false);
    Call("Settings");
    expect(true, false);
    Tap("OkButton");
    expect(false, false);  // shown by OK, hidden again by that frame's refresh
    Call("Apllysettings");
    expect(false, false);
    Shop().Apllysettings();
    expect(false, true);  // between OK and the next refresh all seven are back
    Frames();
    expect(false, false);
    EXPECT_EQ(Heard("buy"), 5);  // the panel's handlers play the script's own sound
}

// The name box opens on the stored name, so OK alone keeps it; the player edits it as any
// text box: a tap on it, backspaces, typing. OK stores what the box then holds, odd bytes
// made into valid text of at most the box's length.
TEST_F(ShopMenu, OkStoresTheNameAsTheBoxHoldsItAndTheBoxOpensOnTheStoredName) {
    struct Case {
        const char* what;
        std::string before;  // stored when the menu opens
        int erase;           // backspaces
        std::string typed, stored;
    };
    const Case cases[] = {
        {"OK alone keeps the name", "Old", 0, "", "Old"},
        {"OK alone with no name yet", "", 0, "", ""},
        {"erased and retyped", "Old", 3, "Ann", "Ann"},
        {"erased to nothing", "Old", 3, "", ""},
        {"bad bytes and a line break", "", 0, std::string("Zo\xC3\xAB\n\xFF!"), "Zo\xC3\xAB\xEF\xBF\xBD!"},
        {"too long", "", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
        {"right to left and emoji", "", 0, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80",
         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Stored().SetString("NICKNAME", c.before);
        Open();
        EXPECT_EQ(Obj("Nickname").Get<br::TextLabel>()->text, c.before);
        Tap("SettingsButton");
        EXPECT_EQ(Obj("NicknameInput").Get<br::TextInput>()->text, c.before);

        nlohmann::json edit = brtest::Tap(brtest::CentreOf(engine, Obj("NicknameInput")));
        for (int i = 0; i < c.erase; ++i) {
            edit.push_back({{"key", "down"}, {"name", "Backspace"}});
            edit.push_back({{"key", "up"}, {"name", "Backspace"}});
        }
        brtest::PlayInput(engine, edit);
        if (!c.typed.empty()) Type("NicknameInput", c.typed);  // raw bytes, as the window may pass them
        Tap("OkButton");
        EXPECT_EQ(engine.Stored().GetString("NICKNAME"), c.stored);
        EXPECT_EQ(Obj("Nickname").Get<br::TextLabel>()->text, c.stored);
        EXPECT_FALSE(Shown("NicknameInput"));

        // Opened again, the box holds the name just stored.
        Tap("SettingsButton");
        EXPECT_EQ(Obj("NicknameInput").Get<br::TextInput>()->text, c.stored);
    }
}

// The three links open the build's addresses, as the program hands them in, nothing else; a
// headless run only records them.
TEST_F(ShopMenu, LinksOpenTheBuildsAddressesAndTheDumpListsThem) {
    WeaponChanger::SetWebPages({game::PrivacyPolicyURL(), game::InstagramURL(), game::YouTubeURL()});
    Open();
    Tap("SettingsButton");
    for (const char* b : {"PrivacyButton", "InstagramButton", "YouTubeButton"}) Tap(b);
    const std::vector<std::string> expected{game::PrivacyPolicyURL(), game::InstagramURL(), game::YouTubeURL()};
    EXPECT_EQ(engine.App().OpenedURLs(), expected);
    EXPECT_EQ(DumpState(engine, "final", engine.FrameNumber())["opened"], nlohmann::ordered_json(expected));
    EXPECT_EQ(Heard("buy"), 1);  // the links play no sound; opening the panel does
}

// The switches show the stored flags when the menu opens. Setting one to the state it has
// calls nothing: the mixer keeps its level and nothing is written. A change calls the
// handler, which sets the level (0 dB on, -80 dB off) and stores the flag.
TEST_F(ShopMenu, SwitchesShowTheStoredFlagsAndOnlyAChangeReachesTheMixer) {
    struct Case {
        const char* what;
        bool sceneOn;
        std::optional<int> flag;
        bool on;
        std::optional<float> dB;  // none: the level stays as it was
    };
    const Case cases[] = {
        {"on, stored 1", true, 1, true, {}},
        {"on, nothing stored", true, {}, true, {}},
        {"on, stored 0", true, 0, false, -80.0f},
        {"on, stored 2", true, 2, false, -80.0f},
        {"off, nothing stored", false, {}, true, 0.0f},
        {"off, stored 0", false, 0, false, {}},
    };
    const float before = -20;  // a level no switch sets
    for (const Case& c : cases) {
        for (const char* key : {"MusicEnabled", "SoundEffectsEnabled"}) {
            const std::string level = key == std::string("MusicEnabled") ? "Music" : "Effects";
            const std::string toggle = level + "Toggle";
            SCOPED_TRACE(std::string(c.what) + ", " + key);
            ClearStore();
            if (c.flag) engine.Stored().SetInt(key, *c.flag);
            engine.AudioMixer().SetFloat("Music", before);
            engine.AudioMixer().SetFloat("Effects", before);
            // The scene data as it may have the switch, before the menu starts.
            auto menu = br::LoadSceneFiles(engine, engine.Options().assetsDir, 2);
            br::FindObjectByPath(*menu, toggle)->Get<br::Toggle>()->isOn = c.sceneOn;
            engine.SetScene(std::move(menu));
            Frames();

            EXPECT_EQ(Obj(toggle).Get<br::Toggle>()->isOn, c.on);
            EXPECT_EQ(engine.AudioMixer().GetFloat(level), c.dB.value_or(before));
            if (c.dB)
                EXPECT_EQ(engine.Stored().GetInt(key, 99), c.on ? 1 : 0);
            else
                EXPECT_EQ(engine.Stored().HasKey(key), c.flag.has_value());
            // The other switch follows its own flag only.
            EXPECT_EQ(engine.AudioMixer().GetFloat(level == "Music" ? "Effects" : "Music"), before);
        }
    }
}

// A tap on a switch in the panel silences its level in the menu and, since the mixer belongs
// to the game and not to a scene, in the level too; the dump shows the levels.
TEST_F(ShopMenu, ATappedSwitchSilencesItsLevelInTheLevelToo) {
    Open();
    Tap("SettingsButton");
    Tap("MusicToggle");
    EXPECT_EQ(engine.AudioMixer().GetFloat("Music"), -80);
    EXPECT_EQ(engine.Stored().GetInt("MusicEnabled"), 0);
    Tap("OkButton");
    Tap("StartButton");
    Frames(2);
    ASSERT_EQ(engine.CurrentScene().Number(), 1);
    EXPECT_EQ(engine.AudioMixer().GetFloat("Music"), -80);
    EXPECT_EQ(engine.AudioMixer().GetFloat("Effects"), 0);
    const auto dump = DumpState(engine, "final", engine.FrameNumber());
    EXPECT_EQ(dump["mixer"].dump(), R"({"Music":-80.0,"Effects":0.0})");
}

}  // namespace
