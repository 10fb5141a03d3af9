// Names of assets that scene data gives to components: sprites and sound clips.
// The front end turns a name into a loaded texture or chunk, once, when it is first drawn
// or played; headless runs only keep the name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ref.h"

namespace br {

struct ImageAsset {
    std::string name;  // file under assets/sprites/, without the extension
    bool operator==(const ImageAsset&) const = default;
};

struct AudioClip {
    std::string name;  // file under assets/sounds/, without the extension
    bool operator==(const AudioClip&) const = default;
    bool empty() const { return name.empty(); }
};

// A set of physics layers, by bit.
struct LayerMask {
    uint32_t bits = 0;
    bool Has(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

// A handler that a button or switch calls: a script class's handler on one object.
struct Binding {
    ObjectRef target;
    std::string type;    // script class name
    std::string method;  // handler name
};
using Bindings = std::vector<Binding>;

}  // namespace br
