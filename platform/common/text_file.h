// Reading a whole file of text (scene files, input files, the stored values), safely: only
// a regular file, never a FIFO or a device that would block or never end, and never more
// than a stated size.
#pragma once

#include <cstddef>
#include <string>

namespace br {

// Reads path into out. Returns "" or what is wrong, worded to follow the file's name
// ("is not a regular file", "is larger than 64 MB, the most a scene file may be", ...).
// `what` names the kind of file in that message.
std::string ReadTextFile(const std::string& path, size_t maxBytes, const char* what, std::string& out);

constexpr size_t kMegabyte = size_t(1) << 20;

}  // namespace br
