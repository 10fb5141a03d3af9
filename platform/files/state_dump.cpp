/*
 * Turns the state of the running engine into JSON text that can be read and compared. DumpState
 * gathers one state as a tree; for the objects of a scene, ComponentsOf walks the registered field
 * tables and DumpField converts a field by its declared kind. The trees are ordered JSON, so keys
 * come out in the order the code adds them, and moving a statement in DumpState changes the
 * output. StateText then renders a tree, and WriteDump sets already rendered snapshots and a final
 * state into one document by indenting their text, so earlier snapshots can be held as strings
 * instead of trees.
 */
#include "platform/files/state_dump.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/common/float_text.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/script.h"
#include "platform/core/sound_output.h"
#include "platform/services/ads.h"
#include "platform/services/app.h"
#include "platform/services/store.h"

namespace br {

namespace {

using ojson = nlohmann::ordered_json;

// The parts go through TidyFloat because JSON numbers are held as doubles: 0.1f widened directly
// would print as 0.10000000149011612.
ojson Vec(Vec2 v) { return ojson::array({TidyFloat(v.x), TidyFloat(v.y)}); }
ojson Vec(Vec3 v) { return ojson::array({TidyFloat(v.x), TidyFloat(v.y), TidyFloat(v.z)}); }

// Euler angles come back from the rotation with rounding noise (89.99999); the dump shows
// them to a thousandth of a degree, in [0, 360).
ojson Angles(Vec3 degrees) {
    auto tidy = [](float a) {
        // Rounding comes before the wrap, so 359.9996 becomes 360.0 and then 0. The other way
        // round, it would pass the test and be written as 360.
        double r = std::round(static_cast<double>(a) * 1000.0) / 1000.0;
        if (r >= 360.0) r -= 360.0;
        // Negative zero equals zero, so a tiny negative angle such as -0.0001, which rounds to
        // -0.0, is written as 0.0.
        return r == 0 ? 0.0 : r;
    };
    return ojson::array({tidy(degrees.x), tidy(degrees.y), tidy(degrees.z)});
}

// A layer outside the table is written as its number, so the value still shows in the dump.
ojson LayerName(int layer, const PhysicsSettings& physics) {
    if (layer >= 0 && layer < static_cast<int>(physics.layers.size())) return physics.layers[layer];
    return layer;
}

ojson PathOf(const SceneObject* o) { return o ? ojson(o->Path()) : ojson(nullptr); }

// A component reference is written as the path of the object that holds the component; the
// component's type is not part of it. An unset reference gives null.
ojson PathOf(const RefBase& r) {
    const Component* c = r.GetComponent();
    return c ? ojson(c->Object().Path()) : ojson(nullptr);
}

// Components of one object by type name; a second one of a type gets "Type#2".
ojson ComponentsOf(const SceneObject& o, bool scripts, const PhysicsSettings& physics) {
    ojson out = ojson::object();
    std::map<std::string, int> seen;
    for (const auto& c : o.Components()) {
        const TypeInfo& t = c->Type();
        // DumpState calls this twice for an object, once for scripts and once for the rest, and
        // this test splits the two groups.
        if (t.isScript != scripts) continue;
        const int n = ++seen[t.name];
        ojson fields = ojson::object();
        for (const FieldInfo& f : t.fields) fields[f.name] = DumpField(*c, f, physics);
        out[n == 1 ? t.name : t.name + "#" + std::to_string(n)] = std::move(fields);
    }
    return out;
}

ojson DumpAds(const AdService& ads) {
    // Indexed by the numeric value of the banner state, so the names must stay in the order of the
    // enumerators, and a new state needs a name here.
    static const char* const banners[] = {"none", "shown", "hidden", "destroyed"};
    ojson out = ojson::object();
    out["supported"] = ads.IsSupported();
    const AdRecord* r = ads.Record();
    // Takes the place of a missing record, so the same keys are written whether or not ads were
    // ever used.
    const AdRecord none;
    if (!r) r = &none;
    ojson inits = ojson::array();
    for (const auto& i : r->initialisations)
        inits.push_back({{"frame", i.frame}, {"gameId", i.gameId}, {"testMode", i.testMode}});
    out["initialisations"] = std::move(inits);
    ojson banner = ojson::object();
    banner["state"] = banners[static_cast<int>(r->banner)];
    banner["placement"] = r->bannerPlacement.empty() ? ojson(nullptr) : ojson(r->bannerPlacement);
    // An unset position gives null; a set one is either bottomCenter or, for whatever else it
    // holds, topCenter.
    banner["position"] = !r->bannerPosition                                   ? ojson(nullptr)
                         : *r->bannerPosition == BannerPosition::BottomCenter ? ojson("bottomCenter")
                                                                              : ojson("topCenter");
    out["banner"] = std::move(banner);
    ojson shows = ojson::array();
    for (const auto& sh : r->shows)
        shows.push_back({{"frame", sh.frame},
                         {"placement", sh.placement},
                         {"resultHandler", sh.resultHandler},
                         {"result", sh.result ? ojson(ShowResultName(*sh.result)) : ojson(nullptr)}});
    out["shows"] = std::move(shows);
    return out;
}

}  // namespace

// Gives the double whose decimal form is the shortest one that names this float: 0.1f is formatted
// as "0.1" and read back as the double 0.1, which JSON prints as 0.1. Both zeros become 0.0.
// Infinities and NaN skip the text step and are returned as they are; the JSON library prints them
// as null.
double TidyFloat(float value) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? 0.0 : static_cast<double>(value);
    char buf[32];
    const char* end = FormatShortest(buf, value);  // shortest form that reads back
    double d = 0;
    ParseDouble(std::string_view(buf, static_cast<size_t>(end - buf)), d);
    return d;
}

