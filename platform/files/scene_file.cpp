/*
 * Builds a scene from JSON text: the sources are parsed, checked at the top level, turned into
 * objects and components, and last of all the references between them are filled in. Readers of
 * single values throw a Problem whose place is relative to the value; callers on the way up put
 * their own step in front, until the loader makes it a SceneFileError with the file and the full
 * place. References wait because a name may belong to an object built later or from another file.
 * SetFieldFromJson uses the same readers but hands the problem back as text.
 */
#include "platform/files/scene_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/common/json_problem.h"
#include "platform/common/text_file.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_limits.h"

namespace br {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using namespace physics_limits;

constexpr size_t kMaxSceneFileBytes = 256 * kMegabyte;

// A problem with one value; `where` is the place inside it, as a JSON pointer suffix.
struct Problem {
    // Grows from the left on its way up: "/1" for the y of a point becomes "/2/1" when that point
    // is the third of a list.
    std::string where;
    std::string what;
};

// Ends the reading of a value. It throws a Problem, not a SceneFileError, so it must run under a
// catch that knows the file or hands the text back, as ReadKey, BuildComponent, Resolve and
// SetFieldFromJson do.
[[noreturn]] void Fail(std::string what, std::string where = "") { throw Problem{std::move(where), std::move(what)}; }

// Escapes a key for a JSON pointer in one pass, so that a '~' written here is not escaped again:
// "a/b~c" becomes "a~1b~0c".
std::string Escape(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Adds one step to a pointer. Only keys need escaping, an index is all digits: 3 under "/objects"
// gives "/objects/3".
std::string Child(const std::string& pointer, std::string_view key) { return pointer + "/" + Escape(key); }
std::string Child(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

// Words for a value in an error message. A list gives its length, since ReadNumbers can refuse it
// for that alone: "expected [x, y], got a list of 3".
std::string Kind(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "the number " + v.dump();
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list of " + std::to_string(v.size());
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// --- plain values ---------------------------------------------------------------------

constexpr float kAnyLow = -std::numeric_limits<float>::max();
constexpr float kAnyHigh = std::numeric_limits<float>::max();

// %g keeps limits readable: a float 0.1 widened to double prints as 0.1, without its long binary
// tail.
std::string Number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// A number that fits a float, within [low, high].
float ReadFloat(const json& v, float low = kAnyLow, float high = kAnyHigh) {
    if (!v.is_number()) Fail("expected a number, got " + Kind(v));
    const double d = v.get<double>();
    // The range is tested on the double, before the cast: 1e300 fits a double, but converting it
    // to a float would be undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail("number out of range");
    if (d < low || d > high)
        Fail("expected a number from " + Number(low) + " to " + Number(high) + ", got " + v.dump());
    return static_cast<float>(d);
}

// Takes 3 and also 3.0, but not 3.5. The three ways the library stores a number are handled apart,
// each tested against the range of int before it is narrowed.
int ReadInt(const json& v) {
    if (!v.is_number()) Fail("expected a whole number, got " + Kind(v));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d != std::floor(d)) Fail("expected a whole number, got " + v.dump());
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) Fail("number out of range");
        return static_cast<int>(d);
    }
    if (v.is_number_unsigned()) {
        // Tested while still unsigned: a value above the range of int64_t would come out negative
        // if it were read as one.
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) Fail("number out of range");
        return static_cast<int>(v.get<uint64_t>());
    }
    const int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) Fail("number out of range");
    return static_cast<int>(i);
}

bool ReadBool(const json& v) {
    if (!v.is_boolean()) Fail("expected true or false, got " + Kind(v));
    return v.get<bool>();
}

// The reference points into the JSON value, so it is good only as long as the document lives and
// stays unchanged.
const std::string& ReadString(const json& v) {
    if (!v.is_string()) Fail("expected a string, got " + Kind(v));
    return v.get_ref<const std::string&>();
}

// A list of exactly n numbers.
void ReadNumbers(const json& v, size_t n, float* out, const char* shape, float low = kAnyLow, float high = kAnyHigh) {
    // The length is settled before anything is written to out, which must have room for n floats.
    if (!v.is_array() || v.size() != n) Fail(std::string("expected ") + shape + ", got " + Kind(v));
    for (size_t i = 0; i < n; ++i) {
        try {
            out[i] = ReadFloat(v[i], low, high);
        } catch (Problem& p) {
            // The element's index goes in front of whatever place the inner reader left. The
            // Problem is caught by a non-const reference so that the bare throw passes on the
            // changed one.
            p.where = "/" + std::to_string(i) + p.where;
            throw;
        }
    }
}

Vec2 ReadVec2(const json& v, float low = kAnyLow, float high = kAnyHigh) {
    float f[2];
    ReadNumbers(v, 2, f, "[x, y]", low, high);
    return {f[0], f[1]};
}

