/*
 * Checks that the keys and clock readings a game consumed can be recorded and then drive the same
 * game again. Recording wraps a platform and passes what the game reads to a sink, either a list
 * in memory or a script file. Playback wraps a display and feeds it recorded keys, pauses and
 * clock readings. The small platforms defined here stand in for a keyboard and a display, and
 * whole games run through runProgram so that their frames can be compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "game/game_state.h"
#include "recording/clock_list.h"
#include "recording/playback_platform.h"
#include "recording/recording_platform.h"
#include "recording/script.h"
#include "recording/script_writer.h"
#include "tests/support/files.h"
#include "tests/support/keys.h"
#include "tools/replay/replay.h"

namespace ww {
namespace {

using std::chrono::milliseconds;

// Remembers what a recording platform hands on.
struct EventList : RecordingSink {
    std::vector<Key> keys;
    // Filled together with keys, so pauses[i] is the pause reported with keys[i].
    std::vector<milliseconds> pauses;
    // Centiseconds since midnight: 4320000 is 43200 seconds, or noon.
    std::vector<int> clock;
    void keyRead(Key key, milliseconds pause) override {
        keys.push_back(key);
        pauses.push_back(pause);
    }
    void clockRead(int centiseconds) override { clock.push_back(centiseconds); }
};

// A keyboard with keys typed ahead, as a real one has: discarding drops them.
struct TypedAhead : HeadlessPlatform {
    std::deque<Key> queue;
    // The base gets no keys because the overrides below serve them from queue; it supplies only
    // the clock, with a single reading.
    explicit TypedAhead(std::deque<Key> keys) : HeadlessPlatform({}, {4320000}), queue(keys) {}
    std::optional<Key> pollKey() override {
        if (queue.empty())
            return std::nullopt;
        const Key key = queue.front();
        queue.pop_front();
        return key;
    }
    Key waitKey() override {
        // Nothing can add a key during a test, so an empty queue ends the program here instead of
        // blocking for good.
        if (queue.empty())
            throw ProgramEnd(keysUsedUpStatus, "the typed keys were used up");
        return *pollKey();
    }
    void discardTypedKeys() override { queue.clear(); }
};

TEST(RecordingPlatform, RecordsWhatTheGameReadAndNotWhatWasDropped) {
    TypedAhead keyboard({characterKey('1'), ctrlKey('C'), characterKey('x')});
    EventList events;
    RecordingPlatform recorded(keyboard, events);
    recorded.open();
    EXPECT_EQ(recorded.centisecondsSinceMidnight(), 4320000);
    EXPECT_EQ(recorded.waitKey(), characterKey('1'));
    EXPECT_EQ(recorded.pollKey(), ctrlKey('C'));
    recorded.discardTypedKeys();  // the 'x' typed ahead goes unread
    // An empty poll shows that the discard reached the wrapped keyboard. It must also leave no
    // event, since the key list below holds just two entries.
    EXPECT_EQ(recorded.pollKey(), std::nullopt);
    EXPECT_EQ(recorded.centisecondsSinceMidnight(), 4320000);
    EXPECT_EQ(events.keys, (std::vector<Key>{characterKey('1'), ctrlKey('C')}));
    // Both readings are expected although they are equal: a replay needs one entry for each time
    // the game asked.
    EXPECT_EQ(events.clock, (std::vector<int>{4320000, 4320000}));
}

TEST(Recording, ReplaysToTheSameFramesWithoutAClockList) {
    namespace fs = std::filesystem;
    const fs::path source = std::getenv("WARENWETTE_SOURCE_DIR");
    // A folder of its own: the builds' test runs may play this at the same moment.
    const testing::ScratchFolder folder("recording-replay");
    const fs::path& work = folder.path();
    // Given in seconds, while the platforms count centiseconds: 50000.25 becomes 5000025.
    const std::string clockList = "43200,43260,50000.25";
    std::vector<Key> keys;
    ScriptError error;
    ASSERT_TRUE(parseScript(testing::readFile(source / "examples/whole-game.txt"), keys, error));
    std::vector<int> clock;
    std::string why;
    ASSERT_TRUE(parseClockList(clockList, clock, why));
    {
        // The enclosing block ends the writer's life before the replay opens recording.txt. The
        // recorder is declared last, so it goes before the writer and the platform it was built
        // on.
        auto writer = ScriptWriter::create((work / "recording.txt").string(), why);
        ASSERT_NE(writer, nullptr) << why;
        HeadlessPlatform played(keys, clock);
        RecordingPlatform recorded(played, *writer);
        ASSERT_EQ(runProgram(recorded), 0);
    }
    std::istringstream noInput;
    std::ostringstream listA, listB, errors;
    // No --clock here: the times have to come from the recording itself, while the second run gets
    // them on the command line.
    ASSERT_EQ(runReplay({"--frames", (work / "a").string(), (work / "recording.txt").string()},
                        noInput, listA, errors),
              0)
        << errors.str();
    ASSERT_EQ(runReplay({"--clock", clockList, "--frames", (work / "b").string(),
                         (source / "examples/whole-game.txt").string()},
                        noInput, listB, errors),
              0);
    EXPECT_EQ(listA.str(), listB.str());
    for (const auto& entry : fs::directory_iterator(work / "b"))
        EXPECT_EQ(testing::readFile(work / "a" / entry.path().filename()),
                  testing::readFile(entry.path()))
            << entry.path().filename();
}

// A display that only counts what it is asked to present and offers the player's keys; it holds
// for real, as a real display does, and records each hold.
struct Display : HeadlessPlatform {
    explicit Display(std::vector<Key> playerKeys, FrameSink sink = {})
        : HeadlessPlatform(std::move(playerKeys), {}, std::move(sink)) {}
    void hold(milliseconds duration) override {
        HeadlessPlatform::hold(duration);
        std::this_thread::sleep_for(duration);
    }
};

TEST(PlaybackPlatform, PlaysTheRecordedGameBackFrameForFrame) {
    const std::string script = "2\nAnna\nBert\n120\n99\n";
    std::vector<Key> keys;
    ScriptError error;
    ASSERT_TRUE(parseScript(script, keys, error));
    const std::vector<int> clock = {4320000, 4410000};

    std::vector<std::string> replayed, playedBack;
    // Makes a sink that appends each frame as one string, picture bytes first and text bytes after
    // them. It keeps a reference, so the vector must outlive the platform using the sink.
    auto into = [](std::vector<std::string>& frames) {
        return [&frames](const ScreenView& view, FrameKind) {
            frames.emplace_back(view.picture.begin(), view.picture.end());
            frames.back().append(view.text.begin(), view.text.end());
        };
    };
    HeadlessPlatform replay(keys, clock, into(replayed));
    EXPECT_EQ(runProgram(replay), HeadlessPlatform::keysUsedUpStatus);

    Display display({}, into(playedBack));
    // A pause is paired with the zero-based index of the key it precedes, so this one delays the
    // fourth key by 20 ms. It may change the timing but not the frames.
    PlaybackPlatform playback(display, keys, {{3, milliseconds(20)}}, clock, 1);
    // The script stops in mid-game, so both runs must end with the status for used-up keys.
    EXPECT_EQ(runProgram(playback), HeadlessPlatform::keysUsedUpStatus);
    EXPECT_EQ(playedBack, replayed);
}

TEST(PlaybackPlatform, HoldsTheGamesPausesSpeedTimesShorterButNeverLonger) {
    HeadlessPlatform display({}, {});
    // Speed 2 turns 500 ms into 250. Speed 0.5 would give 1000, but the hold stays at the game's
    // own 500.
    PlaybackPlatform(display, {}, {}, {}, 2).hold(milliseconds(500));
    PlaybackPlatform(display, {}, {}, {}, 0.5).hold(milliseconds(500));
    EXPECT_EQ(display.holds(), (std::vector{milliseconds(250), milliseconds(500)}));
}

TEST(PlaybackPlatform, EachPauseComesBeforeItsOwnKey) {
    Display display({});
    PlaybackPlatform playback(display, testing::typed("abc"),
                              {{1, milliseconds(1)}, {2, std::chrono::hours(1)}}, {}, 1);
    // Key 0 has no pause entry, so the first poll already delivers it; waitKey then has to sit out
    // the 1 ms before 'b'.
    EXPECT_EQ(playback.pollKey(), characterKey('a'));
    EXPECT_EQ(playback.waitKey(), characterKey('b'));
    EXPECT_EQ(playback.pollKey(), std::nullopt);  // 'c' is an hour away
}

TEST(PlaybackPlatform, APauseIsSpeedTimesShorter) {
    Display display({});
    // An hour at 10^12 times the speed is 3.6 ns.
    PlaybackPlatform playback(display, testing::typed("ab"), {{1, std::chrono::hours(1)}}, {},
                              1e12);
    EXPECT_EQ(playback.pollKey(), characterKey('a'));
    std::optional<Key> next;
    // Polling may come up empty at first, so it repeats. The limit turns a pause that was not
    // shortened into a failure after a minute instead of an hour of looping.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!next && std::chrono::steady_clock::now() < deadline)
        next = playback.pollKey();
    EXPECT_EQ(next, characterKey('b'));
}

TEST(PlaybackPlatform, OnlyTheEndingKeysOfThePlayerCount) {
    const Key ending[] = {characterKey(keyCode::escape), ctrlKey('C'), ctrlBreakKey};
    for (const Key end : ending) {
        // The player's '5' and Enter are ignored; the recording types "2" as the count.
        Display display({characterKey('5'), characterKey(keyCode::enter), end});
        PlaybackPlatform playback(display, {characterKey('2')}, {}, {}, 1);
        EXPECT_EQ(runProgram(playback), 0);
        // The two ignored keys must be taken off the display as well, or the ending key queued
        // behind them would not be reached.
        EXPECT_EQ(display.keysTaken(), 3u);
    }
}

}  // namespace
}  // namespace ww
