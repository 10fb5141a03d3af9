/*
 * Keeps group levels in dB and sends them to the output as linear gain; levels set while none is
 * attached are sent on attaching.
 */
#include "platform/core/sound_output.h"

#include <cmath>

namespace br {

void Mixer::Attach(AudioOutput* out) {
    out_ = out;
    if (out_)
        for (const auto& [name, dB] : levels_) out_->SetGroupVolume(name, ToLinear(dB));
}

void Mixer::SetFloat(const std::string& name, float dB) {
    levels_[name] = dB;
    if (out_) out_->SetGroupVolume(name, ToLinear(dB));
}

float Mixer::GetFloat(const std::string& name) const {
    auto it = levels_.find(name);
    return it == levels_.end() ? 0.0f : it->second;
}

// Twenty dB down is a tenth: -20 gives 10^-1 = 0.1. Levels above 0 dB do not amplify.
float Mixer::ToLinear(float dB) {
    if (dB <= -80.0f) return 0.0f;
    if (dB >= 0.0f) return 1.0f;
    return std::pow(10.0f, dB / 20.0f);
}

}  // namespace br
