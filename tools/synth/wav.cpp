/*
 * Turns floating-point samples into 16-bit integers and writes them as a mono WAV file. quantise
 * comes first and yields the Pcm that writeWav takes. writeWav lays out header and samples in one
 * memory buffer through the put helpers, then hands it to the stream in a single write.
 */
#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace synth {

namespace {

// WAV is little-endian regardless of the machine we run on, so bytes are laid out by hand.
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::vector<char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

// A four-letter literal is an array of five with its terminator; only the four letters are copied.
void putTag(std::vector<char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

Pcm quantise(const Buffer& buf) {
    Pcm pcm;
    pcm.reserve(buf.size());
    for (double v : buf) {
        // The scale is the same on both sides: 1.0 becomes 32767 and -1.0 becomes -32767, so
        // -32768 never comes out.
        const double scaled = std::clamp(v, -1.0, 1.0) * 32767.0;
        pcm.push_back(static_cast<std::int16_t>(std::lround(scaled)));
    }
    return pcm;
}

bool writeWav(const std::filesystem::path& path, const Pcm& samples, int rate) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus the
    // samples.
    put32(bytes, 36 + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // integer PCM
    put16(bytes, kChannels);
    put32(bytes, static_cast<std::uint32_t>(rate));
    // Bytes per second: a rate of 44100 gives 88200.
    put32(bytes, static_cast<std::uint32_t>(rate) * kBlockAlign);
    put16(bytes, kBlockAlign);
    put16(bytes, kBits);
    putTag(bytes, "data");
    put32(bytes, dataBytes);
    for (std::int16_t s : samples) {
        put16(bytes, static_cast<std::uint16_t>(s));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace synth
