// The type registry: every component class (the engine's and the game's scripts) describes
// its public fields and its handlers once. The same description serves the scene loader,
// template copies, the state dump, delayed calls by name and the handlers that buttons,
// switches and headless input files call.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/common/math.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace br {

enum class FieldKind {
    Bool, Int, Float, String, Vec2, Vec3, Color, Layer, Mask, Enum, Image, Clip,
    Object,        // ObjectRef: a scene object or a template
    ComponentRef,  // Ref<T>
    ObjectList,    // std::vector<ObjectRef>
    ComponentList, // std::vector<Ref<T>>
    Vec2List,      // std::vector<Vec2>
    StringList,    // std::vector<std::string>
    BindingList,   // Bindings: handlers called by a widget
    Custom,        // read and written by the component's own functions
};

struct TypeInfo;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void*(Component*)> addr;
    // ComponentRef and ComponentList: the type referred to.
    const TypeInfo* (*refType)() = nullptr;
    // ComponentList and ObjectList element access.
    std::function<size_t(void*)> listSize;
    std::function<void(void*, size_t)> listResize;
    std::function<RefBase*(void*, size_t)> refAt;
    // Enum names, by value.
    std::vector<std::string> enumNames;
    // Custom fields.
    std::function<std::string(void*, const nlohmann::json&)> customLoad;  // returns an error or ""
    std::function<void(const void*, nlohmann::json&)> customDump;
    std::function<void(void*, const void*)> customCopy;
    // Float, Vec2 and Vec2List: every number lies in [low, high] (values the physics
    // engine would fail on are refused where scene data or an input file sets them).
    float low = -std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::max();

    const void* Addr(const Component* c) const { return addr(const_cast<Component*>(c)); }
};

struct MethodInfo {
    std::string name;
    bool bindable = false;  // buttons, switches and input files may call it
    enum class Arg { None, Bool, Int } arg = Arg::None;
    std::function<void(Component*)> call;
    std::function<void(Component*, bool)> callBool;
    std::function<void(Component*, int)> callInt;
};

struct StaticInfo {
    std::string name;  // "Class.field"
    int* value;
};

