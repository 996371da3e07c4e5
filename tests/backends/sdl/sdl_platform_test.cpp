// The window backend on SDL's dummy video driver: key events as SDL delivers them must become
// the keys the game expects, and a closed window or a signal must end a wait.

#include "backends/sdl/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_inbox.h"
#include "platform/platform.h"

namespace ww {
namespace {

class SdlPlatformTest : public ::testing::Test {
  protected:
    // The drivers have to be chosen before the platform is created and opened, since SDL reads
    // these variables when it starts its video and audio. The last argument, 1, replaces values
    // already set in the environment.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string whyNot;
        platform_ = createWindowPlatform(whyNot);
        // A failed ASSERT leaves SetUp before open(), with whyNot in the message. TearDown still
        // runs then, which is why it checks the pointer.
        ASSERT_NE(platform_, nullptr) << whyNot;
        platform_->open();
    }
    // Also runs after tests that closed the platform themselves, so close() has to bear a second
    // call.
    void TearDown() override {
        if (platform_)
            platform_->close();
    }

    // Uses pollKey(), which returns an empty result when no key is there, so an expected empty
    // list does not block the test.
    std::vector<Key> typedKeys() {
        std::vector<Key> keys;
        while (auto key = platform_->pollKey())
            keys.push_back(*key);
        return keys;
    }

    std::unique_ptr<Platform> platform_;
};

// One step of what a key press sends: a key event or the text it types.
struct Sent {
    SDL_Keycode sym = SDLK_UNKNOWN;
    Uint16 mod = KMOD_NONE;
    // Decides the kind of event: null makes a key press from sym and mod, anything else makes a
    // text event and leaves those two unused.
    const char* text = nullptr;
};

// Returns void because ASSERT macros need that. A failure here leaves this function only; the test
// that called it goes on.
void send(const Sent& sent) {
    SDL_Event event{};
    if (sent.text != nullptr) {
        event.type = SDL_TEXTINPUT;
        // The event holds its text in a fixed array, so a longer text is cut to fit and still ends
        // in a zero.
        SDL_strlcpy(event.text.text, sent.text, sizeof(event.text.text));
    } else {
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = sent.sym;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(sent.sym);
        event.key.keysym.mod = sent.mod;
    }
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // an error.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

Sent down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    return Sent{sym, mod, nullptr};
}
Sent text(const char* utf8) {
    return Sent{SDLK_UNKNOWN, KMOD_NONE, utf8};
}

struct KeyCase {
    const char* name;
    std::vector<Sent> sent;
    std::vector<Key> expected;
};

// The whole mapping is tested on its own (sdl_keys_test); here the events go the whole way.
TEST_F(SdlPlatformTest, KeyPressesBecomeTheGamesKeys) {
    const std::vector<KeyCase> cases = {
        {"j", {down(SDLK_j), text("j")}, {characterKey('j')}},
        {"section sign and Ctrl+U",
         {down(SDLK_3, KMOD_LSHIFT), text("\xC2\xA7"), down(SDLK_u, KMOD_LCTRL), text("u")},
         {typedCharacter(21), ctrlKey('U')}},
        {"Alt+Enter gives no key", {down(SDLK_RETURN, KMOD_LALT)}, {}},
        {"a pad key counts at the end of the events", {down(SDLK_KP_4)}, {extendedKey(scan::left)}},
        {"Enter", {down(SDLK_RETURN)}, {characterKey(keyCode::enter)}},
    };
    for (const KeyCase& keyCase : cases) {
        // All events of a row are queued before the first poll, so a key and its text are read
        // together. The platform is shared by the rows, and a key left over from one would appear
        // in the next.
        for (const Sent& sent : keyCase.sent)
            send(sent);
        EXPECT_EQ(typedKeys(), keyCase.expected) << keyCase.name;
    }
}

// Waiting and polling read from the same queue: keys queued by the earlier events are still there
// when the test changes from waitKey() to pollKey().
TEST_F(SdlPlatformTest, KeysWaitInTypingOrder) {
    send(down(SDLK_a));
    send(text("a"));
    send(down(SDLK_LEFT));
    send(text("b"));
    EXPECT_EQ(platform_->waitKey(), characterKey('a'));
    EXPECT_EQ(platform_->waitKey(), extendedKey(scan::left));
    EXPECT_EQ(platform_->pollKey(), characterKey('b'));
    EXPECT_EQ(platform_->pollKey(), std::nullopt);
}

TEST_F(SdlPlatformTest, KeysDeliveredFromAnotherThreadWakeTheWaitBehindTypedOnes) {
    KeyInbox* inbox = platform_->keyInbox();
    ASSERT_NE(inbox, nullptr);
    send(text("a"));
    const std::vector<Key> delivered{characterKey('b'), extendedKey(scan::del)};
    // Delivered before the first wait, but the typed "a" is still expected first, and the two
    // delivered keys then keep their own order.
    inbox->deliverKeys(delivered);
    EXPECT_EQ(platform_->waitKey(), characterKey('a'));
    EXPECT_EQ(platform_->waitKey(), characterKey('b'));
    EXPECT_EQ(platform_->waitKey(), extendedKey(scan::del));
    // A wait that blocks already wakes for keys delivered later.
    std::thread later([&] {
        // Gives the main thread time to be asleep in waitKey() before the key arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        inbox->deliverKeys(std::vector<Key>{characterKey('c')});
    });
    EXPECT_EQ(platform_->waitKey(), characterKey('c'));
    later.join();
    inbox->deliverKeys(delivered);
    // Discarding also covers keys that came through the inbox and were not read yet.
    platform_->discardTypedKeys();
    EXPECT_EQ(platform_->pollKey(), std::nullopt);
    // After the close nothing is queued, and nothing breaks.
    platform_->close();
    // The inbox pointer is still used after the close, so the platform must keep the object behind
    // it until it is destroyed itself.
    inbox->deliverKeys(delivered);
}

TEST_F(SdlPlatformTest, DiscardDropsTypedKeys) {
    send(text("x"));
    send(down(SDLK_RETURN));
    platform_->discardTypedKeys();
    EXPECT_EQ(platform_->pollKey(), std::nullopt);
}

TEST_F(SdlPlatformTest, ClosingTheWindowEndsAWaitWithStatusZero) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // A key is already queued ahead of the close event, yet the wait has to end the program and
    // not return that key.
    send(text("j"));
    SDL_PushEvent(&event);
    try {
        platform_->waitKey();
        FAIL() << "the wait went on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
}

TEST_F(SdlPlatformTest, QuitEndsAHold) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    // The hold is far longer than the test should take: it has to be broken off by the quit event,
    // and returning normally after 30 seconds would fail.
    EXPECT_THROW(platform_->hold(std::chrono::seconds(30)), ProgramEnd);
}