Vec3 ReadVec3(const json& v, float low = kAnyLow, float high = kAnyHigh) {
    float f[3];
    ReadNumbers(v, 3, f, "[x, y, z]", low, high);
    return {f[0], f[1], f[2]};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a colour from hex text or from a list of parts. Alpha stays 1 when only three parts are
// given, in either form.
Color ReadColor(const json& v) {
    float c[4] = {1, 1, 1, 1};
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // Every character after the '#' is checked here, so HexDigit cannot give -1 in the sum
        // below.
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        std::all_of(s.begin() + 1, s.end(), [](char ch) { return HexDigit(ch) >= 0; });
        if (!ok) Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        // Two digits make a part: "#ff8000" has (7 - 1) / 2 = 3 of them, 255, 128 and 0, stored as
        // 1, about 0.502 and 0.
        for (size_t k = 0; k < (s.size() - 1) / 2; ++k)
            c[k] = static_cast<float>(HexDigit(s[1 + 2 * k]) * 16 + HexDigit(s[2 + 2 * k])) / 255.0f;
        return {c[0], c[1], c[2], c[3]};
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        Fail("expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + Kind(v));
    ReadNumbers(v, v.size(), c, "[r, g, b, a]");
    for (size_t i = 0; i < v.size(); ++i)
        if (c[i] < 0 || c[i] > 1) Fail("colour parts go from 0 to 1", "/" + std::to_string(i));
    return {c[0], c[1], c[2], c[3]};
}

std::string LayerList(const PhysicsSettings& physics) {
    std::string s;
    for (const auto& l : physics.layers) s += (s.empty() ? "" : ", ") + l;
    return s;
}

// Gives the layer's index, which masks use as a bit number. Without physics settings only
// "Default" is known, as layer 0.
int ReadLayer(const json& v, const PhysicsSettings* physics) {
    const std::string& name = ReadString(v);
    const int layer = physics ? physics->LayerByName(name) : (name == "Default" ? 0 : -1);
    if (layer < 0)
        Fail("unknown layer '" + name + "'" + (physics ? " (the scene's layers: " + LayerList(*physics) + ")" : ""));
    return layer;
}

LayerMask ReadMask(const json& v, const PhysicsSettings* physics) {
    if (!v.is_array()) Fail("expected a list of layer names, got " + Kind(v));
    LayerMask m;
    for (size_t i = 0; i < v.size(); ++i) {
        try {
            // One bit for each layer: layers 1 and 3 add 2 + 8 = 10. ReadPhysics allows at most 32
            // layers, which keeps the shift within 32 bits. Naming a layer twice changes nothing.
            m.bits |= 1u << ReadLayer(v[i], physics);
        } catch (Problem& p) {
            p.where = "/" + std::to_string(i) + p.where;
            throw;
        }
    }
    return m;
}

// The result is the position in names, and SetValue stores it as the field's value, so enumNames
// must list the names in the order of the enum's numbers, counted from 0. The text must match
// exactly, capitals included.
int ReadEnum(const json& v, const std::vector<std::string>& names) {
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "\"" : ", \"") + n + "\"";
    if (!v.is_string()) Fail("expected one of " + all + ", got " + Kind(v));
    const std::string& s = v.get_ref<const std::string&>();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) return static_cast<int>(i);
    Fail("expected one of " + all + ", got \"" + s + "\"");
}

// A sprite or sound name: a plain file name under assets/<folder>, given without its
// extension. "" means none.
std::string ReadAssetName(const json& v, const std::string& assetsDir, const char* folder,
                          std::initializer_list<const char*> extensions, const char* what) {
    const std::string& name = ReadString(v);
    if (name.empty()) return name;
    // The name becomes part of a path below, so separators of either kind, a leading dot and an
    // embedded zero are refused, even when there is no folder to look in.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.' ||
        name.find('\0') != std::string::npos)
        Fail(std::string("a ") + what + " name is a plain file name without folders, got \"" + name + "\"");
    // Without an assets folder the name is judged by its form alone and no file is looked for.
    if (assetsDir.empty()) return name;
    // Names found are remembered: a level names the same few pictures hundreds of times and
    // every load asks again, and in a browser each question goes through the JavaScript file
    // system. A file that goes away later is met where it is drawn or played.
    static std::mutex foundLock;
    static std::set<std::string> found;
    // The remembered key holds the folder but no extension, so a sprite and a sound of the same
    // name are kept apart.
    std::string base = (fs::path(assetsDir) / folder / name).string();
    {
        // The lock covers only the set, not the file lookup that follows. Two threads may look for
        // the same file at once; both then insert the same key, and the set keeps one.
        std::lock_guard lock(foundLock);
        if (found.count(base)) return name;
    }
    // Extensions are tried in the order given and the first regular file ends the search. Only
    // hits are remembered, so a file that was missing is looked for again next time. An error from
    // the file system counts as not found.
    for (const char* ext : extensions) {
        std::error_code ec;
        if (fs::is_regular_file(base + ext, ec)) {
            std::lock_guard lock(foundLock);
            found.insert(std::move(base));
            return name;
        }
    }
    std::string files;
    for (const char* ext : extensions) files += (files.empty() ? "" : " or ") + (name + ext);
    Fail(std::string("no ") + what + " '" + name + "': " + (fs::path(assetsDir) / folder).string() + " has no " +
         files);
}

// --- references -------------------------------------------------------------------------

SceneObject* ReadObject(const json& v, const FieldValueContext& ctx) {
    // null clears the reference, and is accepted even where there is no finder.
    if (v.is_null()) return nullptr;
    const std::string& name = ReadString(v);
    // The context that Build uses while objects are still being made has no finder, so a reference
    // read too early stops here.
    if (!ctx.findObject) Fail("references cannot be set here");
    std::string problem;
    SceneObject* o = ctx.findObject(name, problem);
    // The finder's own problem, for instance a name that several objects share, says more than the
    // general message.
    if (!o) Fail(problem.empty() ? "nothing is named '" + name + "'" : problem);
    return o;
}