// The address comes untyped from the field table, and the kind alone decides how the memory is
// read. Each cast must therefore match the C++ type of the fields registered under that kind.
// References are written as paths and assets as names, not as their contents.
ojson DumpField(const Component& c, const FieldInfo& f, const PhysicsSettings& physics) {
    const void* p = f.Addr(&c);
    switch (f.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(p);
        case FieldKind::Int: return *static_cast<const int*>(p);
        case FieldKind::Float: return TidyFloat(*static_cast<const float*>(p));
        case FieldKind::String: return *static_cast<const std::string*>(p);
        case FieldKind::Vec2: return Vec(*static_cast<const Vec2*>(p));
        case FieldKind::Vec3: return Vec(*static_cast<const Vec3*>(p));
        case FieldKind::Color: {
            const Color& k = *static_cast<const Color*>(p);
            return ojson::array({TidyFloat(k.r), TidyFloat(k.g), TidyFloat(k.b), TidyFloat(k.a)});
        }
        case FieldKind::Layer: return LayerName(*static_cast<const int*>(p), physics);
        case FieldKind::Mask: {
            ojson out = ojson::array();
            const LayerMask m = *static_cast<const LayerMask*>(p);
            // Lists the set bits from low to high. With a table of five layers, bits 2 and 9 give
            // the name of layer 2 followed by the number 9.
            for (int i = 0; i < 32; ++i)
                if (m.Has(i)) out.push_back(LayerName(i, physics));
            return out;
        }
        case FieldKind::Enum: {
            const int v = *static_cast<const int*>(p);
            // A value with no matching name is kept as a number, so an odd enum value stays
            // visible.
            if (v >= 0 && v < static_cast<int>(f.enumNames.size())) return f.enumNames[v];
            return v;
        }
        case FieldKind::Image: return static_cast<const ImageAsset*>(p)->name;
        case FieldKind::Clip: return static_cast<const AudioClip*>(p)->name;
        case FieldKind::Vec2List: {
            ojson out = ojson::array();
            for (const Vec2& v : *static_cast<const std::vector<Vec2>*>(p)) out.push_back(Vec(v));
            return out;
        }
        case FieldKind::StringList: return *static_cast<const std::vector<std::string>*>(p);
        case FieldKind::Object: return PathOf(static_cast<const ObjectRef*>(p)->Get());
        case FieldKind::ObjectList: {
            ojson out = ojson::array();
            for (const ObjectRef& r : *static_cast<const std::vector<ObjectRef>*>(p)) out.push_back(PathOf(r.Get()));
            return out;
        }
        case FieldKind::ComponentRef: return PathOf(*static_cast<const RefBase*>(p));
        case FieldKind::ComponentList: {
            ojson out = ojson::array();
            // The list accessors work on an untyped pointer to the vector, whose element type is
            // known just to them. Constness is cast away for the call; the loop itself only reads.
            void* list = const_cast<void*>(p);
            for (size_t i = 0, n = f.listSize(list); i < n; ++i) out.push_back(PathOf(*f.refAt(list, i)));
            return out;
        }
        case FieldKind::BindingList: {
            ojson out = ojson::array();
            for (const Binding& b : *static_cast<const Bindings*>(p))
                out.push_back({{"target", PathOf(b.target.Get())}, {"call", b.type + "." + b.method}});
            return out;
        }
        case FieldKind::Custom: {
            nlohmann::json j;
            f.customDump(p, j);
            // The custom dumper fills a plain JSON value, whose keys are sorted, and going through
            // text converts it to the ordered kind. Without the replace handler, dump would throw
            // on a string that is not valid UTF-8.
            return ojson::parse(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
    }
    // Reached when the kind matches none of the cases; a new kind shows as null until it gets one.
    return nullptr;
}

ojson DumpState(Engine& engine, const std::string& label, long long frame) {
    ojson s = ojson::object();
    s["label"] = label;
    s["frame"] = frame;
    s["gameTime"] = engine.GetClock().GameTime();
    s["timeScale"] = TidyFloat(engine.GetClock().TimeScale());
    s["scene"] = engine.HasScene() ? ojson(engine.CurrentScene().Number()) : ojson(nullptr);

    // Statics of all types share one flat object, sorted by name so that the output does not
    // depend on registration order. The name is the whole key, so two types using the same one
    // would end up in a single entry.
    std::vector<const StaticInfo*> statics;
    for (const TypeInfo* t : Registry::Get().All())
        for (const StaticInfo& st : t->statics) statics.push_back(&st);
    std::sort(statics.begin(), statics.end(), [](const StaticInfo* a, const StaticInfo* b) { return a->name < b->name; });
    ojson st = ojson::object();
    for (const StaticInfo* i : statics) st[i->name] = *i->value;
    s["statics"] = std::move(st);

    // The keys come sorted and once each: appended straight to the ordered object, whose
    // own insert would search all the keys before it each time.
    ojson store = ojson::object();
    // The ordered object is a vector of key and value pairs underneath, and the cast reaches that
    // vector's own emplace_back. Nothing checks for duplicates on this path, so a repeated key
    // would be written twice.
    auto& entries = static_cast<ojson::object_t::Container&>(store.get_ref<ojson::object_t&>());
    entries.reserve(engine.Stored().All().size());
    for (const auto& [key, value] : engine.Stored().All()) {
        // A stored value is taken as a string when it is not an int; if the variant gained a third
        // type, std::get would throw here.
        if (const int* i = std::get_if<int>(&value)) entries.emplace_back(key, *i);
        else entries.emplace_back(key, std::get<std::string>(value));
    }
    s["store"] = std::move(store);

    ojson objects = ojson::array();
    // Without a scene the list stays empty, and "scene" above is null.
    if (engine.HasScene()) {
        const Scene& scene = engine.CurrentScene();
        const PhysicsSettings& physics = scene.PhysicsConfig();
        scene.ForEachObject([&](SceneObject& o) {
            ojson j = ojson::object();
            j["name"] = o.Name();
            j["path"] = o.Path();
            j["tag"] = o.Tag();
            j["layer"] = LayerName(o.Layer(), physics);
            j["shown"] = o.Shown();
            j["position"] = Vec(o.Position());
            j["rotation"] = Angles(o.EulerAngles());
            j["scripts"] = ComponentsOf(o, true, physics);
            j["components"] = ComponentsOf(o, false, physics);
            objects.push_back(std::move(j));
        });
    }
    s["objects"] = std::move(objects);

    ojson audio = ojson::array();
    for (const PlayRecord& r : engine.Audio().Played())
        audio.push_back({{"frame", r.frame - 1},  // the engine counts the frame being run from 1
                         {"clip", r.clip},
                         {"pitch", TidyFloat(r.pitch)},
                         {"group", r.group},
                         {"source", r.source}});
    s["audio"] = std::move(audio);
    s["ads"] = DumpAds(engine.Ads());

    ojson mixer = ojson::object();
    const Mixer& levels = engine.AudioMixer();
    // These two groups come first and are written even when Levels does not list them; the loop
    // after adds the remaining ones and skips names already present.
    for (const char* name : {"Music", "Effects"}) mixer[name] = TidyFloat(levels.GetFloat(name));
    for (const auto& [name, dB] : levels.Levels())
        if (!mixer.contains(name)) mixer[name] = TidyFloat(dB);
    s["mixer"] = std::move(mixer);
    s["opened"] = engine.App().OpenedURLs();
    return s;
}

// Text from the game (names, typed nicknames, stored strings) is not always valid UTF-8;
// the dump shows such bytes as U+FFFD rather than failing.
std::string StateText(const ojson& state) { return state.dump(1, ' ', false, ojson::error_handler_t::replace); }

// Renders the snapshots and then shares JoinDumpText, so the result is the same as when the caller
// rendered each snapshot earlier.
std::string DumpText(const std::vector<ojson>& snapshots, const ojson& final) {
    std::vector<std::string> texts;
    texts.reserve(snapshots.size());
    for (const ojson& s : snapshots) texts.push_back(StateText(s));
    return JoinDumpText(texts, final);
}

namespace {

// A state's text set `indent` spaces in, from its second line on (a string in JSON holds
// no raw line break, so every one of them starts a line).
void WriteIndented(std::ostream& out, const std::string& text, const char* indent) {
    size_t from = 0;
    // Each pass writes a line with its break and then the indent for the next line. The first line
    // gets no indent because the caller has already placed the cursor, and the last, which has no
    // break, is written after the loop. Three lines with an indent of two thus get two spaces
    // before the second and third.
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
        out.write(text.data() + from, static_cast<std::streamsize>(nl + 1 - from));
        out << indent;
    }
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

}  // namespace

// The layout that ojson::dump(1) gives {"snapshots": [...], "final": {...}}.
void WriteDump(std::ostream& out, const std::vector<std::string>& snapshotTexts, const ojson& final) {
    // The indents follow the nesting depth at one space a level: a snapshot sits two levels deep,
    // inside the array, and the final state one level deep.
    out << "{\n \"snapshots\": [";
    for (size_t i = 0; i < snapshotTexts.size(); ++i) {
        out << (i == 0 ? "\n  " : ",\n  ");
        WriteIndented(out, snapshotTexts[i], "  ");
    }
    // With no snapshots the bracket closes at once, giving [] as the JSON library does for an
    // empty array; otherwise it goes on its own line.
    out << (snapshotTexts.empty() ? "]" : "\n ]") << ",\n \"final\": ";
    WriteIndented(out, StateText(final), " ");
    out << "\n}\n";
}

std::string JoinDumpText(const std::vector<std::string>& snapshotTexts, const ojson& final) {
    std::ostringstream out;
    WriteDump(out, snapshotTexts, final);
    // Calling str on an rvalue stream lets C++20 move the buffer out instead of copying the whole
    // dump.
    return std::move(out).str();
}

}  // namespace br
