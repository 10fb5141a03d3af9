/*
 * Reads a whole file under a size limit and replaces one through a temporary file. The reader
 * opens first and then judges the open descriptor, so the file checked is the file read. Problems
 * come back as text, with an empty string for success, and the reader can also report their kind.
 */
#include "platform/common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace br {

std::string ReadTextFile(const std::string& path, size_t maxBytes, const char* what, std::string& out,
                         TextFileFault* fault) {
    auto is = [fault](TextFileFault kind) {
        if (fault) *fault = kind;
    };
    is(TextFileFault::None);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, since later calls may overwrite errno.
        const int err = errno;
        is(TextFileFault::CannotRead);
        return std::string("cannot be read: ") + std::strerror(err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        is(TextFileFault::CannotRead);
        return std::string("cannot be read: ") + std::strerror(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        is(TextFileFault::NotRegular);
        return std::string("is not a regular file (a ") + what + " must be one)";
    }
    auto tooLarge = [&] {
        ::close(fd);
        is(TextFileFault::TooLarge);
        // Whole units: 67108864 bytes reads as 64 MB, 65536 as 64 KB.
        const std::string most = maxBytes >= kMegabyte ? std::to_string(maxBytes / kMegabyte) + " MB"
                                                       : std::to_string(maxBytes / 1024) + " KB";
        return "is larger than " + most + ", the most a " + what + " may be";
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    // Failures before this point leave out untouched; later ones leave it empty or partly filled.
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            is(TextFileFault::CannotRead);
            return std::string("cannot be read: ") + std::strerror(err);
        }
        if (n == 0) break;
        // Checked before appending, so out never holds more than maxBytes.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();  // grew while read
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return "";
}

std::string ReplaceTextFile(const std::string& path, const std::string& text) {
    // Beside the target, so the rename stays within one directory.
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered text out now, so that a failed write shows in the check below.
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return tmp + " cannot be written";
        }
    }
    // With an error code, a failed rename is returned as text instead of thrown.
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return path + ": " + ec.message();
    }
    return "";
}

}  // namespace br