// null gives no component. An object that lacks the component is an error instead, so a wrong name
// does not quietly become an empty reference.
Component* ReadComponent(const json& v, const TypeInfo& type, const FieldValueContext& ctx) {
    SceneObject* o = ReadObject(v, ctx);
    if (!o) return nullptr;
    Component* c = o->Get(type);
    if (!c) Fail("'" + o->Name() + "' has no " + type.name);
    return c;
}

// Reads one handler to call on one object. The call is checked against the registry and the target
// against the call, so a binding to a handler that does not exist is met when it is read, not when
// it should run.
Binding ReadBinding(const json& v, const FieldValueContext& ctx) {
    if (!v.is_object()) Fail("expected {\"target\": NAME, \"call\": \"Class.Handler\"}, got " + Kind(v));
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "target" && it.key() != "call")
            Fail("unknown key '" + it.key() + "' (a binding has \"target\" and \"call\")", "/" + Escape(it.key()));
    if (!v.contains("target")) Fail("a binding needs a \"target\"");
    if (!v.contains("call")) Fail("a binding needs a \"call\"");
    Binding b;
    const json& call = v["call"];
    std::string callText;
    try {
        callText = ReadString(call);
    } catch (Problem& p) {
        p.where = "/call";
        throw;
    }
    // Cut at the first dot: "Door.Open" gives the class "Door" and the handler "Open". A second
    // dot would stay in the handler's name.
    const size_t dot = callText.find('.');
    if (dot == std::string::npos) Fail("expected \"Class.Handler\", got \"" + callText + "\"", "/call");
    b.type = callText.substr(0, dot);
    b.method = callText.substr(dot + 1);
    const TypeInfo* type = Registry::Get().Find(b.type);
    if (!type) Fail("unknown class '" + b.type + "'", "/call");
    const MethodInfo* m = type->FindMethod(b.method);
    if (!m || !m->bindable) Fail(b.type + " has no handler '" + b.method + "'", "/call");
    SceneObject* target = nullptr;
    try {
        target = ReadObject(v["target"], ctx);
    } catch (Problem& p) {
        p.where = "/target" + p.where;
        throw;
    }
    if (!target) Fail("a binding needs a target", "/target");
    bool carries = false;
    // One component of the target must have a type of exactly this name; base classes are not
    // looked at.
    for (const auto& c : target->Components()) carries = carries || c->Type().name == b.type;
    if (!carries) Fail("'" + target->Name() + "' has no " + b.type, "/target");
    b.target = ObjectRef(target);
    return b;
}

// Calls f with each index and element in order and stops at the first problem. The index is added
// to the place here, so f reports places relative to its own element.
template <class F>
void ForEachElement(const json& v, const char* what, F&& f) {
    if (!v.is_array()) Fail(std::string("expected a list of ") + what + ", got " + Kind(v));
    for (size_t i = 0; i < v.size(); ++i) {
        try {
            f(i, v[i]);
        } catch (Problem& p) {
            p.where = "/" + std::to_string(i) + p.where;
            throw;
        }
    }
}

// The kinds whose reading needs a finder. BuildComponent puts these off until all objects exist. A
// new kind that goes through ReadObject belongs here too; left out, it would be read at once and
// fail for want of a finder.
bool IsReference(FieldKind k) {
    return k == FieldKind::Object || k == FieldKind::ComponentRef || k == FieldKind::ObjectList ||
           k == FieldKind::ComponentList || k == FieldKind::BindingList;
}

