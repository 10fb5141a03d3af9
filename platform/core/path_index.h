// Scene objects by their path, for a scene's live objects or its templates.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace br {

class SceneObject;

// An open-addressing table that holds only the objects' addresses and compares their own
// path strings (which never change), so an entry costs a pointer and a little room: a scene
// keeps every object it ever had until it ends, dead bots and their children included.
class PathIndex {
public:
    SceneObject* Find(std::string_view path) const;
    bool Contains(std::string_view path) const { return Find(path) != nullptr; }
    // The object's path must not be in the index yet.
    void Add(SceneObject& o);
    // Takes the object out, if it is in.
    void Remove(const SceneObject& o);

private:
    size_t Home(std::string_view path) const;
    void Place(SceneObject* o);
    std::vector<SceneObject*> slots_;  // null: free; the size is zero or a power of two
    size_t count_ = 0;
};

}  // namespace br
