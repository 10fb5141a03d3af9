// Fuzzing the save-file reader. A file it accepts must come back the same through the
// writer: what the game saves it can always read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/services/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, br::Store::Value, std::less<>> values;
    if (!br::Store::Parse(text, values).empty()) return 0;
    const std::string written = br::Store::Serialize(values);
    std::map<std::string, br::Store::Value, std::less<>> again;
    if (!br::Store::Parse(written, again).empty() || again != values) std::abort();
    return 0;
}
