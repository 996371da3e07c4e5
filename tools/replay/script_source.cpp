/*
 * Hands out raw bytes from a descriptor through POSIX calls, closing it only when owned.
 */
#include "tools/replay/script_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ww {

FileSource::~FileSource() {
    if (owned_)
        ::close(descriptor_);
}

bool FileSource::open(const std::string& path, std::string& reason) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Reached only once the new file is open, so a failed open keeps the old descriptor usable.
    if (owned_)
        ::close(descriptor_);
    descriptor_ = descriptor;
    owned_ = true;
    return true;
}

bool FileSource::read(char* buffer, std::size_t size, std::size_t& count, std::string& reason) {
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, size);
        if (got >= 0) {
            // May be less than size; 0 means end of input.
            count = static_cast<std::size_t>(got);
            return true;
        }
        // EINTR means a signal came before any data, so the read is retried.
        if (errno != EINTR) {
            reason = std::strerror(errno);
            return false;
        }
    }
}

}  // namespace ww
