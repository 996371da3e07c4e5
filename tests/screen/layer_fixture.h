#pragma once
// Drives the screen layer on the headless platform and reads back its text grid.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/headless/headless_platform.h"
#include "screen/screen_internal.h"

namespace ww::testing {

/// One character key per byte (code page 437), '\r' as Enter.
inline std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (char byte : text)
        keys.push_back(characterKey(static_cast<std::uint8_t>(byte)));
    return keys;
}

/// Row r of the text map as 40 bytes, a blank where no text stands.
inline std::string textRow(int row) {
    std::string line;
    for (int column = 1; column <= textColumns; ++column) {
        const std::uint8_t code = screenState().text[cellIndex(row, column)];
        line += code == noText ? ' ' : static_cast<char>(code);
    }
    return line;
}

/// Row r without its trailing blanks.
inline std::string trimmedRow(int row) {
    std::string line = textRow(row);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

class LayerTest : public ::testing::Test {
  protected:
    /// A fresh layer in graphics mode whose keyboard holds these keys.
    void start(std::vector<Key> keys = {}, std::vector<int> clock = {}) {
        platform_ = std::make_unique<HeadlessPlatform>(std::move(keys), std::move(clock));
        attachPlatform(*platform_);
        setGraphicsMode();
    }
    void TearDown() override { closeScreen(); }

    HeadlessPlatform& platform() { return *platform_; }
    const ScreenState& screen() const { return screenState(); }
    int pixel(int x, int y) const { return screenState().picture[pixelIndex(x, y)]; }

    /// Runs an action that ends the run (a fatal stop) and returns the exit status it gave.
    template <typename Action>
    int statusOf(Action action) {
        try {
            action();
        } catch (const ProgramEnd& end) {
            return end.exitStatus;
        }
        ADD_FAILURE() << "the run did not end";
        return -1;
    }

  private:
    std::unique_ptr<HeadlessPlatform> platform_;
};

}  // namespace ww::testing
