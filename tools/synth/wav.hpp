// 16-bit PCM mono WAV output.
#pragma once

#include "dsp.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace synth {

using Pcm = std::vector<std::int16_t>;

// Rounds to 16-bit, clamping anything outside [-1, 1].
Pcm quantise(const Buffer& buf);

// Writes a canonical 44-byte-header WAV. Returns false if the file can't be written.
bool writeWav(const std::filesystem::path& path, const Pcm& samples, int rate);

} // namespace synth
