/*
 * Reads and writes whole files as raw bytes and gives a test a scratch folder that lives as long
 * as its object.
 */
#include "tests/support/files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace ww::testing {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes, and so flushes, before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The process id keeps the builds' test runs apart when they run at once.
ScratchFolder::ScratchFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() /
            ("warenwette-" + name + "-" + std::to_string(::getpid()))) {
    // Leftovers under a reused process id must go first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // Taking an error code keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace ww::testing