// Turns JSON into the value of one field. addr gives an untyped pointer and kind says what it
// points at, so the two must agree, or the casts below write through the wrong type. Except for
// Custom, a value is read in full before the field is touched, so a problem leaves the old one in
// place; lists are gathered aside for the same reason.
void SetValue(Component& c, const FieldInfo& f, const json& v, const FieldValueContext& ctx) {
    void* p = f.addr(&c);
    switch (f.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(p) = ReadBool(v);
            break;
        case FieldKind::Int:
            *static_cast<int*>(p) = ReadInt(v);
            break;
        case FieldKind::Float:
            *static_cast<float*>(p) = ReadFloat(v, f.low, f.high);
            break;
        case FieldKind::String:
            *static_cast<std::string*>(p) = ReadString(v);
            break;
        case FieldKind::Vec2:
            *static_cast<Vec2*>(p) = ReadVec2(v, f.low, f.high);
            break;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(p) = ReadVec3(v);
            break;
        case FieldKind::Color:
            *static_cast<Color*>(p) = ReadColor(v);
            break;
        case FieldKind::Layer:
            *static_cast<int*>(p) = ReadLayer(v, ctx.physics);
            break;
        case FieldKind::Mask:
            *static_cast<LayerMask*>(p) = ReadMask(v, ctx.physics);
            break;
        case FieldKind::Enum:
            *static_cast<int*>(p) = ReadEnum(v, f.enumNames);
            break;
        case FieldKind::Image:
            static_cast<ImageAsset*>(p)->name = ReadAssetName(v, ctx.assetsDir, "sprites", {".svg", ".png"}, "sprite");
            break;
        case FieldKind::Clip:
            static_cast<AudioClip*>(p)->name = ReadAssetName(v, ctx.assetsDir, "sounds", {".wav", ".ogg"}, "sound");
            break;
        case FieldKind::Vec2List: {
            std::vector<Vec2> out;
            ForEachElement(v, "[x, y] points",
                           [&](size_t, const json& e) { out.push_back(ReadVec2(e, f.low, f.high)); });
            *static_cast<std::vector<Vec2>*>(p) = std::move(out);
            break;
        }
        case FieldKind::StringList: {
            std::vector<std::string> out;
            ForEachElement(v, "strings", [&](size_t, const json& e) { out.push_back(ReadString(e)); });
            *static_cast<std::vector<std::string>*>(p) = std::move(out);
            break;
        }
        case FieldKind::Object:
            *static_cast<ObjectRef*>(p) = ObjectRef(ReadObject(v, ctx));
            break;
        case FieldKind::ObjectList: {
            std::vector<ObjectRef> out;
            ForEachElement(v, "object names", [&](size_t, const json& e) { out.emplace_back(ReadObject(e, ctx)); });
            *static_cast<std::vector<ObjectRef>*>(p) = std::move(out);
            break;
        }
        case FieldKind::ComponentRef:
            static_cast<RefBase*>(p)->Set(ReadComponent(v, *f.refType(), ctx));
            break;
        case FieldKind::ComponentList: {
            std::vector<Component*> out;
            const TypeInfo& type = *f.refType();
            ForEachElement(v, "object names",
                           [&](size_t, const json& e) { out.push_back(ReadComponent(e, type, ctx)); });
            // The list's element type is not known here, so the functions in FieldInfo resize it
            // and reach its elements. The resize must come first, as refAt needs the elements to
            // exist.
            f.listResize(p, out.size());
            for (size_t i = 0; i < out.size(); ++i) f.refAt(p, i)->Set(out[i]);
            break;
        }
        case FieldKind::BindingList: {
            Bindings out;
            ForEachElement(v, "bindings", [&](size_t, const json& e) { out.push_back(ReadBinding(e, ctx)); });
            *static_cast<Bindings*>(p) = std::move(out);
            break;
        }
        case FieldKind::Custom: {
            // A custom loader reports by text, with "" for success. Failing here gives its problem
            // a place like any other reader's.
            const std::string problem = f.customLoad(p, v);
            if (!problem.empty()) Fail(problem);
            break;
        }
    }
}

