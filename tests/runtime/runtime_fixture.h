#pragma once
// Drives the runtime on the call-log platform and reads back its text grid.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/screen_internal.h"
#include "tests/support/call_log_platform.h"
#include "tests/support/frame.h"
#include "tests/support/keys.h"

namespace ww::testing {

/// Row r of the screen's text map as 40 bytes, a blank where no text stands.
inline std::string textRow(int row) {
    return textRow(screenState().text, row);
}

/// Row r without its trailing blanks.
inline std::string trimmedRow(int row) {
    return currentFrame().trimmedRow(row);
}

/// A test of the runtime on a fresh call-log platform, with the runtime closed after it.
class RuntimeTest : public ::testing::Test {
  protected:
    /// A fresh runtime in graphics mode whose keyboard holds these keys.
    void start(std::vector<Key> keys = {}, std::vector<int> clock = {}) {
        platform_ = std::make_unique<CallLogPlatform>(std::move(keys), std::move(clock));
        attachPlatform(*platform_);
        setGraphicsMode();
    }
    void TearDown() override { closeScreen(); }

    CallLogPlatform& platform() { return *platform_; }
    const ScreenState& screen() const { return screenState(); }
    int pixel(int x, int y) const { return screenState().picture[pixelIndex(x, y)]; }

    /// Runs an action that ends the run (a fatal stop) and returns the exit status it gave.
    template <typename Action>
    int statusOf(Action action) {
        const int status = exitStatusOf(action);
        if (status == -1)
            ADD_FAILURE() << "the run did not end";
        return status;
    }

  private:
    std::unique_ptr<CallLogPlatform> platform_;
};

}  // namespace ww::testing
