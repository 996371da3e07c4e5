#pragma once
// The one platform the tests play on: the headless platform, keeping what the game presents.

#include <cstddef>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "tests/support/frame.h"

namespace ww {

/// A platform call as "hold 60 ms after 3 keys", for test messages.
void PrintTo(const PlatformCall& call, std::ostream* out);

}  // namespace ww

namespace ww::testing {

/// The platform's calls from the index on.
std::vector<PlatformCall> callsFrom(const HeadlessPlatform& platform, std::size_t first);

/// Runs an action; the exit status when it ended the run, -1 when it returned.
template <typename Action>
int exitStatusOf(Action action) {
    try {
        action();
    } catch (const ProgramEnd& end) {
        return end.exitStatus;
    }
    return -1;
}

/// Thrown when a game reads more keys than a test allows: it does not end.
struct TooManyKeys : std::exception {
    const char* what() const noexcept override {
        return "the game read more keys than the test allows: it does not end";
    }
};

/// Plays its keys and clock readings like the headless platform and keeps a frame at every line
/// entry, key wait and the end. Once its keys are used up it can answer each further line entry
/// and key wait with keys of its own, as a player who goes on until the game ends.
class CallLogPlatform : public HeadlessPlatform {
  public:
    explicit CallLogPlatform(std::vector<Key> keys = {}, std::vector<int> clock = {});

    void present(const ScreenView& view, PresentMoment moment) override;
    std::optional<Key> pollKey() override;
    Key waitKey() override;
    void nextLineEntry(int player) override { announcedPlayer_ = player; }
    void nextKeyWait(int player) override { announcedKeyWait_ = player; }
    void playerCountTaken(int count) override { playerCount = count; }
    void playerNamed(int player, std::string_view name) override {
        playerNames.emplace_back(std::to_string(player) + " " + std::string(name));
    }

    /// Once the keys are used up, every line entry gets these keys, and every key wait those.
    void answerWith(std::vector<Key> lineEntry, std::vector<Key> keyWait);
    /// At most this many keys are handed over; one more throws TooManyKeys.
    void limitKeys(std::size_t limit) { keyLimit_ = limit; }

    /// The frames at line entries, key waits and the end, in order.
    std::vector<Frame> frames;
    /// Sees every presented picture but the flashes, before it is kept.
    std::function<void(const ScreenView&, PresentMoment)> onPresent;
    /// At every line entry, the player the game last said it belongs to (-1 before it said any).
    std::vector<int> lineEntryPlayers;
    /// At every key wait, the player the game last said it belongs to (-1 before it said any).
    std::vector<int> keyWaitPlayers;
    /// The number of players the game said it has (-1 before it said it).
    int playerCount = -1;
    /// Each name the game said, as "PLAYER NAME", in order.
    std::vector<std::string> playerNames;
    /// The wheel's flashes so far.
    int flashes = 0;
    /// Every key handed over, the answers included.
    std::size_t keysGiven = 0;
    /// The keys this platform was made with.
    std::size_t keysScripted = 0;

  private:
    Key hand(Key key);

    std::vector<Key> lineAnswer_, waitAnswer_, pending_;
    std::size_t nextPending_ = 0;
    std::size_t keyLimit_ = static_cast<std::size_t>(-1);
    int announcedPlayer_ = -1;
    int announcedKeyWait_ = -1;
};

}  // namespace ww::testing