// --- finding objects by name or path ------------------------------------------------------

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Gives at least one part even for an empty path, so Find can take path.back() without a test.
    // "Room//Lamp" gives "Room", "" and "Lamp": empty parts are kept and have to match like the
    // others.
    while (true) {
        const size_t slash = path.find('/', start);
        parts.emplace_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The object's name, and its parents' names above it, end with the path.
bool EndsWithPath(const SceneObject& o, const std::vector<std::string>& path) {
    const SceneObject* cur = &o;
    // Reads the path from its end while walking up the parents: "Door/Handle" fits a Handle whose
    // parent is Door, whatever stands above Door. The unsigned index is tested before it steps
    // down, which ends the loop after part 0.
    for (size_t i = path.size(); i-- > 0;) {
        if (!cur || cur->Name() != path[i]) return false;
        cur = cur->Parent();
    }
    return true;
}

// Adds matches in tree order, parents before children. An object that is not alive is left out
// together with everything below it. With self false the search starts at the children.
void Collect(const SceneObject& o, const std::vector<std::string>& path, bool self, std::vector<SceneObject*>& out) {
    if (!o.Alive()) return;
    if (self && EndsWithPath(o, path)) out.push_back(const_cast<SceneObject*>(&o));
    for (const auto& c : o.Children()) Collect(*c, path, true, out);
}

std::string PathOf(const SceneObject& o) { return o.Parent() ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name(); }

// --- the loader -------------------------------------------------------------------------

// One file of a scene, parsed; shared by every load of the scene that reads it.
struct Source {
    std::string file;
    // Const and shared: copying a Source copies this pointer, not the document, so several loads
    // can read one parse. None of them may change it.
    std::shared_ptr<const json> parsed;
    const json& Doc() const { return *parsed; }
};

// Builds one scene and is then spent: Load moves the scene out but leaves the pending list and the
// name index behind, with pointers into it. Each load needs a Loader of its own.
class Loader {
public:
    Loader(Engine& engine, int number, std::string assetsDir)
        : engine_(engine), number_(number), assetsDir_(std::move(assetsDir)) {}

    std::unique_ptr<Scene> Load(const std::vector<SceneSource>& sources) { return Load(ParseAll(sources)); }

    // Needs no Loader, so InstallSceneFiles can parse a scene once and keep the result for later
    // loads.
    static std::vector<Source> ParseAll(const std::vector<SceneSource>& sources) {
        std::vector<Source> parsed;
        parsed.reserve(sources.size());
        for (const SceneSource& s : sources) parsed.push_back({s.file, std::make_shared<const json>(Parse(s))});
        return parsed;
    }

    std::unique_ptr<Scene> Load(std::vector<Source> sources) {
        // Held in the member for the whole load: each Pending points at a Source and at a value
        // inside its document, so the vector must not change once building starts.
        sources_ = std::move(sources);
        // The first source is the main file, by its position alone. All files pass this check
        // before any object is made.
        for (size_t i = 0; i < sources_.size(); ++i) CheckTopLevel(sources_[i], i == 0);

        PhysicsSettings physics;
        const json& main = sources_.front().Doc();
        // The settings come first, because the scene is constructed with them and the objects'
        // layer names are looked up in them.
        if (main.contains("physics")) physics = ReadPhysics(sources_.front(), main["physics"]);
        scene_ = std::make_unique<Scene>(engine_, number_, physics);

        for (Source& s : sources_) {
            for (const char* list : {"objects", "templates"}) {
                if (!s.Doc().contains(list)) continue;
                const json& items = s.Doc()[list];
                const std::string ptr = std::string("/") + list;
                if (!items.is_array()) Throw(s, ptr, "expected a list of objects, got " + Kind(items));
                const bool templates = list[0] == 't';
                for (size_t i = 0; i < items.size(); ++i)
                    Build(s, items[i], Child(ptr, i), nullptr, templates, nullptr);
            }
        }
        // By now the objects of all files exist. The index is taken once from the finished tree,
        // and Resolve depends on it, so neither step can move up into the loop.
        IndexNames();
        for (const Pending& p : pending_) Resolve(p);
        return std::move(scene_);
    }

private:
    struct Pending {
        const Source* source;
        // Kept for the message, since a JSON value does not know where in its file it stands.
        std::string pointer;
        Component* component;
        const FieldInfo* field;
        // Points into the parsed document that sources_ keeps alive; it is not a copy.
        const json* value;
        SceneObject* holder;  // the template root that holds the field, or null
    };

    // Reads j[key] with read, when there is one; a problem inside names its place under key.
    template <class F>
    static void ReadKey(const Source& s, const std::string& ptr, const json& j, const char* key, F&& read) {
        // An absent key is no error: read is not called and the target keeps the value it has.
        if (!j.contains(key)) return;
        try {
            read(j[key]);
        } catch (const Problem& p) {
            // Here a Problem becomes a SceneFileError. A bad y in gravity arrives with "/1" and
            // leaves as "/physics/gravity/1".
            Throw(s, Child(ptr, key) + p.where, p.what);
        }
    }

    // An empty pointer stands for the whole document, which the message calls the top level.
    [[noreturn]] static void Throw(const Source& s, const std::string& pointer, const std::string& what) {
        throw SceneFileError(s.file + ": " + (pointer.empty() ? "top level" : pointer) + ": " + what);
    }

    static json Parse(const SceneSource& s) {
        json doc;
        const std::string problem = ParseJsonText(s.text, doc);
        if (!problem.empty()) throw SceneFileError(s.file + ": bad JSON: " + problem);
        return doc;
    }

    static void CheckTopLevel(const Source& s, bool isMain) {
        const json& doc = s.Doc();
        if (!doc.is_object()) Throw(s, "", "expected an object with \"objects\" and \"templates\", got " + Kind(doc));
        // Each key must be known, so a misspelt one stops the load instead of being passed over.
        // Physics and objects are held to the same rule.
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (k == "physics") {
                if (!isMain) Throw(s, "/physics", "only the scene's main file may hold \"physics\"");
            } else if (k != "objects" && k != "templates") {
                Throw(s, Child("", k),
                      "unknown key '" + k + "' (a scene file has \"physics\", \"objects\" and \"templates\")");
            }
        }
    }

    PhysicsSettings ReadPhysics(const Source& s, const json& j) {
        PhysicsSettings ps;
        const std::string ptr = "/physics";
        if (!j.is_object()) Throw(s, ptr, "expected an object, got " + Kind(j));
        auto at = [&](const char* key, auto&& read) { ReadKey(s, ptr, j, key, read); };
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k != "gravity" && k != "step" && k != "layers" && k != "ignore" && k != "ignoreTriggers" &&
                k != "triggersIgnore")
                Throw(s, Child(ptr, k),
                      "unknown key '" + k +
                          "' (physics has gravity, step, layers, ignore, ignoreTriggers and triggersIgnore)");
        }
        at("gravity", [&](const json& v) { ps.gravity = ReadVec2(v, -kMaxGravity, kMaxGravity); });
        at("step", [&](const json& v) {
            const float step = ReadFloat(v);
            // Read without limits just above, so that this message can name the unit as well as
            // the range.
            if (!(step >= kMinStep && step <= kMaxStep))
                Fail("the physics step is in seconds, from " + Number(kMinStep) + " to " + Number(kMaxStep) + ", not " +
                     v.dump());
            ps.step = step;
        });
        // The calls to at run in this order whatever the order of keys in the file. Layers must
        // come before the three pair lists, whose names ReadLayer looks up in ps.
        at("layers", [&](const json& v) {
            std::vector<std::string> layers;
            ForEachElement(v, "layer names", [&](size_t, const json& e) {
                const std::string& name = ReadString(e);
                if (name.empty()) Fail("a layer needs a name");
                if (std::find(layers.begin(), layers.end(), name) != layers.end())
                    Fail("layer '" + name + "' is listed twice");
                layers.push_back(name);
            });
            // "Default" goes to the front when it is not listed, which moves the others up:
            // ["Player", "Wall"] becomes Default 0, Player 1, Wall 2. A file that lists it keeps
            // it where it stands.
            if (std::find(layers.begin(), layers.end(), "Default") == layers.end())
                layers.insert(layers.begin(), "Default");
            // Counted after "Default" is added, so a list that leaves it out can name 31 others.
            // Each index has to fit a bit of a 32-bit mask.
            if (layers.size() > 32) Fail("at most 32 layers");
            ps.layers = std::move(layers);
        });
        auto pairs = [&](const json& v, std::vector<uint32_t>& meets, bool bothWays = true) {
            ForEachElement(v, "[layer, layer] pairs", [&](size_t, const json& e) {
                if (!e.is_array() || e.size() != 2) Fail("expected a pair [layer, layer], got " + Kind(e));
                int ab[2];
                for (size_t k = 0; k < 2; ++k) {
                    try {
                        ab[k] = ReadLayer(e[k], &ps);
                    } catch (Problem& p) {
                        p.where = "/" + std::to_string(k) + p.where;
                        throw;
                    }
                }
                // A row has one bit for each layer it meets, and a pair clears it. For layers 1
                // and 2, row 1 loses bit 2 (value 4) and row 2 loses bit 1 (value 2); with
                // bothWays false only row 1 changes. A pair listed twice does nothing more.
                meets[ab[0]] &= ~(1u << ab[1]);
                if (bothWays) meets[ab[1]] &= ~(1u << ab[0]);
            });
        };
        at("ignore", [&](const json& v) { pairs(v, ps.collide); });
        at("ignoreTriggers", [&](const json& v) { pairs(v, ps.triggersMeet); });
        // One way only: the row of the pair's first layer loses the second, while the second
        // layer's own row stays as it is. The order within the pair matters here.
        at("triggersIgnore", [&](const json& v) { pairs(v, ps.triggerReaches, false); });
        return ps;
    }

    // Makes one object, then its components, then its children by calling itself, with ptr growing
    // along the way. A problem throws out of the whole load, and the half-built scene goes with
    // the Loader that owns it.
    void Build(const Source& s, const json& j, const std::string& ptr, SceneObject* parent, bool isTemplate,
               SceneObject* holder) {
        if (!j.is_object()) Throw(s, ptr, "expected an object, got " + Kind(j));
        if (!j.contains("name")) Throw(s, ptr, "an object needs a \"name\"");
        const json& nameValue = j["name"];
        if (!nameValue.is_string() || nameValue.get_ref<const std::string&>().empty())
            Throw(s, Child(ptr, "name"), "expected a name, got " + Kind(nameValue));
        const std::string& name = nameValue.get_ref<const std::string&>();
        if (name.find('/') != std::string::npos)
            Throw(s, Child(ptr, "name"), "a name may not hold '/' (it separates the names of a path)");

        SceneObject& o = isTemplate ? scene_->CreateTemplate(name, parent) : scene_->CreateObject(name, parent);
        // The root of a template becomes the holder for itself and all parts below it, so that
        // their references look inside the template first. For the scene's own objects it stays
        // null.
        if (isTemplate && !holder) holder = &o;
        // The null is the missing finder: fields that need one go to pending_ and are read later
        // with the context made in Resolve.
        const FieldValueContext plain{&scene_->PhysicsConfig(), assetsDir_, nullptr};

        auto at = [&](const char* key, auto&& read) { ReadKey(s, ptr, j, key, read); };
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* const keys[] = {"name",     "tag",   "layer",      "shown",   "position",
                                               "rotation", "scale", "components", "children"};
            if (std::none_of(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; }))
                Throw(s, Child(ptr, it.key()),
                      "unknown key '" + it.key() +
                          "' (an object has name, tag, layer, shown, position, rotation, scale, components, children)");
        }
        at("tag", [&](const json& v) {
            const std::string& tag = ReadString(v);
            if (tag.empty()) Fail("a tag cannot be empty (\"Untagged\" is the default)");
            o.SetTag(tag);
        });
        at("layer", [&](const json& v) { o.SetLayer(ReadLayer(v, plain.physics)); });
        at("shown", [&](const json& v) { o.SetShown(ReadBool(v)); });
        // Positions and scales reach the physics engine; they stay within its reach.
        at("position", [&](const json& v) { o.SetLocalPosition(ReadVec3(v, -kMaxReach, kMaxReach)); });
        at("rotation", [&](const json& v) { o.SetLocalEulerAngles(ReadVec3(v)); });
        // A single number scales all three axes alike: 2 means [2, 2, 2].
        at("scale", [&](const json& v) {
            if (v.is_number()) {
                const float k = ReadFloat(v, -kMaxReach, kMaxReach);
                o.SetLocalScale({k, k, k});
            } else {
                o.SetLocalScale(ReadVec3(v, -kMaxReach, kMaxReach));
            }
        });

        if (j.contains("components")) {
            const json& list = j["components"];
            const std::string lptr = Child(ptr, "components");
            if (!list.is_array()) Throw(s, lptr, "expected a list of components, got " + Kind(list));
            for (size_t i = 0; i < list.size(); ++i) BuildComponent(s, list[i], Child(lptr, i), o, holder, plain);
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            const std::string lptr = Child(ptr, "children");
            if (!list.is_array()) Throw(s, lptr, "expected a list of objects, got " + Kind(list));
            for (size_t i = 0; i < list.size(); ++i) Build(s, list[i], Child(lptr, i), &o, isTemplate, holder);
        }
    }

    void BuildComponent(const Source& s, const json& j, const std::string& ptr, SceneObject& o, SceneObject* holder,
                        const FieldValueContext& plain) {
        if (!j.is_object()) Throw(s, ptr, "expected a component {\"type\": ...}, got " + Kind(j));
        if (!j.contains("type") || !j["type"].is_string()) Throw(s, ptr, "a component needs a \"type\" name");
        const std::string& typeName = j["type"].get_ref<const std::string&>();
        const TypeInfo* type = Registry::Get().Find(typeName);
        if (!type) Throw(s, Child(ptr, "type"), "unknown component type '" + typeName + "'");
        // The registry can know a type that has no create function; such a type cannot be named as
        // a component in a file.
        if (!type->create) Throw(s, Child(ptr, "type"), "'" + typeName + "' cannot be made on its own");
        // Created before its fields are read, so a field that the file leaves out keeps the value
        // that the new component came with.
        Component& c = o.AddComponent(type->create());

        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            const std::string fptr = Child(ptr, it.key());
            const FieldInfo* f = type->FindField(it.key());
            if (!f) {
                std::string names;
                for (const FieldInfo& fi : type->fields) names += (names.empty() ? "" : ", ") + fi.name;
                Throw(s, fptr,
                      "unknown field '" + it.key() + "' of " + typeName +
                          (names.empty() ? " (it has no public fields)" : " (its fields: " + names + ")"));
            }
            if (IsReference(f->kind)) {
                // Only pointers are stored, apart from the place. They must stay good until
                // Resolve has run, which holds because the Loader keeps both the sources and the
                // scene until then.
                pending_.push_back({&s, fptr, &c, f, &it.value(), holder});
                continue;
            }
            try {
                SetValue(c, *f, it.value(), plain);
            } catch (const Problem& p) {
                Throw(s, fptr + p.where, p.what);
            }
        }
    }

    // Names are looked up inside the template that holds the field, then among the scene's
    // objects, then the templates themselves, then the parts of templates. Two matches at
    // one step need a path.
    SceneObject* Find(const std::string& name, SceneObject* holder, std::string& problem) const {
        const std::vector<std::string> path = SplitPath(name);
        std::vector<SceneObject*> found;
        // Tells whether the search is over. One match ends it; none returns false, so the next
        // group is tried; several end it with problem set and found emptied, which the callers
        // turn into null. An ambiguous name therefore does not fall through to a later group.
        auto settle = [&]() -> bool {
            if (found.size() <= 1) return !found.empty();
            problem = "'" + name + "' names " + std::to_string(found.size()) + " objects (";
            for (size_t i = 0; i < found.size() && i < 4; ++i) problem += (i ? ", " : "") + PathOf(*found[i]);
            problem += found.size() > 4 ? ", ...)" : ")";
            std::vector<std::string> paths;
            for (const SceneObject* o : found) paths.push_back(PathOf(*o));
            std::sort(paths.begin(), paths.end());
            // After the sort equal paths stand side by side. When two objects share a full path,
            // no longer path can tell them apart, so the advice changes to renaming them.
            const bool samePath = std::adjacent_find(paths.begin(), paths.end()) != paths.end();
            problem +=
                samePath ? "; give them different names" : "; give a path of names such as '" + PathOf(*found[0]) + "'";
            found.clear();
            return true;
        };
        if (holder) {
            Collect(*holder, path, true, found);
            if (settle()) return found.empty() ? nullptr : found[0];
        }
        // The rest through the index of names, so that a level of many objects, each
        // naming another, loads in time linear in its objects.
        const auto named = byName_.find(path.back());
        // The last name of the path picks the list and EndsWithPath checks the parents: for
        // "Door/Handle" only the objects called Handle are looked at, not the whole tree.
        if (named != byName_.end()) {
            auto step = [&](auto&& belongs) {
                for (SceneObject* o : named->second)
                    if (belongs(*o) && EndsWithPath(*o, path)) found.push_back(o);
                return settle();
            };
            if (step([](const SceneObject& o) { return !o.IsTemplate(); })) return found.empty() ? nullptr : found[0];
            if (step([](const SceneObject& o) { return o.IsTemplate() && !o.Parent(); }))
                return found.empty() ? nullptr : found[0];
            if (step([](const SceneObject& o) { return o.IsTemplate() && o.Parent(); }))
                return found.empty() ? nullptr : found[0];
        }
        problem = "nothing is named '" + name + "'";
        return nullptr;
    }

    // Every object by its name, each list in tree order: the scene's objects first, then
    // the templates and their parts.
    void IndexNames() {
        // A std::function, because a lambda held in auto cannot call itself by its own name.
        std::function<void(SceneObject&)> add = [&](SceneObject& o) {
            // The keys are views, not copies, of the names, so no object may be renamed or removed
            // while the index is in use.
            byName_[o.Name()].push_back(&o);
            for (const auto& c : o.Children()) add(*c);
        };
        for (const auto& r : scene_->Roots()) add(*r);
        for (const auto& t : scene_->Templates()) add(*t);
    }

    void Resolve(const Pending& p) {
        // The holder goes into the finder with the field, so the same name in two templates can
        // lead to a different part in each.
        FieldValueContext ctx{&scene_->PhysicsConfig(), assetsDir_, [&](const std::string& name, std::string& problem) {
                                  return Find(name, p.holder, problem);
                              }};
        try {
            SetValue(*p.component, *p.field, *p.value, ctx);
        } catch (const Problem& e) {
            Throw(*p.source, p.pointer + e.where, e.what);
        }
    }

    Engine& engine_;
    int number_;
    std::string assetsDir_;
    std::vector<Source> sources_;
    std::unique_ptr<Scene> scene_;
    std::vector<Pending> pending_;
    std::unordered_map<std::string_view, std::vector<SceneObject*>> byName_;
};