// Table of the signals that end the game while it sleeps in a key wait.
TEST_F(SdlPlatformTest, SignalsEndASleepingWait) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // The platform of the previous signal has already ended its program, so each signal gets a
        // fresh one. The last one is closed by the fixture's own TearDown.
        TearDown();
        SetUp();
        std::thread sender([signal] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Sent to the whole process and not to one thread, as a signal from outside would be.
            kill(getpid(), signal);
        });
        try {
            platform_->waitKey();
            ADD_FAILURE() << "signal " << signal << " did not end the wait";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.exitStatus, 0) << signal;
        }
        // Reached whether the wait returned or threw ProgramEnd. A thread that is destroyed
        // without being joined terminates the program.
        sender.join();
    }
}

TEST_F(SdlPlatformTest, HoldKeepsTheKeysTypedMeanwhile) {
    const auto start = std::chrono::steady_clock::now();
    send(text("j"));
    platform_->hold(std::chrono::milliseconds(80));
    // Allows 5 milliseconds less than was asked for, so small timing differences do not fail the
    // test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(75));
    EXPECT_EQ(platform_->pollKey(), characterKey('j'));
}

TEST_F(SdlPlatformTest, ClockIsTheLocalTimeOfDay) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds since midnight times 100: 01:02:03 is 3723 seconds and gives 372300.
    const int expected = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100;
    const int reading = platform_->centisecondsSinceMidnight();
    EXPECT_GE(reading, 0);
    // A day has 24 * 3600 * 100 = 8640000 centiseconds, so the largest valid reading is 8639999.
    EXPECT_LT(reading, 8640000);
    // The two clocks are read one after the other, and midnight between them would set one back to
    // 0. Within 5 seconds of midnight only the range is checked; otherwise the readings may differ
    // by 2 seconds.
    if (expected > 500 && expected < 8640000 - 500) {
        EXPECT_NEAR(reading, expected, 200);
    }
}

// Linux lists each thread of the process as one entry in this directory, and the iterator leaves
// out "." and "..".
int threadCount() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}

// An open sound device keeps a thread running even when paused: it must go after the tone.
TEST_F(SdlPlatformTest, BeepClosesItsSoundDeviceAfterTheTone) {
    const int threadsBefore = threadCount();
    platform_->beep();
    // A second tone while the first may still be playing must not leave an extra device behind:
    // the count has to return to where it started.
    platform_->beep();
    EXPECT_GT(threadCount(), threadsBefore);
    // However slowly a loaded machine plays the tone, the device goes once it has.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // hold() is the only platform call in this loop, so the device has to be closed from within
    // it. The deadline keeps a device that stays open from hanging the test.
    while (threadCount() != threadsBefore && std::chrono::steady_clock::now() < deadline)
        platform_->hold(std::chrono::milliseconds(50));
    EXPECT_EQ(threadCount(), threadsBefore);
    // A tone after the device has gone must open one again. It may still be open at the end of the
    // test, which leaves it to close().
    platform_->beep();
    EXPECT_GT(threadCount(), threadsBefore);
}

TEST_F(SdlPlatformTest, CloseTwiceIsSafe) {
    platform_->close();
    platform_->close();
}

}  // namespace
}  // namespace ww
