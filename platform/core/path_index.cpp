#include "platform/core/path_index.h"

#include <functional>
#include <utility>

#include "platform/core/scene_object.h"

namespace br {

size_t PathIndex::Home(std::string_view path) const {
    return std::hash<std::string_view>{}(path) & (slots_.size() - 1);
}

SceneObject* PathIndex::Find(std::string_view path) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(path); slots_[i]; i = (i + 1) & mask)
        if (slots_[i]->Path() == path) return slots_[i];
    return nullptr;
}

void PathIndex::Place(SceneObject* o) {
    const size_t mask = slots_.size() - 1;
    size_t i = Home(o->Path());
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = o;
}

void PathIndex::Add(SceneObject& o) {
    // At most three quarters full, so that a search meets a free slot soon.
    if ((count_ + 1) * 4 > slots_.size() * 3) {
        std::vector<SceneObject*> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
        old.swap(slots_);
        for (SceneObject* p : old)
            if (p) Place(p);
    }
    Place(&o);
    ++count_;
}

void PathIndex::Remove(const SceneObject& o) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t i = Home(o.Path());
    while (slots_[i] != &o) {
        if (!slots_[i]) return;
        i = (i + 1) & mask;
    }
    // Close the gap: each later entry of the run moves back into it unless its own home
    // lies after the gap (cyclically, up to where the entry stands).
    for (size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
        const size_t home = Home(slots_[j]->Path());
        const bool homeAfterGap = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (homeAfterGap) continue;
        slots_[i] = std::exchange(slots_[j], nullptr);
        i = j;
    }
    slots_[i] = nullptr;
    --count_;
}

}  // namespace br