// Reads a file whole, up to kMaxSceneFileBytes, and reports failure with the same exception type
// as a bad value, so callers have one kind to catch.
std::string ReadFile(const fs::path& path) {
    std::string text;
    const std::string problem = ReadTextFile(path.string(), kMaxSceneFileBytes, "scene file", text);
    if (!problem.empty()) throw SceneFileError(path.string() + ": " + problem);
    return text;
}

// The files of scene `number`: its main file, then its folder's files by name.
std::vector<SceneSource> ReadSceneFiles(const std::string& assetsDir, int number) {
    const fs::path dir = fs::path(assetsDir) / "scenes";
    const fs::path main = dir / (std::to_string(number) + ".json");
    std::error_code ec;
    // Scene 3 needs scenes/3.json. The folder scenes/3 beside it is optional, and its .json files
    // add to the scene.
    if (!fs::is_regular_file(main, ec))
        throw SceneFileError(main.string() + ": scene " + std::to_string(number) + " does not exist");
    std::vector<SceneSource> sources{{main.string(), ReadFile(main)}};
    const fs::path parts = dir / std::to_string(number);
    if (fs::is_directory(parts, ec)) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(parts, ec))
            if (e.path().extension() == ".json" && e.is_regular_file(ec)) files.push_back(e.path());
        if (ec) throw SceneFileError(parts.string() + ": cannot be listed: " + ec.message());
        // A directory lists its entries in no set order; sorting makes objects come out in the
        // same order on every run. It compares text, so "10.json" comes before "2.json". The main
        // file is already in front and takes no part.
        std::sort(files.begin(), files.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
        for (const auto& f : files) sources.push_back({f.string(), ReadFile(f)});
    }
    return sources;
}

}  // namespace

