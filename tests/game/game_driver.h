#pragma once
// Plays one phase of the game on the call-log platform.

#include <string>
#include <vector>

#include "game/game_state.h"
#include "runtime/screen_internal.h"
#include "tests/support/call_log_platform.h"
#include "tests/support/keys.h"

namespace ww::testing {

/// The runtime in graphics mode on a call-log platform, and a fresh GameState, for one phase.
class PhaseRun {
  public:
    explicit PhaseRun(std::vector<Key> keys = {}, std::vector<int> clock = {0});
    ~PhaseRun();
    PhaseRun(const PhaseRun&) = delete;
    PhaseRun& operator=(const PhaseRun&) = delete;

    /// Runs an action; the exit status when it ended the run, -1 when it returned.
    template <typename Action>
    int run(Action action) {
        return exitStatusOf(action);
    }

    CallLogPlatform platform;
    GameState state;
};

/// The printed form of a whole number: sign place, digits, one blank.
std::string numberText(long value);

}  // namespace ww::testing
