#pragma once
// Files as the tests read and write them.

#include <filesystem>
#include <string>

namespace ww::testing {

/// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
/// Writes the bytes as the whole file.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

/// A fresh folder of its own under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    /// Where it is.
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace ww::testing
