/*
 * Keeps the addresses of type descriptions in order of registration and finds types, fields and
 * methods by exact name, with linear scans that give null on a miss.
 */
#include "platform/core/registry.h"

#include <cstdio>
#include <cstdlib>

#include "platform/common/message_prefix.h"

namespace br {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::Get() {
    // Built on first use, so registrars running during static initialisation find it ready
    // whatever their order.
    static Registry r;
    return r;
}

void Registry::Add(const TypeInfo& t) {
    for (const TypeInfo* e : types_) {
        // Repeated registration of one description changes nothing.
        if (e == &t) return;
        if (e->name == t.name) {
            // Two classes under one name: scene files could build either. Stop at start-up.
            std::fprintf(stderr, "%stwo component types are registered as '%s'\n", MessagePrefix().c_str(),
                         t.name.c_str());
            std::abort();
        }
    }
    types_.push_back(&t);
}

const TypeInfo* Registry::Find(std::string_view name) const {
    for (const TypeInfo* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

}  // namespace br