std::unique_ptr<Scene> LoadSceneSources(Engine& engine, int number, const std::vector<SceneSource>& sources,
                                        const std::string& assetsDir) {
    // Load takes the first source as the main file without a test, so an empty list has to be
    // stopped before it.
    if (sources.empty()) throw SceneFileError("scene " + std::to_string(number) + " has no files");
    return Loader(engine, number, assetsDir).Load(sources);
}

std::unique_ptr<Scene> LoadSceneFromString(Engine& engine, int number, std::string_view text,
                                           const std::string& fileName, const std::string& assetsDir) {
    return LoadSceneSources(engine, number, {SceneSource{fileName, std::string(text)}}, assetsDir);
}

std::unique_ptr<Scene> LoadSceneFiles(Engine& engine, const std::string& assetsDir, int number) {
    return LoadSceneSources(engine, number, ReadSceneFiles(assetsDir, number), assetsDir);
}

void InstallSceneFiles(Engine& engine, const std::string& assetsDir) {
    // Each scene's files are read and parsed once in a run: loading the scene again (a
    // restart) only builds it, which keeps the load within a frame or two on a phone. A
    // file that fails is read again at the next load.
    auto parsed = std::make_shared<std::map<int, std::vector<Source>>>();
    // The shared pointer lets the parsed files outlive this function, and copies of the factory
    // use the same map.
    engine.SetSceneFactory([assetsDir, parsed](Engine& e, int n) {
        auto it = parsed->find(n);
        // ParseAll finishes before emplace is called, so when it throws, nothing is stored under
        // n.
        if (it == parsed->end()) it = parsed->emplace(n, Loader::ParseAll(ReadSceneFiles(assetsDir, n))).first;
        // Load takes the vector by value: the Loader gets its own Sources over the same documents,
        // and the kept entry stays whole for the next load.
        return Loader(e, n, assetsDir).Load(it->second);
    });
}