struct TypeInfo {
    std::string name;
    bool isScript = false;
    // Scripts: whether the class (or a base below Script) has its own physics tick or frame
    // tick. Only those are called each step and frame; the rest cost nothing there.
    bool physicsTicks = false;
    bool frameTicks = false;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<StaticInfo> statics;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

// All registered types, by name.
class Registry {
public:
    static Registry& Get();
    void Add(const TypeInfo& t);
    const TypeInfo* Find(std::string_view name) const;
    const std::vector<const TypeInfo*>& All() const { return types_; }

private:
    std::vector<const TypeInfo*> types_;
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsRefVector : std::false_type {};
template <class T> struct IsRefVector<std::vector<Ref<T>>> : std::true_type { using Target = T; };

template <class C> const TypeInfo& TypeOf();

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    // A public field: set by the scene data, copied with templates, shown in the dump.
    // Members of a base class of C are fine too.
    template <class T, class B>
    TypeBuilder& Field(const char* name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        FieldInfo f;
        f.name = name;
        f.addr = [member](Component* c) -> void* { return &(static_cast<C*>(c)->*member); };
        if constexpr (std::is_same_v<T, bool>) f.kind = FieldKind::Bool;
        else if constexpr (std::is_same_v<T, int>) f.kind = FieldKind::Int;
        else if constexpr (std::is_same_v<T, float>) f.kind = FieldKind::Float;
        else if constexpr (std::is_same_v<T, std::string>) f.kind = FieldKind::String;
        else if constexpr (std::is_same_v<T, Vec2>) f.kind = FieldKind::Vec2;
        else if constexpr (std::is_same_v<T, Vec3>) f.kind = FieldKind::Vec3;
        else if constexpr (std::is_same_v<T, Color>) f.kind = FieldKind::Color;
        else if constexpr (std::is_same_v<T, LayerMask>) f.kind = FieldKind::Mask;
        else if constexpr (std::is_same_v<T, ImageAsset>) f.kind = FieldKind::Image;
        else if constexpr (std::is_same_v<T, AudioClip>) f.kind = FieldKind::Clip;
        else if constexpr (std::is_same_v<T, ObjectRef>) f.kind = FieldKind::Object;
        else if constexpr (std::is_same_v<T, Bindings>) f.kind = FieldKind::BindingList;
        else if constexpr (std::is_same_v<T, std::vector<Vec2>>) f.kind = FieldKind::Vec2List;
        else if constexpr (std::is_same_v<T, std::vector<std::string>>) f.kind = FieldKind::StringList;
        else if constexpr (std::is_same_v<T, std::vector<ObjectRef>>) {
            f.kind = FieldKind::ObjectList;
            f.listSize = [](void* v) { return static_cast<T*>(v)->size(); };
            f.listResize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
        } else if constexpr (IsRef<T>::value) {
            f.kind = FieldKind::ComponentRef;
            f.refType = [] { return &TypeOf<typename IsRef<T>::Target>(); };
        } else if constexpr (IsRefVector<T>::value) {
            f.kind = FieldKind::ComponentList;
            f.refType = [] { return &TypeOf<typename IsRefVector<T>::Target>(); };
            f.listSize = [](void* v) { return static_cast<T*>(v)->size(); };
            f.listResize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
            f.refAt = [](void* v, size_t i) -> RefBase* { return &(*static_cast<T*>(v))[i]; };
        } else {
            static_assert(sizeof(T) == 0, "field type not supported by the registry");
        }
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // The range of the numbers of the field just described.
    TypeBuilder& Range(float low, float high) {
        t_.fields.back().low = low;
        t_.fields.back().high = high;
        return *this;
    }

    // An integer field that the scene data gives as one of the names (value = index).
    template <class T, class B>
    TypeBuilder& Enum(const char* name, T B::*member, std::vector<std::string> names) {
        static_assert(sizeof(T) == sizeof(int) && std::is_base_of_v<B, C>);
        FieldInfo f;
        f.name = name;
        f.kind = FieldKind::Enum;
        f.addr = [member](Component* c) -> void* { return &(static_cast<C*>(c)->*member); };
        f.enumNames = std::move(names);
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // A physics layer, given by name in the scene data.
    template <class B>
    TypeBuilder& Layer(const char* name, int B::*member) {
        Field(name, member);
        t_.fields.back().kind = FieldKind::Layer;
        return *this;
    }

    // A field with its own reader, writer and copy (its .cpp includes nlohmann/json.hpp).
    template <class T, class B>
    TypeBuilder& Custom(const char* name, T B::*member,
                        std::function<std::string(T&, const nlohmann::json&)> load,
                        std::function<void(const T&, nlohmann::json&)> dump) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldKind::Custom;
        f.addr = [member](Component* c) -> void* { return &(static_cast<C*>(c)->*member); };
        f.customLoad = [load](void* p, const nlohmann::json& j) { return load(*static_cast<T*>(p), j); };
        f.customDump = [dump](const void* p, nlohmann::json& j) { dump(*static_cast<const T*>(p), j); };
        f.customCopy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // A handler that widgets, switches and input files may call.
    TypeBuilder& Handler(const char* name, void (C::*m)()) { return AddMethod(name, true, m); }
    TypeBuilder& Handler(const char* name, void (C::*m)(bool)) { return AddMethod(name, true, m); }
    // A method reachable only by name from the class itself (delayed calls) or the ad service.
    TypeBuilder& Method(const char* name, void (C::*m)()) { return AddMethod(name, false, m); }
    TypeBuilder& Method(const char* name, void (C::*m)(int)) { return AddMethod(name, false, m); }

    // A process-wide counter, shown in the state dump as "Class.name".
    TypeBuilder& Static(const char* name, int* value) {
        t_.statics.push_back({t_.name + "." + name, value});
        return *this;
    }

private:
    TypeBuilder& AddMethod(const char* name, bool bindable, void (C::*m)()) {
        MethodInfo mi;
        mi.name = name;
        mi.bindable = bindable;
        mi.call = [m](Component* c) { (static_cast<C*>(c)->*m)(); };
        t_.methods.push_back(std::move(mi));
        return *this;
    }
    TypeBuilder& AddMethod(const char* name, bool bindable, void (C::*m)(bool)) {
        MethodInfo mi;
        mi.name = name;
        mi.bindable = bindable;
        mi.arg = MethodInfo::Arg::Bool;
        mi.callBool = [m](Component* c, bool v) { (static_cast<C*>(c)->*m)(v); };
        t_.methods.push_back(std::move(mi));
        return *this;
    }
    TypeBuilder& AddMethod(const char* name, bool bindable, void (C::*m)(int)) {
        MethodInfo mi;
        mi.name = name;
        mi.bindable = bindable;
        mi.arg = MethodInfo::Arg::Int;
        mi.callInt = [m](Component* c, int v) { (static_cast<C*>(c)->*m)(v); };
        t_.methods.push_back(std::move(mi));
        return *this;
    }
    TypeInfo& t_;
};

class Script;

template <class C>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = C::kTypeName;
        t.isScript = std::is_base_of_v<Script, C>;
        if constexpr (std::is_base_of_v<Script, C>) {
            // The member found by name belongs to the nearest class that declares it.
            t.physicsTicks = !std::is_same_v<decltype(&C::PhysicsTick), void (Script::*)()>;
            t.frameTicks = !std::is_same_v<decltype(&C::FrameTick), void (Script::*)()>;
        }
        if constexpr (!std::is_abstract_v<C>) t.create = [] { return std::unique_ptr<Component>(new C()); };
        t.isInstance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        TypeBuilder<C> b(t);
        C::Describe(b);
        return t;
    }();
    return info;
}

template <class C>
struct Registrar {
    Registrar() { Registry::Get().Add(TypeOf<C>()); }
};

}  // namespace br

// Inside a component class: its registry name and description hook.
#define BR_COMPONENT(Class)                                                   \
public:                                                                       \
    static constexpr const char* kTypeName = #Class;                          \
    static void Describe(::br::TypeBuilder<Class>& t);                        \
    const ::br::TypeInfo& Type() const override { return ::br::TypeOf<Class>(); }

namespace br::detail {
template <class Builder> struct DescribedBy;
template <class C> struct DescribedBy<TypeBuilder<C>> { using type = C; };
}  // namespace br::detail

// Inside a Describe: a field registered under its member's own name, so the name is typed once.
// BR_FIELD(t, speed) is t.Field("speed", &C::speed); BR_LAYER and BR_ENUM do the same for
// Layer and Enum (BR_ENUM takes the value names after the member).
#define BR_MEMBER_OF(t, member) &::br::detail::DescribedBy<std::remove_cvref_t<decltype(t)>>::type::member
#define BR_FIELD(t, member) (t).Field(#member, BR_MEMBER_OF(t, member))
#define BR_LAYER(t, member) (t).Layer(#member, BR_MEMBER_OF(t, member))
#define BR_ENUM(t, member, ...) (t).Enum(#member, BR_MEMBER_OF(t, member), __VA_ARGS__)

// In the component's .cpp file, once.
#define BR_REGISTER(Class) static const ::br::Registrar<Class> br_registrar_##Class
