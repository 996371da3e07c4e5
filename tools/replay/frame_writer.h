#pragma once
// Writes the frames of a replayed game: NNNN.txt (the text grid) and NNNN.png (the picture).

#include <iosfwd>
#include <stdexcept>
#include <string>

#include "backends/headless/headless_platform.h"

namespace ww {

/// The text grid as 25 lines of 40 characters in UTF-8, each line ending in a line feed.
std::string textFrame(const TextMap& text);

/// A frame file or the frame listing could not be written; what() names the first failure.
class FrameWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// "cannot write to standard output", with the reason that errno gives when it gives one.
std::string cannotWriteOutput();

class FrameWriter {
  public:
    /// Writes into directory (which must exist) and lists every frame on the listing stream.
    FrameWriter(std::string directory, std::ostream& listing);
    /// Writes one frame; throws FrameWriteError when a file or the listing cannot be written.
    /// After a failure it writes nothing more, so that the first failure is the one reported.
    void write(const ScreenView& view, FrameKind kind);

  private:
    void writeFiles(const std::string& name, const ScreenView& view, FrameKind kind);

    std::string directory_;
    std::ostream& listing_;
    int nextNumber_ = 1;
    bool failed_ = false;
};

}  // namespace ww
