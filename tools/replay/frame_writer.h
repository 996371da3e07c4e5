#pragma once
// Writes the frames of a replayed game: NNNN.txt (the text grid) and NNNN.png (the picture).

#include <iosfwd>
#include <string>

#include "screen/headless/headless_platform.h"

namespace ww {

/// The text grid as 25 lines of 40 characters in UTF-8, each line ending in a line feed.
std::string textFrame(const TextMap& text);

class FrameWriter {
  public:
    /// Writes into directory (which must exist) and lists every frame on the listing stream.
    FrameWriter(std::string directory, std::ostream& listing);
    /// Writes one frame; throws std::runtime_error when a file cannot be written.
    void write(const ScreenView& view, FrameKind kind);

  private:
    std::string directory_;
    std::ostream& listing_;
    int nextNumber_ = 1;
};

}  // namespace ww