// Sets one field outside a scene load, using the caller's context. It returns "" on success, else
// what is wrong; where, if given, receives the place inside the value and is cleared on success.
// Only a Problem is caught, other exceptions pass through.
std::string SetFieldFromJson(Component& component, const FieldInfo& field, const nlohmann::json& value,
                             const FieldValueContext& context, std::string* where) {
    try {
        SetValue(component, field, value, context);
        if (where) where->clear();
        return "";
    } catch (const Problem& p) {
        if (where) *where = p.where;
        return p.what;
    }
}

// Finds an object by its full path or by the end of one, the scene's objects before the templates.
// Unlike the loader's Find it does not treat several matches as an error: it takes the first that
// is shown, or the first of all when none is. It returns null when nothing matches.
SceneObject* FindObjectByPath(const Scene& scene, std::string_view nameOrPath) {
    const std::string exact(nameOrPath);
    if (SceneObject* o = scene.FindByPath(exact)) return o;
    const std::vector<std::string> path = SplitPath(nameOrPath);
    auto firstShown = [](const std::vector<SceneObject*>& found) {
        for (SceneObject* o : found)
            if (o->Shown()) return o;
        return found.empty() ? nullptr : found.front();
    };
    std::vector<SceneObject*> found;
    for (const auto& r : scene.Roots()) Collect(*r, path, true, found);
    if (!found.empty()) return firstShown(found);
    if (SceneObject* t = scene.FindTemplateByPath(exact)) return t;
    for (const auto& t : scene.Templates()) Collect(*t, path, true, found);
    return firstShown(found);
}

}  // namespace br
