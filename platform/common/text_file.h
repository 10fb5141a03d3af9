// Reading a whole file of text (scene files, input files, the stored values), safely: only
// a regular file, never a FIFO or a device that would block or never end, and never more
// than a stated size.
#pragma once

#include <cstddef>
#include <string>

namespace br {

// What kept a file from being read: the system refused it or failed while reading it
// (no access, a link loop, an I/O error), it is no regular file (a folder, a FIFO, a
// device), or it is larger than the caller allows.
enum class TextFileFault { None, CannotRead, NotRegular, TooLarge };

// Reads path into out. Returns "" or what is wrong, worded to follow the file's name
// ("is not a regular file", "is larger than 64 MB, the most a scene file may be", ...).
// `what` names the kind of file in that message; `fault`, when given, gets its kind.
std::string ReadTextFile(const std::string& path, size_t maxBytes, const char* what, std::string& out,
                         TextFileFault* fault = nullptr);

constexpr size_t kMegabyte = size_t(1) << 20;

// Writes text to path through path + ".new", renamed over it, so that a reader finds the old
// file or the new one whole, never a part. Returns "" or what went wrong ("PATH.new cannot be
// written", "PATH: why the rename failed"); nothing is left behind on failure.
std::string ReplaceTextFile(const std::string& path, const std::string& text);

}  // namespace br
