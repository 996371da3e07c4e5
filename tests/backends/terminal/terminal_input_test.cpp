// A lost terminal told from a wake that found nothing: only a long run of empty wakes with
// nothing waiting ends the game.

#include "backends/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace ww::terminal {
namespace {

struct Wake {
    bool reported, arrived;
    int waiting;
};

// Gives the verdict after the last wake only, so a row is lost when its run is long enough at the
// very end. The check counts across calls, which is why each list gets a new one.
bool lostAfterAll(const std::vector<Wake>& wakes) {
    LostTerminalCheck check;
    bool lost = false;
    for (const Wake& wake : wakes)
        lost = check.lostAfter(wake.reported, wake.arrived, wake.waiting);
    return lost;
}

TEST(LostTerminalCheck, OnlyARunOfEmptyWakesIsALostTerminal) {
    const Wake empty{true, false, 0};
    const std::vector<Wake> nineteen(19, empty), twenty(20, empty);
    // Takes the list by value, so nineteen and twenty stay as they are for the other rows.
    auto with = [](std::vector<Wake> wakes, std::size_t at, Wake wake) {
        wakes.insert(wakes.begin() + static_cast<long>(at), wake);
        return wakes;
    };
    struct Row {
        const char* name;
        std::vector<Wake> wakes;
        bool lost;
    };
    // The limit is 20 empty wakes. A key at index 10 of nineteen leaves a run of 9. Waiting bytes
    // neither count nor reset: nineteen with one such wake has 20 entries but a run of 19, and
    // twenty with one still reaches 20.
    const std::vector<Row> rows{
        {"nineteen empty wakes", nineteen, false},
        {"twenty empty wakes", twenty, true},
        {"a key in between starts again", with(nineteen, 10, Wake{true, true, 0}), false},
        {"a timeout in between starts again", with(nineteen, 10, Wake{false, false, 0}), false},
        {"bytes still waiting do not count", with(nineteen, 10, Wake{true, false, 3}), false},
        {"bytes waiting do not start again", with(twenty, 10, Wake{true, false, 3}), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lostAfterAll(row.wakes), row.lost);
    }
}

}  // namespace
}  // namespace ww::terminal
