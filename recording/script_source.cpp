/*
 * Feeds a script's bytes from a descriptor to readScript and words its faults for the user. A
 * FileSource starts on descriptor 0, which it does not own; open() switches it to one that it
 * closes itself.
 */
#include "recording/script_source.h"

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
    // The old descriptor goes only once the new one is open, so a failed open leaves the source as
    // it was.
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
            count = static_cast<std::size_t>(got);
            return true;
        }
        // A signal that interrupts the read before any byte came is no failure, so the read is
        // tried again.
        if (errno != EINTR) {
            reason = std::strerror(errno);
            return false;
        }
    }
}

bool readScriptFile(const std::string& path, ScriptSource& standardInput, Script& script,
                    std::string& message) {
    const std::string name = path == "-" ? "<stdin>" : path;
    FileSource file;
    std::string reason;
    if (path != "-" && !file.open(path, reason)) {
        message = "cannot read the script " + name + ": " + reason;
        return false;
    }
    ScriptError error;
    if (readScript(path == "-" ? standardInput : file, script, error))
        return true;
    if (error.unreadable) {
        message = "cannot read the script " + name + ": " + error.message;
    } else if (error.line == 0) {
        message = name + ": " + error.message;
    } else {
        message = name + ':' + std::to_string(error.line) + ':' + std::to_string(error.column) +
                  ": " + error.message;
    }
    return false;
}

}  // namespace ww
