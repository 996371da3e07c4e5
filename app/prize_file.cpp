#include "app/prize_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ww {
namespace {

// Up to one byte past the limit, so that a larger file is known to be larger without being
// read whole; false with the reason when the file cannot be read.
bool readUpToLimit(const std::string& path, std::string& bytes, std::string& reason) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0 || S_ISDIR(status.st_mode)) {
        reason = std::strerror(file >= 0 && S_ISDIR(status.st_mode) ? EISDIR : errno);
        if (file >= 0)
            ::close(file);
        return false;
    }
    bytes.resize(prizeListSizeLimit + 1);
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(file, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                reason = std::strerror(errno);
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    ::close(file);
    bytes.resize(size);
    return reason.empty();
}

}  // namespace

bool readPrizeFile(const std::string& path, std::vector<Prize>& prizes,
                   std::vector<std::string>& messages, std::string& whyNot) {
    std::string bytes, reason;
    messages.clear();
    if (!readUpToLimit(path, bytes, reason)) {
        whyNot = "cannot read the prize list " + path + ": " + reason;
        return false;
    }
    if (takePrizeList(bytes, path, prizes, messages))
        return true;
    whyNot = "the prize list " + path + " cannot be used";
    return false;
}

}  // namespace ww
